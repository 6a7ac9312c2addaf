import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

// The product's version is written once, in the root CMakeLists.txt; the console reads it from there.
export function productVersion(): string {
  const cmake = readFileSync(
    fileURLToPath(new URL('../../CMakeLists.txt', import.meta.url)),
    'utf8',
  );
  const match = /^project\(\S+ VERSION (\d+\.\d+\.\d+)/m.exec(cmake);
  if (!match?.[1]) throw new Error('CMakeLists.txt names no project VERSION');
  return match[1];
}

export const versionDefine = { __ORVEX_VERSION__: JSON.stringify(productVersion()) };

// Replaced at build time with the product version from the root CMakeLists.txt.
declare const __ORVEX_VERSION__: string;

export const CONSOLE_VERSION: string = __ORVEX_VERSION__;

export function majorMinor(version: string): string {
  return version.split('.').slice(0, 2).join('.');
}

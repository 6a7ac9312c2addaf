export interface PlatformTarget {
  platform: 'windows' | 'macos' | 'linux';
  target: string;
}

export function platformTarget(userAgent: string): PlatformTarget {
  const ua = userAgent.toLowerCase();
  if (ua.includes('win')) return { platform: 'windows', target: 'windows-x86_64' };
  if (ua.includes('mac')) return { platform: 'macos', target: 'darwin-aarch64' };
  return { platform: 'linux', target: 'linux-x86_64' };
}

export interface VerifyDetails {
  version: string;
  target: string;
  filename: string;
  sizeMb: string;
  sha256: string;
  command: string;
}

interface FileRecord {
  filename?: unknown;
  size_bytes?: unknown;
  sha256?: unknown;
}

interface HashesManifest {
  version?: unknown;
  editions?: { legacy?: Record<string, FileRecord>; native?: Record<string, FileRecord> };
  verify?: Record<string, unknown>;
}

/** What to show for this machine, or null when the manifest has no file for it. */
export function verifyDetails(
  manifest: HashesManifest,
  where: PlatformTarget,
): VerifyDetails | null {
  const file =
    manifest.editions?.legacy?.[where.target] ?? manifest.editions?.native?.[where.target];
  if (!file || typeof file.filename !== 'string' || typeof file.sha256 !== 'string') return null;
  const template = manifest.verify?.[where.platform];
  const bytes = typeof file.size_bytes === 'number' ? file.size_bytes : 0;
  return {
    version: typeof manifest.version === 'string' ? manifest.version : '',
    target: where.target,
    filename: file.filename,
    sizeMb: (bytes / 1048576).toFixed(1),
    sha256: file.sha256,
    command: typeof template === 'string' ? template.replaceAll('<filename>', file.filename) : '',
  };
}

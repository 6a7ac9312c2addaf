// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { platformTarget, verifyDetails } from './verifyManifest';

const manifest = {
  version: '2.8.0',
  editions: {
    legacy: { 'windows-x86_64': { filename: 'orvex.msi', size_bytes: 104857600, sha256: 'aa' } },
    native: {
      'windows-x86_64': { filename: 'ignored.msi', size_bytes: 1, sha256: 'zz' },
      'linux-x86_64': { filename: 'orvex.deb', size_bytes: 1572864, sha256: 'bb' },
    },
  },
  verify: { linux: 'sha256sum <filename>', windows: 'certutil -hashfile <filename> SHA256' },
};

describe('installation check', () => {
  it.each([
    ['Mozilla/5.0 (Windows NT 10.0)', 'windows', 'windows-x86_64'],
    ['Mozilla/5.0 (Macintosh)', 'macos', 'darwin-aarch64'],
    ['Mozilla/5.0 (X11; Linux x86_64)', 'linux', 'linux-x86_64'],
  ])('%s → %s / %s', (agent, platform, target) => {
    expect(platformTarget(agent)).toEqual({ platform, target });
  });

  it('prefers the legacy edition and fills the command with the file name', () => {
    expect(
      verifyDetails(manifest, { platform: 'windows', target: 'windows-x86_64' }),
    ).toMatchObject({
      filename: 'orvex.msi',
      sizeMb: '100.0',
      command: 'certutil -hashfile orvex.msi SHA256',
    });
  });

  it('falls back to the native edition', () => {
    expect(verifyDetails(manifest, { platform: 'linux', target: 'linux-x86_64' })).toMatchObject({
      version: '2.8.0',
      filename: 'orvex.deb',
      sizeMb: '1.5',
      sha256: 'bb',
      command: 'sha256sum orvex.deb',
    });
  });

  it('has nothing for a platform the manifest does not list', () => {
    expect(verifyDetails(manifest, { platform: 'macos', target: 'darwin-aarch64' })).toBeNull();
  });
});

import { describe, expect, it } from 'vitest';
import { readDownloads } from '../../api/updates';
import { formatSize, shortHash } from './updatesData';

describe('formatSize', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [1024 ** 2 - 1, '1024.0 KB'],
    [1024 ** 2, '1.0 MB'],
    [5.25 * 1024 ** 2, '5.3 MB'],
    [1024 ** 3, '1.00 GB'],
    [2.5 * 1024 ** 3, '2.50 GB'],
  ])('%i bytes → %s', (bytes, text) => {
    expect(formatSize(bytes)).toBe(text);
  });
});

describe('reading the server answers', () => {
  it('accepts the wrapped list and a bare one, dropping rows without a name', () => {
    const row = {
      filename: 'a.bin',
      sizeBytes: 3,
      modifiedAt: 'x',
      sha256: 'ab',
      path: '/p/a.bin',
    };
    expect(readDownloads({ downloads: [row, { sizeBytes: 1 }] })).toEqual([row]);
    expect(readDownloads([row])).toEqual([row]);
    expect(readDownloads({ error: 'x' })).toEqual([]);
  });

  it('shortens a hash to 12 digits and an ellipsis', () => {
    expect(shortHash('0123456789abcdef0123')).toBe('0123456789ab…');
  });
});

import { describe, expect, it } from 'vitest';
import { readDownloads } from '../../api/updates';
import { ageOf, formatSize, shortHash } from './updatesData';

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

describe('ageOf', () => {
  const now = Date.parse('2026-07-10T12:00:00Z');
  it.each([
    ['2026-07-10T12:00:00Z', { amount: 0, unit: 's' }],
    ['2026-07-10T11:59:01Z', { amount: 59, unit: 's' }],
    ['2026-07-10T11:59:00Z', { amount: 1, unit: 'm' }],
    ['2026-07-10T11:00:01Z', { amount: 59, unit: 'm' }],
    ['2026-07-10T11:00:00Z', { amount: 1, unit: 'h' }],
    ['2026-07-09T12:00:01Z', { amount: 23, unit: 'h' }],
    ['2026-07-09T12:00:00Z', { amount: 1, unit: 'd' }],
    ['2026-07-10T12:00:30Z', { amount: 0, unit: 's' }],
    ['yesterday', null],
  ])('%s → %j', (iso, age) => {
    expect(ageOf(iso, now)).toEqual(age);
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

import { describe, expect, it } from 'vitest';
import { formatBytes, formatStateNumber } from './stateFormat';

describe('formatStateNumber', () => {
  it.each([
    [0, '0'],
    [42, '42'],
    [-7, '-7'],
    [999999, '999,999'],
    [1000000, '1.00M'],
    [2500000, '2.50M'],
    [-3400000, '-3.40M'],
    [1234567890, '1.23G'],
    [1500.5, '1.50k'],
    [-2000.25, '-2.00k'],
    [0.12345, '0.123'],
    [-0.5, '-0.500'],
    [12.345, '12.35'],
    [999.999, '1000.00'],
    [Number.NaN, '—'],
    [Number.POSITIVE_INFINITY, '—'],
  ])('%d reads %s', (value, text) => {
    expect(formatStateNumber(value, 'en-US')).toBe(text);
  });

  it('writes integers in the reader’s locale', () => {
    expect(formatStateNumber(123456, 'de-DE')).toBe('123.456');
  });
});

describe('formatBytes', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [1024 * 1024 - 1, '1024.0 KB'],
    [1024 * 1024, '1.0 MB'],
    [5.25 * 1024 * 1024, '5.3 MB'],
    [1024 ** 3, '1.00 GB'],
    [3.5 * 1024 ** 3, '3.50 GB'],
  ])('%d bytes read %s', (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });
});

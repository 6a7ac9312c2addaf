import { describe, expect, it } from 'vitest';
import { exportFileName } from './exportFileName';

const JULY_10 = new Date(Date.UTC(2026, 6, 10, 12));

describe('exportFileName', () => {
  it.each([
    ['My Pipeline', 'my-pipeline-2026-07-10.json'],
    ['  Big/Flow!!  ', 'big-flow-2026-07-10.json'],
    ['under_score-and-dash', 'under_score-and-dash-2026-07-10.json'],
    ['Ünïcödé ß', 'n-c-d-2026-07-10.json'],
    ['!!!', 'pipeline-2026-07-10.json'],
    ['', 'pipeline-2026-07-10.json'],
    ['---a---', 'a-2026-07-10.json'],
    ['../../etc/passwd', 'etc-passwd-2026-07-10.json'],
    ['x'.repeat(100), `${'x'.repeat(80)}-2026-07-10.json`],
  ])('%j → %s', (name, expected) => {
    expect(exportFileName(name, 'json', JULY_10)).toBe(expected);
  });

  it('uses the UTC date, not the local one', () => {
    expect(exportFileName('a', 'yaml', new Date(Date.UTC(2026, 0, 31, 23, 59)))).toBe(
      'a-2026-01-31.yaml',
    );
  });
});

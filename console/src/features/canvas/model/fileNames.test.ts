import { describe, expect, it } from 'vitest';
import { classifyPipelineFile, jsonExportFileName, yamlExportFileName } from './fileNames';

const day = new Date('2025-06-01T23:59:00Z');

describe('file names', () => {
  it.each([
    ['Fraud / Alerts!', 'fraud-alerts-2025-06-01.json'],
    ['my_pipe-v2', 'my_pipe-v2-2025-06-01.json'],
    ['!!!', 'pipeline-2025-06-01.json'],
    ['', 'pipeline-2025-06-01.json'],
    ['x'.repeat(100), `${'x'.repeat(80)}-2025-06-01.json`],
  ])('JSON export of %s is %s', (name, file) => {
    expect(jsonExportFileName(name, day)).toBe(file);
  });

  it('names a YAML export by the pipeline name and the first 8 characters of its id', () => {
    expect(yamlExportFileName('Fraud / Alerts', '0123456789abcdef')).toBe(
      'fraud-alerts-01234567.orvex.yaml',
    );
  });
});

describe('classifyPipelineFile', () => {
  it.each([
    ['pipe.json', 'not json at all', 'json'],
    ['pipe.txt', '  \n {"a":1}', 'json'],
    ['pipe', '[', 'json'],
    ['pipe.yaml', 'name: x', 'yaml'],
    ['PIPE.YML', 'name: x', 'yaml'],
    ['pipe.txt', 'orvexVersion: 1\nkind: pipeline', 'yaml'],
    ['pipe.txt', '# comment\n---\nname: x', 'yaml'],
    ['pipe.txt', 'hello', 'unsupported'],
    ['pipe.csv', 'a, orvexVersion: 1', 'unsupported'],
  ])('%s with %j is %s', (name, text, kind) => {
    expect(classifyPipelineFile(name, text)).toBe(kind);
  });
});

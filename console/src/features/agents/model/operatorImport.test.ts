import { describe, expect, it } from 'vitest';
import { parseOperatorImport, type ImportFormat } from './operatorImport';
import { parseOperatorPaste } from './operatorPaste';
import { englishText } from './operatorValidation';

function issues(text: string, format: ImportFormat): string[] {
  const result = parseOperatorImport(text, format);
  return result.ok ? [] : result.issues.map(englishText);
}

describe('operator import', () => {
  const errors: [string, string, ImportFormat, RegExp][] = [
    [
      'empty',
      '  \n ',
      'json',
      /^Empty input — paste an operators array or \{operators: \[\.\.\.\]\} object\.$/,
    ],
    ['empty YAML', '', 'yaml', /^Empty input/],
    ['JSON syntax', '[{"type": "filter",}]', 'json', /^JSON syntax error: \S/],
    [
      'YAML syntax with position',
      'operators:\n  - type: filter\n   condition: [x',
      'yaml',
      /^YAML syntax error at line 3, column \d+: \S/,
    ],
    [
      'YAML with a tab indent',
      'operators:\n\t- type: filter',
      'yaml',
      /^YAML syntax error at line 2, column 1: \S/,
    ],
    [
      'a scalar',
      '"filter"',
      'json',
      /^Expected a top-level array of operators OR an object with an "operators" array\.$/,
    ],
    [
      'an object without operators',
      'steps:\n  - type: filter',
      'yaml',
      /^Expected a top-level array of operators OR/,
    ],
    [
      'operators not a list',
      '{"operators": {"type": "filter"}}',
      'json',
      /^Expected a top-level array of operators OR/,
    ],
    ['YAML null document', '~', 'yaml', /^Expected a top-level array of operators OR/],
    [
      'a non-object operator',
      '[{"type": "filter", "condition": "x"}, 5]',
      'json',
      /^Operator at index 1 must be an object, got number$/,
    ],
    [
      'a nested list operator',
      '- [a, b]',
      'yaml',
      /^Operator at index 0 must be an object, got array$/,
    ],
  ];
  it.each(errors)('%s', (_name, text, format, pattern) => {
    const found = issues(text, format);
    expect(found).toHaveLength(1);
    expect(found[0]).toMatch(pattern);
  });

  it('passes a readable chain to the catalogue check', () => {
    expect(issues('[{"type": "keyBy", "feild": "user"}]', 'json')).toEqual([
      'Operator #1 (keyBy): unknown field "feild" — did you mean "field"?',
      'Operator #1 (keyBy): missing required field "field".',
    ]);
  });

  it('reads YAML with the JSON-compatible schema', () => {
    const yaml = [
      'operators:',
      '  - type: key-by',
      '    field: user',
      '  - type: window',
      '    spec: tumbling(1m)',
      '    aggregations: { total: "sum(amount)" }',
      '    trigger: { type: count, threshold: 10 }',
    ].join('\n');
    expect(parseOperatorImport(yaml, 'yaml')).toEqual({
      ok: true,
      operators: [
        { type: 'keyBy', field: 'user' },
        {
          type: 'window',
          spec: 'tumbling(1m)',
          aggregations: { total: 'sum(amount)' },
          trigger: { type: 'count', threshold: 10 },
        },
      ],
    });
  });

  it('does not read YAML-only values such as dates', () => {
    const result = parseOperatorImport('- type: filter\n  condition: 2024-01-01', 'yaml');
    expect(result.ok && result.operators[0]?.condition).toBe('2024-01-01');
  });
});

describe('advanced paste', () => {
  it.each([
    ['', /^Paste a JSON operators array or \{"operators": \[\.\.\.\]\} object\.$/],
    ['{operators: []}', /^Invalid JSON: \S/],
    ['{"ops": []}', /^Expected a top-level array OR an object with an "operators" array\.$/],
    ['[1]', /^Operator at index 0 must be a JSON object, got number\.$/],
  ])('%j', (text, pattern) => {
    const result = parseOperatorPaste(text);
    expect(result.ok).toBe(false);
    if (!result.ok) expect(result.issues.map(englishText).join('\n')).toMatch(pattern);
  });

  it('accepts an object with operators', () => {
    expect(parseOperatorPaste('{"operators": [{"type": "Filter", "condition": "x"}]}')).toEqual({
      ok: true,
      operators: [{ type: 'filter', condition: 'x' }],
    });
  });
});

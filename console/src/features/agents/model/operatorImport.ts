import { JSON_SCHEMA, load, YAMLException } from 'js-yaml';
import { message, type Message } from '../../../lib/message';
import { kindOf, validateOperators } from './operatorValidation';
import { operatorList, type ImportResult } from './operatorPaste';

// Reading an operator chain pasted as JSON or YAML: a top-level array, or an object whose
// `operators` is the array. A readable chain is then checked against the catalogue.

export type ImportFormat = 'json' | 'yaml';

export type { ImportResult } from './operatorPaste';

const fail = (issue: Message): ImportResult => ({ ok: false, issues: [issue] });

function parseYaml(text: string): { value: unknown } | { error: Message } {
  try {
    return { value: load(text, { schema: JSON_SCHEMA }) };
  } catch (error) {
    if (!(error instanceof YAMLException)) throw error;
    const reason = error.reason || error.message;
    const mark = error.mark as { line?: number; column?: number } | undefined;
    if (typeof mark?.line === 'number' && typeof mark.column === 'number') {
      return {
        error: message(
          'agents.streaming.import.yamlAt',
          'YAML syntax error at line {{line}}, column {{column}}: {{reason}}',
          { line: mark.line + 1, column: mark.column + 1, reason },
        ),
      };
    }
    return {
      error: message('agents.streaming.import.yaml', 'YAML syntax error: {{reason}}', { reason }),
    };
  }
}

function parseJson(text: string): { value: unknown } | { error: Message } {
  try {
    return { value: JSON.parse(text) as unknown };
  } catch (error) {
    const detail = error instanceof Error ? error.message : String(error);
    return {
      error: message('agents.streaming.import.json', 'JSON syntax error: {{message}}', {
        message: detail,
      }),
    };
  }
}

/** Parses pasted text in the given format and checks the chain it holds. */
export function parseOperatorImport(text: string, format: ImportFormat): ImportResult {
  if (text.trim() === '') {
    return fail(
      message(
        'agents.streaming.import.empty',
        'Empty input — paste an operators array or {operators: [...]} object.',
      ),
    );
  }
  const parsed = format === 'yaml' ? parseYaml(text) : parseJson(text);
  if ('error' in parsed) return fail(parsed.error);
  const list = operatorList(parsed.value);
  if (!list) {
    return fail(
      message(
        'agents.streaming.import.shape',
        'Expected a top-level array of operators OR an object with an "operators" array.',
      ),
    );
  }
  const bad = list.findIndex(
    (item) => item === null || typeof item !== 'object' || Array.isArray(item),
  );
  if (bad >= 0) {
    return fail(
      message(
        'agents.streaming.import.notObject',
        'Operator at index {{index}} must be an object, got {{kind}}',
        { index: bad, kind: kindOf(list[bad]) },
      ),
    );
  }
  return validateOperators(list);
}

import { message, type Message } from '../../../lib/message';
import { validateOperators } from './operatorValidation';
import type { Operator } from './streamingTypes';

// Reading the advanced panel's pasted JSON: a top-level array, or an object whose `operators`
// is the array, then checked against the catalogue. (YAML import lives apart so that its parser
// loads only with the import dialog.)

export type ImportResult = { ok: true; operators: Operator[] } | { ok: false; issues: Message[] };

const fail = (issue: Message): ImportResult => ({ ok: false, issues: [issue] });

/** The operator list of a parsed document, or undefined when it has neither accepted shape. */
export function operatorList(value: unknown): unknown[] | undefined {
  if (Array.isArray(value)) return value;
  if (value === null || typeof value !== 'object') return undefined;
  const operators = (value as { operators?: unknown }).operators;
  return Array.isArray(operators) ? operators : undefined;
}

/** Parses the advanced panel's pasted JSON and checks the chain it holds. */
export function parseOperatorPaste(text: string): ImportResult {
  if (text.trim() === '') {
    return fail(
      message(
        'agents.streaming.paste.empty',
        'Paste a JSON operators array or {"operators": [...]} object.',
      ),
    );
  }
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (error) {
    const detail = error instanceof Error ? error.message : String(error);
    return fail(
      message('agents.streaming.paste.invalid', 'Invalid JSON: {{message}}', { message: detail }),
    );
  }
  const list = operatorList(value);
  if (!list) {
    return fail(
      message(
        'agents.streaming.paste.shape',
        'Expected a top-level array OR an object with an "operators" array.',
      ),
    );
  }
  return validateOperators(list);
}

/** The connector catalogue the picker shows: the server's answer merged with the built-in names. */
import { ApiError } from '../../../lib/http/errors';
import { message, verbatim, type Message } from '../../../lib/message';
import { BUILTIN_SINKS, BUILTIN_SOURCES, type BuiltinConnector } from './builtinConnectors';
import { isRecord } from './types';

export type ConnectorType = 'source' | 'sink';

export interface ConnectorFieldOption {
  value: string;
  label: string;
}

export interface ConnectorField {
  key: string;
  label: string;
  type: string;
  placeholder: string;
  options: ConnectorFieldOption[];
  required: boolean;
  helpText: string;
  default: unknown;
}

export interface CatalogEntry {
  type: ConnectorType;
  kind: string;
  label: Message;
  description: Message;
  beta: boolean;
  configFields: ConnectorField[];
}

export interface ConnectorCatalog {
  sources: CatalogEntry[];
  sinks: CatalogEntry[];
}

export const UNKNOWN_DESCRIPTION_KEY = 'connectors.catalog.unknownDescription';

const builtinLists: Record<ConnectorType, readonly BuiltinConnector[]> = {
  source: BUILTIN_SOURCES,
  sink: BUILTIN_SINKS,
};

export function findBuiltin(type: ConnectorType, kind: string): BuiltinConnector | undefined {
  const wanted = kind.toLowerCase();
  return builtinLists[type].find((b) => b.kinds.includes(wanted));
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

function readOptions(value: unknown): ConnectorFieldOption[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((o) => {
    if (isRecord(o))
      return [{ value: String(o.value ?? ''), label: text(o.label) || String(o.value ?? '') }];
    return typeof o === 'string' ? [{ value: o, label: o }] : [];
  });
}

function readFields(value: unknown): ConnectorField[] {
  if (!Array.isArray(value)) return [];
  return value.filter(isRecord).flatMap((f) =>
    text(f.key) === ''
      ? []
      : [
          {
            key: text(f.key),
            label: text(f.label) || text(f.key),
            type: text(f.type) || 'text',
            placeholder: text(f.placeholder),
            options: readOptions(f.options),
            required: f.required === true,
            helpText: text(f.helpText),
            default: f.default ?? null,
          },
        ],
  );
}

/**
 * Names one server entry. A kind known here keeps the console's own name and description, except
 * that a built-in name that is just the kind gives way to the server's display name; any other
 * kind is shown as itself.
 */
export function describeEntry(
  type: ConnectorType,
  kind: string,
  displayName: string,
): Pick<CatalogEntry, 'label' | 'description'> {
  const builtin = findBuiltin(type, kind);
  if (!builtin) {
    return {
      label: verbatim(kind),
      description: message(UNKNOWN_DESCRIPTION_KEY, `${type} connector (${kind})`, { type, kind }),
    };
  }
  const bare = builtin.label.toLowerCase() === kind.toLowerCase();
  const label =
    bare && displayName.trim() !== ''
      ? verbatim(displayName)
      : message(builtin.labelKey, builtin.label);
  return { label, description: message(builtin.descriptionKey, builtin.description) };
}

function readList(type: ConnectorType, value: unknown): CatalogEntry[] {
  if (!Array.isArray(value)) return [];
  const seen = new Set<string>();
  return value.filter(isRecord).flatMap((e) => {
    const kind = text(e.subType).trim();
    if (kind === '' || seen.has(kind)) return [];
    seen.add(kind);
    return [
      {
        type,
        kind,
        ...describeEntry(type, kind, text(e.displayName)),
        beta: e.beta === true,
        configFields: readFields(e.configFields),
      },
    ];
  });
}

/** The server's answer as picker entries; entries without a kind are dropped. */
export function mergeCatalog(answer: unknown): ConnectorCatalog {
  const doc = isRecord(answer) ? answer : {};
  return { sources: readList('source', doc.sources), sinks: readList('sink', doc.sinks) };
}

function builtinEntries(type: ConnectorType): CatalogEntry[] {
  return builtinLists[type].map((b) => ({
    type,
    kind: b.kinds[0] ?? '',
    label: message(b.labelKey, b.label),
    description: message(b.descriptionKey, b.description),
    beta: false,
    configFields: [],
  }));
}

/** What the picker offers when the server's catalogue cannot be read. */
export function builtinCatalog(): ConnectorCatalog {
  return { sources: builtinEntries('source'), sinks: builtinEntries('sink') };
}

/**
 * The error a failed load shows: none for a missing session, role or feature (and for a load that
 * was superseded), else the status, the message, or a plain fallback.
 */
export function catalogErrorText(error: unknown): string | null {
  if (error instanceof ApiError && [401, 403, 404].includes(error.status)) return null;
  if (error instanceof ApiError && error.status > 0) return `HTTP ${error.status}`;
  if (isRecord(error) && error.name === 'AbortError') return null;
  if (error instanceof Error && error.message.trim() !== '') return error.message;
  return 'connector catalog fetch failed';
}

/** The key a picked entry is known by: its type and kind. */
export const entryKey = (entry: Pick<CatalogEntry, 'type' | 'kind'>): string =>
  `${entry.type}:${entry.kind}`;

/** A row as the picker shows it, with its texts already translated. */
export interface ShownEntry {
  entry: CatalogEntry;
  label: string;
  description: string;
}

/** Rows whose label, kind or description contain the query (case-insensitive). */
export function filterEntries(rows: readonly ShownEntry[], query: string): ShownEntry[] {
  const q = query.trim().toLowerCase();
  if (q === '') return [...rows];
  return rows.filter((r) =>
    [r.label, r.entry.kind, r.description].some((t) => t.toLowerCase().includes(q)),
  );
}

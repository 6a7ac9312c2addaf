/** The wizard's state, its defaults, and the copy kept in browser storage between visits. */
import { readStorage, removeStorage, writeStorage } from '../../../lib/storage';
import type { DataSourceMode } from './agentTopics';
import { DEFAULT_RULES_TEXT } from './rules';

export const DRAFT_KEY = 'orvex.agent-wizard-draft';
/** A draft older than this (7 days) is dropped instead of restored. */
export const DRAFT_MAX_AGE_MS = 10080 * 60 * 1000;

export type WizardEngine = 'rule-based' | 'llm' | 'mcp' | 'streaming';
export const WIZARD_ENGINES: readonly WizardEngine[] = ['rule-based', 'llm', 'mcp', 'streaming'];

export interface WizardState {
  wizardStep: number;
  name: string;
  description: string;
  dataSource: string;
  dataSourceMode: DataSourceMode;
  engine: WizardEngine;
  rulesJson: string;
  stopOnFirstMatch: boolean;
  mcpServerUrl: string;
  mcpTools: string[];
  pvscEnabled: boolean;
  agentDomain: string;
  agentSubDomain: string;
  llmProvider: string;
  llmModel: string;
  llmInstructions: string;
  isSinkAgent: boolean;
  /** The streaming form's state as JSON; "" until the streaming step is used. */
  streamingSpecJson: string;
}

export function defaultWizardState(): WizardState {
  return {
    wizardStep: 1,
    name: '',
    description: '',
    dataSource: '',
    dataSourceMode: 'new',
    engine: 'rule-based',
    rulesJson: DEFAULT_RULES_TEXT,
    stopOnFirstMatch: true,
    mcpServerUrl: '',
    mcpTools: [],
    pvscEnabled: false,
    agentDomain: '',
    agentSubDomain: '',
    llmProvider: '',
    llmModel: '',
    llmInstructions: '',
    isSinkAgent: false,
    streamingSpecJson: '',
  };
}

/** The streaming operator kind a spec text names; "window" (the form's first kind) otherwise. */
export function streamingKindOf(specJson: string): string {
  try {
    const spec = JSON.parse(specJson) as { kind?: unknown } | null;
    return typeof spec?.kind === 'string' ? spec.kind : 'window';
  } catch {
    return 'window';
  }
}

/** True while nothing a user would miss has been entered or chosen. */
export function isDefaultState(state: WizardState): boolean {
  const texts = [
    state.name,
    state.description,
    state.dataSource,
    state.mcpServerUrl,
    state.llmProvider,
    state.llmModel,
    state.llmInstructions,
    state.agentDomain,
    state.agentSubDomain,
  ];
  return (
    texts.every((text) => text === '') &&
    !state.pvscEnabled &&
    state.engine === 'rule-based' &&
    streamingKindOf(state.streamingSpecJson) === 'window' &&
    state.wizardStep === 1 &&
    state.dataSourceMode === 'new'
  );
}

export interface StoredDraft {
  state: WizardState;
  savedAt: number;
}

/** Writes the draft, or removes it when the state is all defaults. */
export function saveDraft(state: WizardState, now: number = Date.now()): void {
  if (isDefaultState(state)) removeStorage(DRAFT_KEY);
  else writeStorage(DRAFT_KEY, JSON.stringify({ ...state, savedAt: now }));
}

export function clearDraft(): void {
  removeStorage(DRAFT_KEY);
}

function sameType<T>(fallback: T, value: unknown): value is T {
  if (Array.isArray(fallback)) return Array.isArray(value);
  return typeof value === typeof fallback;
}

/** The stored fields over the defaults; a field of the wrong type keeps its default. */
function readState(raw: Record<string, unknown>): WizardState {
  const state = defaultWizardState();
  const out = state as unknown as Record<string, unknown>;
  for (const key of Object.keys(state)) {
    if (sameType(out[key], raw[key])) out[key] = raw[key];
  }
  if (!WIZARD_ENGINES.includes(state.engine)) state.engine = 'rule-based';
  if (!['attachments', 'new', 'existing'].includes(state.dataSourceMode))
    state.dataSourceMode = 'new';
  state.wizardStep = Math.min(4, Math.max(1, Math.trunc(state.wizardStep) || 1));
  return state;
}

/** Epoch milliseconds, or an ISO time as an earlier version may have written it. */
function savedTime(value: unknown): number | null {
  if (typeof value === 'number' && Number.isFinite(value)) return value;
  const parsed = typeof value === 'string' ? Date.parse(value) : NaN;
  return Number.isNaN(parsed) ? null : parsed;
}

/**
 * The stored draft when it is younger than seven days; an older or unreadable one is deleted and
 * null answered.
 */
export function loadDraft(now: number = Date.now()): StoredDraft | null {
  const text = readStorage(DRAFT_KEY);
  if (text === null) return null;
  let raw: unknown;
  try {
    raw = JSON.parse(text);
  } catch {
    raw = null;
  }
  const record = raw !== null && typeof raw === 'object' ? (raw as Record<string, unknown>) : null;
  const savedAt = savedTime(record?.savedAt);
  if (!record || savedAt === null || now - savedAt >= DRAFT_MAX_AGE_MS) {
    removeStorage(DRAFT_KEY);
    return null;
  }
  return { state: readState(record), savedAt };
}

import { readStorage, writeStorage } from '../../../lib/storage';

export const ONBOARDING_STORAGE_KEY = 'orvex.onboarding.v1';
export const CHECKLIST_DISMISSED_KEY = 'orvex.onboarding.checklist.dismissed';

export type OnboardingTask =
  | 'welcomed'
  | 'created.agent'
  | 'visited.templates'
  | 'visited.userGuide'
  | 'visited.settings'
  | 'visited.feedback';

export interface OnboardingRecord {
  firstSeenAt: string;
  tasks: Partial<Record<OnboardingTask, true>>;
}

type Listener = () => void;
const listeners = new Set<Listener>();

function notify(): void {
  for (const listener of [...listeners]) listener();
}

function parseTasks(value: unknown): OnboardingRecord['tasks'] {
  if (value === null || typeof value !== 'object' || Array.isArray(value)) return {};
  const tasks: OnboardingRecord['tasks'] = {};
  for (const [key, done] of Object.entries(value as Record<string, unknown>))
    if (done === true) tasks[key as OnboardingTask] = true;
  return tasks;
}

// Where local storage keeps nothing (blocked or throwing), the marks live in memory for the visit,
// so the welcome dialog and the checklist can still be closed.
let unsaved: OnboardingRecord | null = null;
let checklistDismissedUnsaved = false;

/** Stores the text; false when storage did not keep it. */
function store(key: string, text: string): boolean {
  writeStorage(key, text);
  return readStorage(key) === text;
}

function parseRecord(raw: string | null): OnboardingRecord | null {
  if (raw === null) return null;
  try {
    const parsed = JSON.parse(raw) as { firstSeenAt?: unknown; tasks?: unknown } | null;
    if (parsed && typeof parsed.firstSeenAt === 'string')
      return { firstSeenAt: parsed.firstSeenAt, tasks: parseTasks(parsed.tasks) };
  } catch {
    // rebuilt by the caller
  }
  return null;
}

/** The record, created on first read. */
export function readOnboarding(): OnboardingRecord {
  const stored = parseRecord(readStorage(ONBOARDING_STORAGE_KEY));
  if (stored !== null) return stored;
  const fresh: OnboardingRecord = { firstSeenAt: new Date().toISOString(), tasks: {} };
  if (store(ONBOARDING_STORAGE_KEY, JSON.stringify(fresh))) {
    unsaved = null;
    return fresh;
  }
  unsaved ??= fresh;
  return { firstSeenAt: unsaved.firstSeenAt, tasks: { ...unsaved.tasks } };
}

/** Marks a task done; a task already done is left as it is. */
export function completeOnboardingTask(task: OnboardingTask): void {
  const record = readOnboarding();
  if (record.tasks[task]) return;
  record.tasks[task] = true;
  unsaved = store(ONBOARDING_STORAGE_KEY, JSON.stringify(record)) ? null : record;
  notify();
}

/** Starts a new visit: marks kept only in memory are forgotten. */
export function resetOnboardingVisitForTests(): void {
  unsaved = null;
  checklistDismissedUnsaved = false;
}

/** Changes whenever the record or the checklist mark does: the hook's snapshot. */
export function onboardingSnapshot(): string {
  const text = readStorage(ONBOARDING_STORAGE_KEY) ?? (unsaved ? JSON.stringify(unsaved) : '');
  return `${text}\n${isChecklistDismissed() ? '1' : ''}`;
}

export function isChecklistDismissed(): boolean {
  return readStorage(CHECKLIST_DISMISSED_KEY) === '1' || checklistDismissedUnsaved;
}

export function dismissChecklist(): void {
  checklistDismissedUnsaved = !store(CHECKLIST_DISMISSED_KEY, '1');
  notify();
}

function onStorage(event: StorageEvent): void {
  // A cleared storage (key null) counts as a change too.
  if (
    event.key === null ||
    event.key === ONBOARDING_STORAGE_KEY ||
    event.key === CHECKLIST_DISMISSED_KEY
  )
    notify();
}

/** Calls back on changes made in this tab and, through storage events, in other tabs. */
export function subscribeOnboarding(listener: Listener): () => void {
  if (listeners.size === 0) window.addEventListener('storage', onStorage);
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
    if (listeners.size === 0) window.removeEventListener('storage', onStorage);
  };
}

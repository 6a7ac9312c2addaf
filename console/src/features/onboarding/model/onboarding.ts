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

/** The record, created on first read. */
export function readOnboarding(): OnboardingRecord {
  const raw = readStorage(ONBOARDING_STORAGE_KEY);
  if (raw !== null) {
    try {
      const parsed = JSON.parse(raw) as { firstSeenAt?: unknown; tasks?: unknown } | null;
      if (parsed && typeof parsed.firstSeenAt === 'string') {
        return { firstSeenAt: parsed.firstSeenAt, tasks: parseTasks(parsed.tasks) };
      }
    } catch {
      // rebuilt below
    }
  }
  const fresh: OnboardingRecord = { firstSeenAt: new Date().toISOString(), tasks: {} };
  writeStorage(ONBOARDING_STORAGE_KEY, JSON.stringify(fresh));
  return fresh;
}

/** Marks a task done; a task already done is left as it is. */
export function completeOnboardingTask(task: OnboardingTask): void {
  const record = readOnboarding();
  if (record.tasks[task]) return;
  record.tasks[task] = true;
  writeStorage(ONBOARDING_STORAGE_KEY, JSON.stringify(record));
  notify();
}

export function isChecklistDismissed(): boolean {
  return readStorage(CHECKLIST_DISMISSED_KEY) === '1';
}

export function dismissChecklist(): void {
  writeStorage(CHECKLIST_DISMISSED_KEY, '1');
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

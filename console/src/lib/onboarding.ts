import { readStorage, writeStorage } from './storage';

export const ONBOARDING_STORAGE_KEY = 'orvex.onboarding.v1';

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

/** The record, created on first read. */
export function readOnboarding(): OnboardingRecord {
  const raw = readStorage(ONBOARDING_STORAGE_KEY);
  if (raw !== null) {
    try {
      const parsed = JSON.parse(raw) as Partial<OnboardingRecord> | null;
      if (parsed && typeof parsed.firstSeenAt === 'string') {
        return { firstSeenAt: parsed.firstSeenAt, tasks: { ...(parsed.tasks ?? {}) } };
      }
    } catch {
      // rebuilt below
    }
  }
  const fresh: OnboardingRecord = { firstSeenAt: new Date().toISOString(), tasks: {} };
  writeStorage(ONBOARDING_STORAGE_KEY, JSON.stringify(fresh));
  return fresh;
}

export function completeOnboardingTask(task: OnboardingTask): void {
  const record = readOnboarding();
  if (record.tasks[task]) return;
  record.tasks[task] = true;
  writeStorage(ONBOARDING_STORAGE_KEY, JSON.stringify(record));
}

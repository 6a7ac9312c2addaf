import { useCallback, useMemo, useSyncExternalStore } from 'react';
import {
  completeOnboardingTask,
  dismissChecklist,
  onboardingSnapshot,
  readOnboarding,
  subscribeOnboarding,
  type OnboardingRecord,
  type OnboardingTask,
} from '../model/onboarding';

export interface Onboarding {
  record: OnboardingRecord;
  /** True until the first-launch dialog has been answered, in any tab. */
  isFirstLaunch: boolean;
  isDone: (task: OnboardingTask) => boolean;
  completeTask: (task: OnboardingTask) => void;
  checklistDismissed: boolean;
  dismissChecklist: () => void;
}

export function useOnboarding(): Onboarding {
  // The stored text is the snapshot: stable between changes, so renders stay quiet.
  const text = useSyncExternalStore(subscribeOnboarding, onboardingSnapshot, onboardingSnapshot);
  // readOnboarding creates the record when it is missing or unreadable.
  const record = useMemo(() => {
    void text;
    return readOnboarding();
  }, [text]);
  const isDone = useCallback((task: OnboardingTask) => record.tasks[task] === true, [record]);
  return {
    record,
    isFirstLaunch: record.tasks.welcomed !== true,
    isDone,
    completeTask: completeOnboardingTask,
    checklistDismissed: text.endsWith('\n1'),
    dismissChecklist,
  };
}

import { useCallback, useMemo, useSyncExternalStore } from 'react';
import {
  completeOnboardingTask,
  dismissChecklist,
  isChecklistDismissed,
  ONBOARDING_STORAGE_KEY,
  readOnboarding,
  subscribeOnboarding,
  type OnboardingRecord,
  type OnboardingTask,
} from '../model/onboarding';
import { readStorage } from '../../../lib/storage';

export interface Onboarding {
  record: OnboardingRecord;
  /** True until the first-launch dialog has been answered, in any tab. */
  isFirstLaunch: boolean;
  isDone: (task: OnboardingTask) => boolean;
  completeTask: (task: OnboardingTask) => void;
  checklistDismissed: boolean;
  dismissChecklist: () => void;
}

// The stored text is the snapshot: stable between changes, so renders stay quiet.
function storedText(): string {
  return `${readStorage(ONBOARDING_STORAGE_KEY) ?? ''}\n${isChecklistDismissed() ? '1' : ''}`;
}

export function useOnboarding(): Onboarding {
  const text = useSyncExternalStore(subscribeOnboarding, storedText, storedText);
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

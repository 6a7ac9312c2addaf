import type { OnboardingRecord } from '../../onboarding/model/onboarding';

export interface ChecklistItem {
  key: string;
  labelKey: string;
  label: string;
  to: string;
  done: boolean;
}

/** The getting-started tasks with their links and whether each is done. */
export function checklistItems(
  tasks: OnboardingRecord['tasks'],
  agentCount: number,
): ChecklistItem[] {
  return [
    {
      key: 'templates',
      labelKey: 'dashboard.checklist.templates',
      label: 'Browse the template gallery',
      to: '/pipelines/templates',
      done: tasks['visited.templates'] === true,
    },
    {
      key: 'agent',
      labelKey: 'dashboard.checklist.agent',
      label: 'Create or deploy your first agent',
      to: '/agents',
      done: agentCount > 0 || tasks['created.agent'] === true,
    },
    {
      key: 'llm',
      labelKey: 'dashboard.checklist.llm',
      label: 'Configure an LLM provider',
      to: '/settings',
      done: tasks['visited.settings'] === true,
    },
    {
      key: 'guide',
      labelKey: 'dashboard.checklist.guide',
      label: 'Read the User Guide',
      to: '/help/hello-world',
      done: tasks['visited.userGuide'] === true,
    },
    {
      key: 'feedback',
      labelKey: 'dashboard.checklist.feedback',
      label: 'Share feedback (Early Access)',
      to: '/help/hello-world',
      done: tasks['visited.feedback'] === true,
    },
  ];
}

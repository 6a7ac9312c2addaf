import { describe, expect, it } from 'vitest';
import type { OnboardingRecord } from '../../onboarding/model/onboarding';
import { checklistItems } from './checklist';

function doneKeys(tasks: OnboardingRecord['tasks'], agents: number): string[] {
  return checklistItems(tasks, agents)
    .filter((item) => item.done)
    .map((item) => item.key);
}

describe('checklistItems', () => {
  it.each([
    ['nothing done', {}, 0, []],
    ['an existing agent counts without the task', {}, 2, ['agent']],
    ['the created.agent task counts without agents', { 'created.agent': true }, 0, ['agent']],
    [
      'visits mark their items',
      { 'visited.templates': true, 'visited.settings': true },
      0,
      ['templates', 'llm'],
    ],
    ['welcomed alone marks nothing', { welcomed: true }, 0, []],
    [
      'everything',
      {
        'visited.templates': true,
        'visited.settings': true,
        'visited.userGuide': true,
        'visited.feedback': true,
      },
      1,
      ['templates', 'agent', 'llm', 'guide', 'feedback'],
    ],
  ] as const)('%s', (_label, tasks, agents, expected) => {
    expect(doneKeys(tasks, agents)).toEqual(expected);
  });

  it('links every item where its task is done', () => {
    expect(checklistItems({}, 0).map((item) => item.to)).toEqual([
      '/pipelines/templates',
      '/agents',
      '/settings',
      '/help/hello-world',
      '/help/hello-world',
    ]);
  });
});

import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter } from 'react-router';
import { describe, expect, it } from 'vitest';
import {
  CHECKLIST_DISMISSED_KEY,
  completeOnboardingTask,
  ONBOARDING_STORAGE_KEY,
} from '../../onboarding/model/onboarding';
import { OnboardingChecklist } from './OnboardingChecklist';

function renderChecklist(agentCount = 0): void {
  render(
    <MemoryRouter>
      <OnboardingChecklist agentCount={agentCount} />
    </MemoryRouter>,
  );
}

const region = (): HTMLElement | null => screen.queryByRole('region', { name: 'Getting started' });

describe('OnboardingChecklist', () => {
  it('counts done tasks, follows task changes and folds the list', async () => {
    renderChecklist(1);
    expect(screen.getByTestId('checklist-progress')).toHaveTextContent('1 / 5');
    act(() => completeOnboardingTask('visited.settings'));
    expect(screen.getByTestId('checklist-progress')).toHaveTextContent('2 / 5');
    expect(screen.getAllByRole('link')).toHaveLength(5);
    await userEvent.setup().click(screen.getByRole('button', { name: /Getting started/ }));
    expect(screen.queryAllByRole('link')).toHaveLength(0);
  });

  it('leaves only the closing line when all five are done', () => {
    window.localStorage.setItem(
      ONBOARDING_STORAGE_KEY,
      JSON.stringify({
        firstSeenAt: '2026-01-01T00:00:00.000Z',
        tasks: {
          'visited.templates': true,
          'visited.settings': true,
          'visited.userGuide': true,
          'visited.feedback': true,
        },
      }),
    );
    renderChecklist(3);
    expect(screen.getByText('You are all set up. Welcome to Orvex.')).toBeInTheDocument();
    expect(screen.queryAllByRole('link')).toHaveLength(0);
  });

  it('is dismissed for good', async () => {
    renderChecklist();
    await userEvent.setup().click(screen.getByRole('button', { name: 'Dismiss getting started' }));
    expect(region()).toBeNull();
    expect(window.localStorage.getItem(CHECKLIST_DISMISSED_KEY)).toBe('1');
  });

  it('stays hidden when dismissed before', () => {
    window.localStorage.setItem(CHECKLIST_DISMISSED_KEY, '1');
    renderChecklist();
    expect(region()).toBeNull();
  });
});

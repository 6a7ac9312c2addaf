import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { AgentStatusBadge } from './AgentStatusBadge';

describe('AgentStatusBadge', () => {
  it.each([
    ['running', 'Running', 'emerald', true],
    ['RUNNING', 'Running', 'emerald', true],
    ['stopped', 'Stopped', 'slate', false],
    ['error', 'Error', 'rose', false],
    ['deployed', 'Deployed', 'indigo', false],
    ['Paused', 'Paused', 'amber', false],
    ['draining', 'draining', 'slate', false],
    ['', 'Unknown', 'slate', false],
  ])('%j reads %s in %s', (status, label, colour, pulses) => {
    const { container } = render(<AgentStatusBadge status={status} />);
    const badge = screen.getByText(label);
    expect(badge.className).toContain(`text-${colour}-`);
    expect(container.querySelector('.animate-pulse') !== null).toBe(pulses);
  });
});

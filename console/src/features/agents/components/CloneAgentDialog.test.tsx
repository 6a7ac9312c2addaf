import { screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { describe, expect, it, vi } from 'vitest';
import { renderWithProviders } from '../../../testing/render';
import { server } from '../../../testing/server';
import { inOneHour, signIn } from '../../../testing/session';
import { normalizeAgent, type Agent } from '../model/agentRecord';
import CloneAgentDialog from './CloneAgentDialog';

const source = normalizeAgent({ id: 's1', name: 'Fraud Detector' }) as Agent;

function open(answer: () => Response) {
  const bodies: unknown[] = [];
  server.use(
    http.post('*/api/orvex/agents/s1/clone', async ({ request }) => {
      bodies.push(await request.json());
      return answer();
    }),
  );
  signIn(inOneHour());
  const onCloned = vi.fn();
  renderWithProviders(
    <CloneAgentDialog source={source} onClose={() => undefined} onCloned={onCloned} />,
  );
  return { bodies, onCloned, user: userEvent.setup() };
}

const nameField = () => screen.getByRole('textbox', { name: 'Name of the copy' });

describe('CloneAgentDialog', () => {
  it('proposes "(copy)" and sends the trimmed name', async () => {
    const { bodies, onCloned, user } = open(() =>
      HttpResponse.json({ id: 'c1', name: 'Fraud 2' }, { status: 201 }),
    );
    expect(nameField()).toHaveValue('Fraud Detector (copy)');
    expect(nameField()).toHaveAttribute('maxLength', '200');
    await user.clear(nameField());
    await user.type(nameField(), '  Fraud 2 ');
    await user.click(screen.getByRole('button', { name: 'Clone' }));
    await waitFor(() => expect(onCloned).toHaveBeenCalled());
    expect(onCloned.mock.calls[0]?.[0]).toMatchObject({ id: 'c1' });
    expect(bodies).toEqual([{ name: 'Fraud 2' }]);
  });

  it.each([
    ['   ', 'Name is required.'],
    [' Fraud Detector ', 'The new name must be different from the source.'],
  ])('refuses %j without a request', async (name, text) => {
    const { bodies, user } = open(() => HttpResponse.json({}));
    await user.clear(nameField());
    await user.type(nameField(), name);
    await user.click(screen.getByRole('button', { name: 'Clone' }));
    expect(screen.getByRole('alert')).toHaveTextContent(text);
    expect(bodies).toEqual([]);
  });

  it.each([
    [
      () => HttpResponse.json({ error: 'An agent named that exists' }, { status: 409 }),
      'An agent named that exists',
    ],
    [() => new HttpResponse('', { status: 502 }), 'Could not clone the agent. Please try again.'],
  ])('shows why a clone failed (%#)', async (answer, text) => {
    const { onCloned, user } = open(answer);
    await user.click(screen.getByRole('button', { name: 'Clone' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(text);
    expect(onCloned).not.toHaveBeenCalled();
  });
});

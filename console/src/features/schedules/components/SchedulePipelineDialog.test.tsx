import { screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { describe, expect, it, vi } from 'vitest';
import { server } from '../../../testing/server';
import { inOneHour, signIn } from '../../../testing/session';
import { SchedulePipelineDialog } from './SchedulePipelineDialog';
import { renderWithProviders } from '../../../testing/render';

function capture(status = 201, answer: object = { id: 's-1' }): { bodies: unknown[] } {
  const seen = { bodies: [] as unknown[] };
  server.use(
    http.post('*/api/orvex/schedules', async ({ request }) => {
      seen.bodies.push(await request.json());
      return HttpResponse.json(answer, { status });
    }),
  );
  return seen;
}

function open(props: Partial<Parameters<typeof SchedulePipelineDialog>[0]> = {}) {
  signIn(inOneHour());
  const onClose = vi.fn();
  const onCreated = vi.fn();
  renderWithProviders(
    <SchedulePipelineDialog
      open
      pipelineId="p-1"
      pipelineName="Orders"
      defaultTopic="orders-in"
      onClose={onClose}
      onCreated={onCreated}
      {...props}
    />,
  );
  return { onClose, onCreated };
}

describe('SchedulePipelineDialog', () => {
  it('sends the weekly schedule the form shows and hands the answer back', async () => {
    const user = userEvent.setup();
    const seen = capture();
    const { onClose, onCreated } = open();
    expect(screen.getByLabelText('Name')).toHaveValue('Orders schedule');
    // Focusing a kind's input selects that kind.
    await user.selectOptions(screen.getByLabelText('Day of week'), 'FRI');
    expect(screen.getByRole('radio', { name: 'Weekly' })).toBeChecked();
    await user.clear(screen.getByLabelText('Topic'));
    await user.type(screen.getByLabelText('Topic'), '  alerts ');
    await user.selectOptions(screen.getByLabelText('Time zone'), 'Asia/Tokyo');
    await user.click(screen.getByRole('button', { name: 'Save' }));
    expect(seen.bodies).toEqual([
      {
        name: 'Orders schedule',
        pipelineId: 'p-1',
        topic: 'alerts',
        kind: 'WEEKLY',
        expression: 'FRI 09:00',
        timezone: 'Asia/Tokyo',
        payload: null,
      },
    ]);
    expect(onCreated).toHaveBeenCalledWith({ id: 's-1' });
    expect(onClose).toHaveBeenCalled();
  });

  it('keeps the dialog open with the server message when saving fails', async () => {
    const user = userEvent.setup();
    capture(400, { error: 'Unknown time zone "X"' });
    const { onClose, onCreated } = open({ pipelineId: undefined, pipelineName: undefined });
    expect(screen.getByLabelText('Name')).toHaveValue('');
    await user.click(screen.getByRole('button', { name: 'Save' }));
    expect(await screen.findByText('HTTP 400: Unknown time zone "X"')).toBeInTheDocument();
    expect(onCreated).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
  });

  it('refuses a payload that is not JSON and previews cron as computed by the server', async () => {
    const user = userEvent.setup();
    const seen = capture();
    open();
    await user.type(screen.getByLabelText('Payload (JSON, optional)'), '{{');
    expect(screen.getByRole('alert')).toHaveTextContent('Payload must be valid JSON.');
    expect(screen.getByRole('button', { name: 'Save' })).toBeDisabled();
    await user.click(screen.getByLabelText('Cron expression'));
    expect(screen.getByTestId('schedule-preview')).toHaveTextContent('Computed by the server.');
    expect(seen.bodies).toEqual([]);
  });
});

import { screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { beforeEach, describe, expect, it } from 'vitest';
import { renderWithProviders } from '../../../../testing/render';
import { server } from '../../../../testing/server';
import { inOneHour, signIn } from '../../../../testing/session';
import { YamlPanel } from './YamlPanel';

const unreachable =
  "Couldn't reach the server — check that it is running and try again. Your YAML is kept.";
const typed = 'orvexVersion: 1\nkind: "pipeline"\n';

type Answer = () => Response;
const down: Answer = () => HttpResponse.error();
const refused: Answer = () =>
  HttpResponse.json({ error: 'spec.nodes must be a list' }, { status: 400 });
const bare502: Answer = () => new HttpResponse(null, { status: 502 });

beforeEach(() => signIn(inOneHour()));

function open(): ReturnType<typeof userEvent.setup> {
  renderWithProviders(
    <YamlPanel pipelines={[{ id: 'p1', name: 'Orders' }]} onImported={() => Promise.resolve()} />,
  );
  return userEvent.setup();
}

describe('YAML panel failures', () => {
  it.each([
    ['the server unreachable', down, unreachable],
    ['a refusal in the server’s words', refused, 'spec.nodes must be a list'],
    ['a bare status', bare502, 'HTTP 502'],
  ])('import with %s: says so and keeps the text', async (_name, answer, text) => {
    server.use(http.post('*/api/orvex/pipelines/import', answer));
    const user = open();
    await user.type(screen.getByLabelText('YAML'), typed);
    await user.click(screen.getByRole('button', { name: 'Import' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(text);
    expect(screen.getByLabelText('YAML')).toHaveValue(typed);
  });

  it.each([
    ['the server unreachable', down, unreachable],
    ['a refusal in the server’s words', refused, 'spec.nodes must be a list'],
  ])('preview with %s: says so', async (_name, answer, text) => {
    server.use(http.get('*/api/orvex/pipelines/p1/export', answer));
    const user = open();
    await user.selectOptions(screen.getByLabelText('Pipeline'), 'p1');
    await user.click(screen.getByRole('button', { name: 'Preview' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(text);
  });

  it('a preview that works again clears the failure', async () => {
    let fail = true;
    server.use(
      http.get('*/api/orvex/pipelines/p1/export', () =>
        fail ? HttpResponse.error() : HttpResponse.text('kind: pipeline\n'),
      ),
    );
    const user = open();
    await user.selectOptions(screen.getByLabelText('Pipeline'), 'p1');
    await user.click(screen.getByRole('button', { name: 'Preview' }));
    await screen.findByRole('alert');
    fail = false;
    await user.click(screen.getByRole('button', { name: 'Preview' }));
    expect(await screen.findByText('kind: pipeline')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

import { screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { describe, expect, it, vi } from 'vitest';
import { renderWithProviders } from '../../../testing/render';
import { server } from '../../../testing/server';
import { inOneHour, signIn } from '../../../testing/session';
import ImportAgentDialog from './ImportAgentDialog';
import { readYamlFile } from './agentYamlFile';

function open(answer: () => Response) {
  const bodies: unknown[] = [];
  server.use(
    http.post('*/api/orvex/agents/import', async ({ request }) => {
      bodies.push(await request.json());
      return answer();
    }),
  );
  signIn(inOneHour());
  const onImported = vi.fn();
  renderWithProviders(<ImportAgentDialog onClose={() => undefined} onImported={onImported} />);
  return { bodies, onImported, user: userEvent.setup() };
}

const upload = () => screen.getByLabelText('Upload a .yaml or .yml file');
const editor = () => screen.getByRole('textbox', { name: 'Agent YAML' });

describe('readYamlFile', () => {
  it.each([
    [1024 * 1024, true],
    [1024 * 1024 + 1, false],
    [1.5 * 1024 * 1024, false],
  ])('a file of %i bytes is read: %s', async (size, ok) => {
    const read = vi.spyOn(FileReader.prototype, 'readAsText');
    expect((await readYamlFile(new File([new Uint8Array(size)], 'a.yaml'))).ok).toBe(ok);
    expect(read).toHaveBeenCalledTimes(ok ? 1 : 0);
    read.mockRestore();
  });

  it('reports a file that cannot be read', async () => {
    const read = vi.spyOn(FileReader.prototype, 'readAsText').mockImplementation(function (
      this: FileReader,
    ) {
      this.onerror?.(new ProgressEvent('error') as ProgressEvent<FileReader>);
    });
    expect(await readYamlFile(new File(['x'], 'a.yml'))).toEqual({
      ok: false,
      reason: 'unreadable',
    });
    read.mockRestore();
  });
});

describe('ImportAgentDialog', () => {
  it('refuses a 1.5 MB file before any request', async () => {
    const { bodies, user } = open(() => HttpResponse.json({}));
    await user.upload(upload(), new File([new Uint8Array(1.5 * 1024 * 1024)], 'big.yaml'));
    expect(
      await screen.findByText('File is larger than 1 MB — paste the YAML instead.'),
    ).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Import agent' }));
    expect(screen.getByText('Paste or upload a YAML document first.')).toBeInTheDocument();
    expect(bodies).toEqual([]);
  });

  it('sends an uploaded file and hands over the new agent', async () => {
    const { bodies, onImported, user } = open(() =>
      HttpResponse.json({ id: 'n1', name: 'pricing-agent' }, { status: 201 }),
    );
    await user.upload(upload(), new File(['kind: agent\n'], 'agent.yml'));
    await waitFor(() => expect(editor()).toHaveValue('kind: agent\n'));
    await user.click(screen.getByRole('button', { name: 'Import agent' }));
    await waitFor(() => expect(onImported).toHaveBeenCalled());
    expect(onImported.mock.calls[0]?.[0]).toMatchObject({ id: 'n1', name: 'pricing-agent' });
    expect(bodies).toEqual([{ yaml: 'kind: agent\n' }]);
  });

  it.each([
    [
      'the server message',
      () => HttpResponse.json({ error: 'kind must be "agent"' }, { status: 400 }),
      'kind must be "agent"',
    ],
    [
      'a fallback for a bare failure',
      () => new HttpResponse('', { status: 500 }),
      'Could not import the agent.',
    ],
    [
      'a malformed answer',
      () => HttpResponse.json({ id: 'n1' }, { status: 201 }),
      'Server returned a malformed agent payload',
    ],
  ])('shows %s', async (_label, answer, text) => {
    const { onImported, user } = open(answer);
    await user.type(editor(), 'x: 1');
    await user.click(screen.getByRole('button', { name: 'Import agent' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(text);
    expect(onImported).not.toHaveBeenCalled();
  });

  it('puts a sample in the editor', async () => {
    const { user } = open(() => HttpResponse.json({}));
    await user.click(screen.getByRole('button', { name: 'Show sample YAML templates' }));
    await user.click(screen.getByRole('button', { name: 'Use Rule-based agent' }));
    expect((editor() as HTMLTextAreaElement).value).toContain('condition: amount > 1000');
  });
});

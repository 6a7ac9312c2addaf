import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useToastStore } from '../../../../shared/toast/useToastStore';
import { server } from '../../../../testing/server';
import { inOneHour, signIn } from '../../../../testing/session';
import UpdatesPage from './UpdatesPage';
import { renderWithProviders } from '../../../../testing/render';

const HASH = 'e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855';
const STAGED = {
  filename: 'orvex-2.8.0.bin',
  sizeBytes: 2048,
  modifiedAt: new Date(Date.now() - 90_000).toISOString(),
  sha256: HASH,
  path: '/data/updates/orvex-2.8.0.bin',
};

let downloads: object[];
let posted: unknown[];
let deleted: string[];

beforeEach(() => {
  downloads = [];
  posted = [];
  deleted = [];
  useToastStore.setState({ toasts: [] });
  server.use(
    http.get('*/api/orvex/updates/check', () =>
      HttpResponse.json({
        updateAvailable: true,
        currentVersion: '2.7.9',
        latestVersion: '2.8.0',
        checkedAt: '2026-07-10T12:00:00Z',
        releaseUrl: 'https://github.test/releases/2.8.0',
      }),
    ),
    http.get('*/api/orvex/updates/downloads', () => HttpResponse.json({ downloads })),
    http.post('*/api/orvex/updates/download', async ({ request }) => {
      const body = (await request.json()) as Record<string, string>;
      posted.push(body);
      if (body.assetUrl?.startsWith('http:'))
        return HttpResponse.json(
          { error: 'The asset URL must be an https:// address.' },
          { status: 400 },
        );
      downloads = [{ ...STAGED, filename: body.filename }];
      return HttpResponse.json({
        filename: body.filename,
        sizeBytes: 2048,
        sha256: HASH,
        path: '/p',
      });
    }),
    http.delete('*/api/orvex/updates/downloads/:name', ({ params }) => {
      deleted.push(String(params.name));
      downloads = [];
      return new HttpResponse(null, { status: 204 });
    }),
  );
});

afterEach(() => vi.restoreAllMocks());

function visit(): void {
  signIn(inOneHour());
  renderWithProviders(<UpdatesPage />);
}

function toasts(): string[] {
  return useToastStore.getState().toasts.map((t) => t.message);
}

describe('UpdatesPage', () => {
  it('shows the versions, the release notes link and the empty list', async () => {
    visit();
    expect(await screen.findByText('(newer)')).toBeInTheDocument();
    expect(screen.getByText('2.7.9')).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Open release notes on GitHub' })).toHaveAttribute(
      'href',
      'https://github.test/releases/2.8.0',
    );
    expect(
      screen.getByText('No downloads yet. Use the form above to fetch a release asset.'),
    ).toBeInTheDocument();
  });

  it('shows the load failure', async () => {
    server.use(
      http.get('*/api/orvex/updates/downloads', () =>
        HttpResponse.json({ error: 'Administrator role required' }, { status: 403 }),
      ),
    );
    visit();
    expect(await screen.findByRole('alert')).toHaveTextContent('Administrator role required');
  });

  it('requires the URL and the name before posting', async () => {
    visit();
    await userEvent.click(await screen.findByRole('button', { name: 'Download' }));
    expect(screen.getByRole('alert')).toHaveTextContent('Asset URL and filename are required.');
    expect(posted).toEqual([]);
  });

  it('downloads, reports the short hash, clears the form and lists the file', async () => {
    visit();
    const user = userEvent.setup();
    await user.type(await screen.findByLabelText('Asset URL'), 'https://github.test/a.bin');
    await user.type(screen.getByLabelText('Save as'), 'a.bin');
    await user.click(screen.getByRole('button', { name: 'Download' }));
    expect(
      await screen.findByText('Downloaded a.bin (2.0 KB) — SHA-256 e3b0c44298fc…'),
    ).toBeInTheDocument();
    expect(posted).toEqual([{ assetUrl: 'https://github.test/a.bin', filename: 'a.bin' }]);
    expect(screen.getByLabelText('Asset URL')).toHaveValue('');
    const row = (await screen.findByText('a.bin', { selector: 'div' })).closest('tr');
    expect(row).not.toBeNull();
    expect(within(row as HTMLElement).getByText('2.0 KB')).toBeInTheDocument();
    expect(within(row as HTMLElement).getByText('1m ago')).toBeInTheDocument();
  });

  it('sends the expected hash only when given, and shows the server refusal', async () => {
    visit();
    const user = userEvent.setup();
    await user.type(await screen.findByLabelText('Asset URL'), 'http://github.test/a.bin');
    await user.type(screen.getByLabelText('Save as'), 'a.bin');
    await user.type(screen.getByLabelText('Expected SHA-256 (optional)'), HASH);
    await user.click(screen.getByRole('button', { name: 'Download' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(
      'The asset URL must be an https:// address.',
    );
    expect(posted).toEqual([
      { assetUrl: 'http://github.test/a.bin', filename: 'a.bin', expectedSha256: HASH },
    ]);
  });

  it('deletes a staged file after confirming, with its name encoded', async () => {
    downloads = [{ ...STAGED, filename: 'my file.bin' }];
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(true);
    visit();
    await userEvent.click(await screen.findByRole('button', { name: 'Delete my file.bin' }));
    expect(confirm).toHaveBeenCalledWith('Delete staged download?');
    expect(await screen.findByText(/No downloads yet/)).toBeInTheDocument();
    expect(deleted).toEqual(['my file.bin']);
    expect(toasts()).toContain('Removed my file.bin');
  });

  it('keeps the file when the deletion is not confirmed', async () => {
    downloads = [STAGED];
    vi.spyOn(window, 'confirm').mockReturnValue(false);
    visit();
    await userEvent.click(await screen.findByRole('button', { name: 'Delete orvex-2.8.0.bin' }));
    expect(deleted).toEqual([]);
  });

  it('Check now posts and confirms with a toast', async () => {
    let checks = 0;
    server.use(
      http.post('*/api/orvex/updates/check', () => {
        checks += 1;
        return HttpResponse.json({
          updateAvailable: false,
          currentVersion: '2.8.0',
          latestVersion: '2.8.0',
        });
      }),
    );
    visit();
    await screen.findByText('(newer)');
    await userEvent.click(screen.getByRole('button', { name: 'Check now' }));
    expect(await screen.findAllByText('2.8.0')).toHaveLength(2);
    expect(screen.queryByText('(newer)')).toBeNull();
    expect(checks).toBe(1);
    expect(toasts()).toEqual(['Update check complete.']);
  });

  it('copies a path, or says where to find it', async () => {
    downloads = [STAGED];
    const writeText = vi.fn(() => Promise.resolve());
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    visit();
    await userEvent.click(await screen.findByRole('button', { name: 'Copy path' }));
    expect(writeText).toHaveBeenCalledWith('/data/updates/orvex-2.8.0.bin');
    expect(toasts()).toEqual(['Path copied to clipboard.']);
    expect(screen.getByLabelText('Path of orvex-2.8.0.bin')).toHaveValue(STAGED.path);
  });
});

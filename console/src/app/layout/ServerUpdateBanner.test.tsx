import { screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { server } from '../../testing/server';
import { ServerUpdateBanner } from './ServerUpdateBanner';
import { renderWithProviders } from '../../testing/render';

function answer(body: Record<string, unknown>, status = 200): void {
  server.use(http.get('*/api/orvex/updates/check', () => HttpResponse.json(body, { status })));
}

describe('server update banner', () => {
  it('names both versions, links the release notes and remembers a dismissal', async () => {
    answer({
      updateAvailable: true,
      latestVersion: '2.8.0',
      currentVersion: '2.7.9',
      releaseUrl: 'https://example.test/r',
    });
    const { unmount } = renderWithProviders(<ServerUpdateBanner />);
    const banner = await screen.findByRole('status');
    expect(banner).toHaveTextContent(
      'A new Orvex release is available: 2.8.0 — you are on 2.7.9 · See release notes',
    );
    expect(screen.getByRole('link', { name: 'See release notes' })).toHaveAttribute(
      'target',
      '_blank',
    );
    await userEvent.setup().click(screen.getByRole('button', { name: 'Dismiss update notice' }));
    expect(screen.queryByRole('status')).toBeNull();
    expect(window.localStorage.getItem('orvex.update.dismissed')).toBe('2.8.0');
    unmount();
    renderWithProviders(<ServerUpdateBanner />);
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(screen.queryByRole('status')).toBeNull();
  });

  it.each([
    [{ updateAvailable: false, latestVersion: '2.8.0' }, 200],
    [{ updateAvailable: true }, 200],
    [{ error: 'offline' }, 503],
  ])('stays hidden for %j (%i)', async (body, status) => {
    answer(body, status);
    renderWithProviders(<ServerUpdateBanner />);
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(screen.queryByRole('status')).toBeNull();
  });

  it.each([
    ['no release address', undefined],
    ['a script address', 'javascript:alert(1)'],
    ['a data address', 'data:text/html,<script>alert(1)</script>'],
    ['an address hiding a control character', 'java\tscript:alert(1)'],
    ['a file address', 'file:///etc/passwd'],
  ])('leaves out the link for %s', async (_, releaseUrl) => {
    answer({ updateAvailable: true, latestVersion: '2.8.1', currentVersion: '2.7.9', releaseUrl });
    renderWithProviders(<ServerUpdateBanner />);
    expect(await screen.findByRole('status')).not.toHaveTextContent('·');
    expect(screen.queryByRole('link')).toBeNull();
  });
});

import { screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { describe, expect, it, vi } from 'vitest';
import { server } from '../../../testing/server';
import AboutModal, { formatBuildTime } from './AboutModal';
import { ReleaseNotesDialog } from './ReleaseNotesDialog';
import { formatReleaseDate } from './releaseHistory';
import { renderWithProviders } from '../../../testing/render';

describe('About dialog', () => {
  it.each([
    [
      { version: '3.1.0', dev: true, buildTimestamp: '2026-12-14T09:05:33Z' },
      200,
      'v 3.1.0 (dev)',
      '2026-12-14 09:05 UTC',
    ],
    [{ version: '3.1.0' }, 200, 'v 3.1.0', null],
    [{ error: 'down' }, 500, 'unavailable', null],
  ])('server answer %j (%i) shows %s', async (answer, status, serverText, built) => {
    server.use(http.get('*/api/orvex/version', () => HttpResponse.json(answer, { status })));
    renderWithProviders(<AboutModal onClose={() => undefined} />);
    expect(screen.getByTestId('about-App version')).toHaveTextContent('v 2.7.9');
    expect(await screen.findByText(serverText)).toBeInTheDocument();
    if (built) expect(screen.getByTestId('about-Built')).toHaveTextContent(built);
    else expect(screen.queryByTestId('about-Built')).toBeNull();
  });

  it('closes on Escape and opens the release notes', async () => {
    const user = userEvent.setup();
    const onClose = vi.fn();
    renderWithProviders(<AboutModal onClose={onClose} />);
    await user.click(screen.getByRole('button', { name: 'Release notes' }));
    expect(screen.getByRole('dialog', { name: 'Release notes' })).toHaveTextContent(
      "What's new in Kestravane Orvex",
    );
    await user.click(screen.getAllByRole('button', { name: 'Close' }).at(-1) as HTMLElement);
    expect(screen.getByRole('dialog', { name: 'About Kestravane Orvex' })).toBeInTheDocument();
    await user.keyboard('{Escape}');
    expect(onClose).toHaveBeenCalled();
  });

  it('shows the empty release history and only non-empty lists', () => {
    const { unmount } = renderWithProviders(
      <ReleaseNotesDialog onClose={() => undefined} releases={[]} />,
    );
    expect(screen.getByText('No release notes yet.')).toBeInTheDocument();
    unmount();
    renderWithProviders(
      <ReleaseNotesDialog
        onClose={() => undefined}
        releases={[{ version: '1.0.0', date: '2026-07-10', summary: 'First', fixed: ['A bug'] }]}
      />,
    );
    expect(screen.getByText('July 10, 2026')).toBeInTheDocument();
    expect(screen.getByText('Fixed')).toBeInTheDocument();
    expect(screen.queryByText('Added')).toBeNull();
  });

  it.each([
    ['2026-07-10', 'July 10, 2026'],
    ['2026-01-01', 'January 1, 2026'],
  ])('release date %s reads %s', (date, text) => {
    expect(formatReleaseDate(date)).toBe(text);
  });

  it.each([['not a time'], [''], [42]])('build time %j is left out', (value) => {
    expect(formatBuildTime(value)).toBeNull();
  });
});

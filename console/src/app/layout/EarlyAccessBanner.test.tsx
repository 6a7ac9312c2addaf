import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { EarlyAccessBanner, feedbackUrl } from './EarlyAccessBanner';

describe('early-access banner', () => {
  it('a dismissal at 2.7.9 holds for 2.7.x and not for 2.8.0', async () => {
    const user = userEvent.setup();
    const first = render(<EarlyAccessBanner version="2.7.9" />);
    await user.click(screen.getByRole('button', { name: 'Dismiss' }));
    expect(screen.queryByText('Early Access')).toBeNull();
    expect(window.localStorage.getItem('orvex.eap.dismissed')).toBe('2.7');
    first.unmount();
    const second = render(<EarlyAccessBanner version="2.7.12" />);
    expect(screen.queryByText('Early Access')).toBeNull();
    second.unmount();
    render(<EarlyAccessBanner version="2.8.0" />);
    expect(screen.getByRole('region', { name: 'Early Access' })).toBeInTheDocument();
  });

  it('opens the feedback page and marks the onboarding task', async () => {
    const user = userEvent.setup();
    const open = vi.spyOn(window, 'open').mockReturnValue({ opener: {} } as Window);
    render(<EarlyAccessBanner version="2.7.9" />);
    await user.click(screen.getByRole('button', { name: 'Share feedback' }));
    expect(open).toHaveBeenCalledWith(expect.stringContaining('version=2.7.9'), '_blank');
    const record = JSON.parse(window.localStorage.getItem('orvex.onboarding.v1') ?? '{}') as {
      tasks?: object;
    };
    expect(record.tasks).toEqual({ 'visited.feedback': true });
  });

  it.each([
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'platform=windows&version=2.7.9'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)', 'platform=macos&version=2.7.9'],
    ['Mozilla/5.0 (X11; Linux x86_64)', 'platform=linux&version=2.7.9'],
    ['SomethingElse/1.0', 'version=2.7.9'],
  ])('%s → %s', (agent, query) => {
    expect(new URL(feedbackUrl(agent, '2.7.9')).search).toBe(`?${query}`);
  });
});

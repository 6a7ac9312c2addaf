import { describe, expect, it, vi } from 'vitest';
import { deepLinkPath, followDeepLink } from './deepLinks';

describe('deep links', () => {
  it.each<[unknown, string | null]>([
    ['orvex://agents/a 1/', '/agents/a%201'],
    ['orvex://agents/a1', '/agents/a1'],
    ['orvex://templates/tpl-7', '/pipelines/templates?templateId=tpl-7&autoDeploy=1'],
    ['orvex://templates/a/b&c', '/pipelines/templates?templateId=a%2Fb%26c&autoDeploy=1'],
    ['orvex://help/getting started', '/help/getting%20started'],
    ['orvex://help/guides/setup', '/help/guides%2Fsetup'],
    ['orvex://templates', null],
    ['orvex://templates/', null],
    ['orvex://settings/x', null],
    ['https://example.test/agents/a1', null],
    ['ORVEX://agents/a1', null],
    [42, null],
    [null, null],
  ])('%j → %j', (payload, path) => {
    expect(deepLinkPath(payload)).toBe(path);
  });

  it('navigates to known shapes and logs unknown ones', () => {
    const navigate = vi.fn();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    followDeepLink('orvex://agents/a1', navigate);
    followDeepLink('orvex://nowhere', navigate);
    expect(navigate.mock.calls).toEqual([['/agents/a1']]);
    expect(warn).toHaveBeenCalledWith('[deep-link] unknown URL shape:', 'orvex://nowhere');
    warn.mockRestore();
  });
});

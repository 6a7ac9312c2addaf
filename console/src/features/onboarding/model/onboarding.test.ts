import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  completeOnboardingTask,
  ONBOARDING_STORAGE_KEY,
  readOnboarding,
  subscribeOnboarding,
} from './onboarding';

function stored(): unknown {
  return JSON.parse(window.localStorage.getItem(ONBOARDING_STORAGE_KEY) ?? 'null');
}

afterEach(() => vi.useRealTimers());

describe('onboarding record', () => {
  it('is created on first read with the time of that read and no tasks', () => {
    vi.useFakeTimers({ now: new Date('2026-03-01T10:00:00Z') });
    expect(readOnboarding()).toEqual({ firstSeenAt: '2026-03-01T10:00:00.000Z', tasks: {} });
    expect(stored()).toEqual({ firstSeenAt: '2026-03-01T10:00:00.000Z', tasks: {} });
    vi.setSystemTime(new Date('2026-03-02T10:00:00Z'));
    expect(readOnboarding().firstSeenAt).toBe('2026-03-01T10:00:00.000Z');
  });

  it.each([
    ['not JSON', '{oops'],
    ['JSON null', 'null'],
    ['no firstSeenAt', '{"tasks":{"welcomed":true}}'],
  ])('is rebuilt when the stored value is %s', (_label, raw) => {
    window.localStorage.setItem(ONBOARDING_STORAGE_KEY, raw);
    const record = readOnboarding();
    expect(record.tasks).toEqual({});
    expect(stored()).toEqual(record);
  });

  it('keeps only tasks marked true', () => {
    window.localStorage.setItem(
      ONBOARDING_STORAGE_KEY,
      JSON.stringify({ firstSeenAt: 'x', tasks: { welcomed: true, 'visited.settings': 'yes' } }),
    );
    expect(readOnboarding().tasks).toEqual({ welcomed: true });
  });

  it('completes a task once, keeping the record and telling subscribers only on a change', () => {
    const first = readOnboarding();
    const listener = vi.fn();
    const unsubscribe = subscribeOnboarding(listener);
    completeOnboardingTask('visited.templates');
    completeOnboardingTask('visited.templates');
    unsubscribe();
    expect(listener).toHaveBeenCalledTimes(1);
    expect(stored()).toEqual({
      firstSeenAt: first.firstSeenAt,
      tasks: { 'visited.templates': true },
    });
  });

  it('tells subscribers about another tab writing the record, not about unrelated keys', () => {
    const listener = vi.fn();
    const unsubscribe = subscribeOnboarding(listener);
    window.dispatchEvent(new StorageEvent('storage', { key: 'orvex-locale' }));
    expect(listener).not.toHaveBeenCalled();
    window.dispatchEvent(new StorageEvent('storage', { key: ONBOARDING_STORAGE_KEY }));
    expect(listener).toHaveBeenCalledTimes(1);
    unsubscribe();
    window.dispatchEvent(new StorageEvent('storage', { key: ONBOARDING_STORAGE_KEY }));
    expect(listener).toHaveBeenCalledTimes(1);
  });
});

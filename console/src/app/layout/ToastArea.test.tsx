import { act, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useToastStore } from '../../shared/toast/useToastStore';
import { ToastArea } from './ToastArea';

afterEach(() => {
  useToastStore.setState({ toasts: [] });
  vi.useRealTimers();
});

describe('toast area', () => {
  it('shows toasts from outside the view tree, newest last, and drops them after their time', () => {
    vi.useFakeTimers();
    render(<ToastArea />);
    act(() => {
      window.__orvexShowToast?.('Saved', 'success');
      window.__orvexShowToast?.('Undo?', 'info', {
        action: { label: 'Undo', onClick: () => undefined },
      });
    });
    expect(screen.getAllByRole('status').map((toast) => toast.textContent)).toEqual([
      'Saved',
      'Undo?Undo',
    ]);
    act(() => void vi.advanceTimersByTime(4000));
    expect(screen.queryByText('Saved')).toBeNull();
    expect(screen.getByText('Undo?')).toBeInTheDocument();
    act(() => void vi.advanceTimersByTime(5000));
    expect(screen.queryByText('Undo?')).toBeNull();
  });

  it('numbers identifiers and keeps the given duration', () => {
    const id = useToastStore.getState().show('x', undefined, { duration: 100 });
    expect(id).toMatch(/^toast-\d+-\d+$/);
    expect(useToastStore.getState().toasts[0]).toMatchObject({ kind: 'info', duration: 100 });
  });
});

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
    // One list item per toast: the live role sits inside, so the list keeps its items.
    const items = screen.getAllByRole('listitem');
    expect(items).toHaveLength(2);
    expect(items.map((item) => item.parentElement)).toEqual([
      screen.getByRole('list'),
      screen.getByRole('list'),
    ]);
    act(() => void vi.advanceTimersByTime(4000));
    expect(screen.queryByText('Saved')).toBeNull();
    expect(screen.getByText('Undo?')).toBeInTheDocument();
    act(() => void vi.advanceTimersByTime(5000));
    expect(screen.queryByText('Undo?')).toBeNull();
  });

  it('announces an error as an alert inside its list item', () => {
    render(<ToastArea />);
    act(() => void window.__orvexShowToast?.('Save failed', 'error'));
    expect(screen.getByRole('alert')).toHaveTextContent('Save failed');
    expect(screen.getByRole('listitem')).toContainElement(screen.getByRole('alert'));
  });

  it('numbers identifiers and keeps the given duration', () => {
    const id = useToastStore.getState().show('x', undefined, { duration: 100 });
    expect(id).toMatch(/^toast-\d+-\d+$/);
    expect(useToastStore.getState().toasts[0]).toMatchObject({ kind: 'info', duration: 100 });
  });
});

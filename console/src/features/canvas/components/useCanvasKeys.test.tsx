import { render, renderHook, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { node } from '../model/testGraph';
import { useCanvasKeys } from './useCanvasKeys';
import { useCanvasStore } from './useCanvasStore';

const store = () => useCanvasStore.getState();
const ids = () => store().nodes.map((n) => n.id);

beforeEach(() => {
  store().clearAll();
  store().commit({ nodes: [node('s', 'source'), node('a', 'agent')], edges: [] });
  store().commit({ nodes: [node('s', 'source')], edges: [] });
  useCanvasStore.setState((s) => ({ nodes: s.nodes.map((n) => ({ ...n, selected: true })) }));
});

describe('canvas keys behind a dialog', () => {
  it('leaves the canvas alone for keys typed in a dialog, and acts on them outside it', async () => {
    const user = userEvent.setup();
    const onSave = vi.fn();
    renderHook(() => useCanvasKeys({ onSave, onToggleShortcuts: vi.fn() }));
    render(
      <div role="dialog" aria-label="Rename">
        <input aria-label="Name" defaultValue="Orders" />
        <button type="button">Cancel</button>
      </div>,
    );

    await user.click(screen.getByLabelText('Name'));
    await user.keyboard('{Backspace}{Delete}{Control>}z{/Control}{Control>}s{/Control}');
    expect(screen.getByLabelText('Name')).toHaveValue('Order');
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    // Undo first: a removal followed by an undo would hide a leak.
    await user.keyboard('{Control>}z{/Control}{Delete}{Backspace}');
    expect(ids()).toEqual(['s']);
    expect(onSave).not.toHaveBeenCalled();

    (document.activeElement as HTMLElement).blur();
    await user.keyboard('{Control>}s{/Control}');
    expect(onSave).toHaveBeenCalledOnce();
    await user.keyboard('{Control>}z{/Control}');
    expect(ids()).toEqual(['s', 'a']);
    useCanvasStore.setState((s) => ({ nodes: s.nodes.map((n) => ({ ...n, selected: true })) }));
    await user.keyboard('{Backspace}');
    expect(ids()).toEqual([]);
  });
});

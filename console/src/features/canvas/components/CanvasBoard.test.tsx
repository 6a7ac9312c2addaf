import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { ReactFlowProvider } from '@xyflow/react';
import type { ReactElement } from 'react';
import { beforeEach, describe, expect, it } from 'vitest';
import { node } from '../model/testGraph';
import { CanvasBoard } from './CanvasBoard';
import { useCanvasStore } from './useCanvasStore';
import { useConnect } from './useConnect';

// jsdom has no layout observer; the canvas component only needs one to exist.
globalThis.ResizeObserver ??= class {
  observe(): void {}
  unobserve(): void {}
  disconnect(): void {}
};

const store = () => useCanvasStore.getState();
const links = () => store().edges.map((e) => `${e.source}>${e.target}`);

function Board(): ReactElement {
  const connect = useConnect([], () => undefined);
  return <CanvasBoard agents={[]} onConnect={connect} emptyState={null} />;
}

function showBoard(): {
  user: ReturnType<typeof userEvent.setup>;
  at: (id: string) => HTMLElement;
} {
  store().load(
    {
      nodes: [
        node('s', 'source', 'Orders'),
        node('a', 'agent', 'Check', {}, { x: 300, y: 0 }),
        node('k', 'sink', 'Alerts', {}, { x: 600, y: 0 }),
      ],
      edges: [],
    },
    {},
  );
  const { container } = render(
    <ReactFlowProvider>
      <Board />
    </ReactFlowProvider>,
  );
  const at = (id: string): HTMLElement =>
    container.querySelector<HTMLElement>(`.react-flow__node[data-id="${id}"]`)!;
  return { user: userEvent.setup(), at };
}

const said = (): string => screen.getByTestId('canvas-announcement').textContent ?? '';

beforeEach(() => store().clearAll());

describe('canvas nodes from the keyboard', () => {
  it('names each node and lets Enter open it in the inspector', async () => {
    const { user, at } = showBoard();
    expect(at('s')).toHaveAttribute('aria-label', 'Orders, source');
    expect(at('k')).toHaveAttribute('aria-label', 'Alerts, output');
    expect(at('a')).toHaveAttribute('tabindex', '0');

    at('a').focus();
    await user.keyboard('{Enter}');
    expect(store().inspectorId).toBe('a');
    at('k').focus();
    await user.keyboard('i');
    expect(store().inspectorId).toBe('k');
    expect(
      store()
        .nodes.filter((n) => n.selected)
        .map((n) => n.id),
    ).toEqual(['k']);
    expect(store().connectingFrom).toBeNull();
  });

  it('moves the selected node with the arrow keys, one undo step per press', async () => {
    const { user, at } = showBoard();
    at('a').focus();
    await user.keyboard('{Enter}{ArrowRight}{ArrowRight}{ArrowDown}');
    const spot = () => store().nodes.find((n) => n.id === 'a')!.position;
    expect(spot()).toEqual({ x: 310, y: 5 });
    store().undo();
    expect(spot()).toEqual({ x: 310, y: 0 });
    store().undo();
    expect(spot()).toEqual({ x: 305, y: 0 });
  });

  it('connects under the same rules as the mouse and says what happened', async () => {
    const { user, at } = showBoard();
    at('s').focus();
    await user.keyboard('c');
    expect(store().connectingFrom).toBe('s');
    expect(said()).toBe('Connecting from Orders: choose a target');
    at('a').focus();
    await user.keyboard('{Enter}');
    expect(links()).toEqual(['s>a']);
    expect(said()).toBe('Connected Orders to Check');
    expect(store().connectingFrom).toBeNull();

    // Refused by the rules: the drawing stays and the reason is read out.
    at('s').focus();
    await user.keyboard('c');
    at('k').focus();
    await user.keyboard('c');
    expect(said()).toBe('Connect source to an agent first');
    expect(links()).toEqual(['s>a']);

    // An output cannot start a connection; Escape gives one up.
    await user.keyboard('c');
    expect(said()).toBe('Outputs cannot send data');
    expect(store().connectingFrom).toBeNull();
    at('a').focus();
    await user.keyboard('c');
    await user.keyboard('{Escape}');
    expect(said()).toBe('Connection cancelled');
    expect(store().connectingFrom).toBeNull();

    store().undo();
    expect(links()).toEqual([]);
  });
});

// Canvas benchmark: auto-layout of a 300-node pipeline and a full re-render of the drawing.
// Usage (from console/): node bench/canvas_bench.mjs [--runs N]
// Prints the median of N runs (default 15) for each case, one "name median_ms" row per line.
// React's production build, as the console ships it.
process.env.NODE_ENV = 'production';
import { JSDOM } from 'jsdom';
import { createServer } from 'vite';

const runs = Number(process.argv[process.argv.indexOf('--runs') + 1]) || 15;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

function time(fn) {
  const samples = [];
  for (let i = 0; i < runs; i += 1) {
    const start = performance.now();
    fn(i);
    samples.push(performance.now() - start);
  }
  return median(samples);
}

/** 60 sources, each feeding 3 agents of a chain of 2, whose ends share 60 sinks: 300 nodes. */
function branchingPipeline() {
  const nodes = [];
  const edges = [];
  const node = (id, type) =>
    nodes.push({ id, type, position: { x: 0, y: 0 }, data: { label: id } });
  const edge = (s, t) =>
    edges.push({
      id: `edge-${s}-${t}`,
      source: s,
      target: t,
      type: 'flow',
      data: { topic: `${s}.${t}`, status: 'idle', eventRate: 0 },
    });
  for (let i = 0; i < 60; i += 1) {
    node(`src${i}`, 'source');
    node(`sink${i}`, 'sink');
    for (let j = 0; j < 3; j += 1) {
      const a = `a${i}-${j}`;
      node(a, 'agent');
      edge(`src${i}`, a);
      if (j > 0) edge(`a${i}-${j - 1}`, a);
    }
    edge(`a${i}-2`, `sink${i}`);
  }
  return { nodes, edges };
}

function chainPipeline(count) {
  const nodes = Array.from({ length: count }, (_, i) => ({
    id: `n${i}`,
    type: i ? 'agent' : 'source',
    position: { x: 0, y: 0 },
    data: { label: `n${i}` },
  }));
  const edges = nodes.slice(1).map((n, i) => ({
    id: `e${i}`,
    source: `n${i}`,
    target: n.id,
    type: 'flow',
    data: { topic: 't', status: 'idle', eventRate: 0 },
  }));
  return { nodes, edges };
}

function installDom() {
  const dom = new JSDOM('<!doctype html><div id="root" style="width:1600px;height:900px"></div>', {
    pretendToBeVisual: true,
  });
  const { window } = dom;
  for (const key of [
    'window',
    'document',
    'navigator',
    'HTMLElement',
    'Element',
    'Node',
    'getComputedStyle',
    'requestAnimationFrame',
    'cancelAnimationFrame',
    'MutationObserver',
  ])
    globalThis[key] = window[key] ?? globalThis[key];
  globalThis.window = window;
  window.ResizeObserver = globalThis.ResizeObserver = class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
  window.DOMMatrixReadOnly = globalThis.DOMMatrixReadOnly = class {
    constructor() {
      this.m22 = 1;
    }
  };
  return window;
}

const vite = await createServer({
  server: { middlewareMode: true },
  appType: 'custom',
  logLevel: 'silent',
});
try {
  const { autoLayoutPipeline } = await vite.ssrLoadModule(
    '/src/features/canvas/model/autoLayoutPipeline.ts',
  );
  const branching = branchingPipeline();
  const chain = chainPipeline(300);
  const rows = [
    ['auto_layout_layered_300', time(() => autoLayoutPipeline(branching.nodes, branching.edges))],
    ['auto_layout_snake_300', time(() => autoLayoutPipeline(chain.nodes, chain.edges))],
  ];

  const win = installDom();
  const React = await import('react');
  const { createRoot } = await import('react-dom/client');
  const { flushSync } = await import('react-dom');
  const i18next = (await import('i18next')).default;
  const { initReactI18next } = await import('react-i18next');
  await i18next.use(initReactI18next).init({ lng: 'en', resources: {}, showSupportNotice: false });
  // The same module instance the canvas components import.
  const { ReactFlow, ReactFlowProvider } = await import('@xyflow/react');
  const { nodeTypes } = await vite.ssrLoadModule('/src/features/canvas/components/CanvasNodes.tsx');
  const { edgeTypes } = await vite.ssrLoadModule('/src/features/canvas/components/FlowEdge.tsx');
  const laidOut = {
    nodes: autoLayoutPipeline(branching.nodes, branching.edges),
    edges: branching.edges,
  };
  const root = createRoot(win.document.getElementById('root'));
  const draw = (round) => {
    // Every node gets a new data object, as a live-metrics merge does.
    const nodes = laidOut.nodes.map((n) => ({ ...n, data: { ...n.data, eventRate: round } }));
    const tree = React.createElement(
      ReactFlowProvider,
      null,
      React.createElement(ReactFlow, { nodes, edges: laidOut.edges, nodeTypes, edgeTypes }),
    );
    flushSync(() => root.render(tree));
  };
  draw(0);
  rows.push(['full_rerender_300', time((i) => draw(i + 1))]);
  root.unmount();
  for (const [name, ms] of rows) console.log(`${name} ${ms.toFixed(2)}`);
} finally {
  await vite.close();
}

import { describe, expect, it } from 'vitest';
import { canvasToTemplateNodes, copyName, templateToCanvas } from './templateDraft';
import { node } from './testGraph';

describe('template drafts', () => {
  it('builds nodes and joins them by matching topics', () => {
    const graph = templateToCanvas({
      id: 'fraud',
      name: 'Fraud',
      nodes: [
        { type: 'source', label: 'Order Inbox', config: { inputTopic: 'orders' } },
        {
          type: 'agent',
          label: 'Check!',
          config: { model: 'm', engine: 'llm', inputTopic: 'orders', outputTopic: 'flagged' },
        },
        { type: 'sink', label: 'Alerts', config: { inputTopic: 'flagged' } },
      ],
    });
    expect(graph.nodes.map((n) => [n.id, n.data.subLabel])).toEqual([
      ['template-fraud-0-order-inbox', 'email'],
      ['template-fraud-1-check', 'llm'],
      ['template-fraud-2-alerts', 'email'],
    ]);
    expect(Object.keys(graph.nodes[1]!.data.agentConfig!)[0]).toBe('engine');
    expect(
      graph.edges.map((e) => [
        e.id.split('-template')[0],
        e.source.slice(-5),
        e.target.slice(-5),
        e.data?.topic,
      ]),
    ).toEqual([
      ['edge-src', 'inbox', 'check', 'orders'],
      ['edge', 'check', 'lerts', 'flagged'],
    ]);
  });

  it.each([
    ['Fraud', 'Fraud (copy)'],
    ['Fraud (copy)', 'Fraud (copy)'],
    ['Fraud (copy 2)', 'Fraud (copy)'],
    ['Fraud (copy) extra', 'Fraud (copy) extra (copy)'],
  ])('copy name of %s is %s', (name, copy) => {
    expect(copyName(name)).toBe(copy);
  });

  it('leaves credentials out of saved template nodes', () => {
    const nodes = [
      node('k', 'sink', 'Bot', { connectorConfig: { botToken: 't', chatId: 'c', secret: 's' } }),
    ];
    expect(canvasToTemplateNodes(nodes)).toEqual([
      { type: 'sink', label: 'Bot', config: { chatId: 'c' } },
    ]);
  });
});

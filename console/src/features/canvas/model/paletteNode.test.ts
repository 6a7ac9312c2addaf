import { describe, expect, it } from 'vitest';
import { parseDragPayload } from './paletteItems';
import { nodeFromPayload } from './paletteNode';

const at = { x: 5, y: 6 };

describe('palette drops', () => {
  it.each([
    ['{"type":"source","subType":"kafka"}', null],
    ['{"type":"plugin","subType":"mcp","label":"GitHub"}', null],
    ['not json', null],
    ['{"type":"sink","subType":"kafka","label":"Kafka Producer"}', 'sink'],
  ])('payload %s parses to %s', (text, type) => {
    expect(parseDragPayload(text)?.type ?? null).toBe(type);
  });

  it.each([
    [
      { type: 'source', subType: 'kafka', label: 'Kafka Consumer' },
      { id: 'source-42', type: 'source', data: { label: 'Kafka Consumer', subLabel: 'kafka' } },
    ],
    [
      { type: 'agent', subType: 'llm', label: 'LLM Agent' },
      { id: 'agent-42', type: 'agent', data: { engine: 'llm', status: 'stopped' } },
    ],
    [
      { type: 'agent', subType: 'llm', label: 'Fraud', existingAgentId: 'ag-1', status: '' },
      { id: 'ag-1', type: 'agent', data: { label: 'Fraud', engine: 'llm', status: 'stopped' } },
    ],
    [
      { type: 'plugin', subType: 'mcp', label: 'GitHub', pluginId: 'github' },
      {
        id: 'plugin-42',
        type: 'agent',
        data: { engine: 'mcp', pluginId: 'github', description: 'MCP plugin: GitHub' },
      },
    ],
  ])('%o becomes %o', (payload, expected) => {
    expect(nodeFromPayload(payload, at, 42)).toMatchObject({ ...expected, position: at });
  });
});

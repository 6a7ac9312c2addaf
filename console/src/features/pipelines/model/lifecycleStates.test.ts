// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { countLifecycleStates, lifecycleDescriptor } from './lifecycleStates';

describe('lifecycle states', () => {
  it.each([
    ['running', 'running', 'Running'],
    ['RUNNING ', 'running', 'Running'],
    ['  Failed\t', 'failed', 'Failed'],
    ['draft', 'draft', 'Draft'],
    ['Stopping', 'stopping', 'Stopping'],
    ['paused', 'unknown', 'Unknown'],
    ['', 'unknown', 'Unknown'],
    [null, 'unknown', 'Unknown'],
    [undefined, 'unknown', 'Unknown'],
    [42, 'unknown', 'Unknown'],
  ])('%j looks up as %s', (raw, state, label) => {
    const d = lifecycleDescriptor(raw);
    expect(d.state).toBe(state);
    expect(d.label).toBe(label);
    expect(d.description).not.toBe('');
  });

  it('gives each state its colour', () => {
    expect(lifecycleDescriptor('deploying').badgeClass).toContain('amber');
    expect(lifecycleDescriptor('failed').badgeClass).toContain('rose');
    expect(lifecycleDescriptor('nope').badgeClass).toContain('yellow');
  });
});

describe('lifecycle counter', () => {
  it.each([
    [[], { draft: 0, deploying: 0, running: 0, stopping: 0, stopped: 0, failed: 0 }],
    [
      [{}, { lifecycleState: 'draft' }, { lifecycleState: null }],
      { draft: 3, deploying: 0, running: 0, stopping: 0, stopped: 0, failed: 0 },
    ],
    [
      [
        { lifecycleState: 'RUNNING ' },
        { lifecycleState: 'running' },
        { lifecycleState: 'paused' },
        { lifecycleState: 'Failed' },
        { lifecycleState: 'stopped' },
        { lifecycleState: 'stopping' },
        { lifecycleState: 'deploying' },
      ],
      { draft: 0, deploying: 1, running: 2, stopping: 1, stopped: 1, failed: 1 },
    ],
  ])('counts %j', (pipelines, counts) => {
    expect(countLifecycleStates(pipelines)).toEqual(counts);
  });
});

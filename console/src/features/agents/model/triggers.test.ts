import { describe, expect, it } from 'vitest';
import { triggerFromStored, triggerToStored, type TriggerForm } from './triggers';

describe('window triggers', () => {
  const stored: [string, TriggerForm, unknown][] = [
    ['on time is stored as nothing', { kind: 'onTime' }, undefined],
    ['early', { kind: 'early', periodSeconds: 5 }, { type: 'early', period: '5s' }],
    ['early below 1 s', { kind: 'early', periodSeconds: 0 }, { type: 'early', period: '1s' }],
    ['late', { kind: 'late', graceSeconds: 0 }, { type: 'late', grace: '0s' }],
    ['count below 1', { kind: 'count', threshold: 0 }, { type: 'count', threshold: 1 }],
    [
      'composed with an on-time child',
      {
        kind: 'composed',
        op: 'both',
        left: { kind: 'onTime' },
        right: { kind: 'count', threshold: 7 },
      },
      {
        type: 'composed',
        op: 'both',
        left: { type: 'ontime' },
        right: { type: 'count', threshold: 7 },
      },
    ],
    [
      'composed with a missing child',
      { kind: 'composed', op: 'either', right: { kind: 'early', periodSeconds: 2 } },
      {
        type: 'composed',
        op: 'either',
        left: { type: 'ontime' },
        right: { type: 'early', period: '2s' },
      },
    ],
  ];
  it.each(stored)('%s', (_name, form, expected) => {
    expect(triggerToStored(form)).toEqual(expected);
  });

  const read: [unknown, TriggerForm][] = [
    ['ontime', { kind: 'onTime' }],
    ['On_Time', { kind: 'onTime' }],
    ['default', { kind: 'onTime' }],
    ['late', { kind: 'late', graceSeconds: 30 }],
    [{}, { kind: 'onTime' }],
    [
      { type: 'early', period: '2m' },
      { kind: 'early', periodSeconds: 120 },
    ],
    [
      { type: 'late', grace: '0s' },
      { kind: 'late', graceSeconds: 0 },
    ],
    [
      { type: 'count', count: 12 },
      { kind: 'count', threshold: 12 },
    ],
    [{ type: 'count' }, { kind: 'count', threshold: 100 }],
    [
      { type: 'compose', op: 'both', left: 'ontime', right: { type: 'count', threshold: 3 } },
      {
        kind: 'composed',
        op: 'both',
        left: { kind: 'onTime' },
        right: { kind: 'count', threshold: 3 },
      },
    ],
    [
      { type: 'composed', op: 'whatever' },
      { kind: 'composed', op: 'either', left: { kind: 'onTime' }, right: { kind: 'onTime' } },
    ],
  ];
  it.each(read)('stored %j reads back', (value, form) => {
    expect(triggerFromStored(value)).toEqual(form);
  });
});

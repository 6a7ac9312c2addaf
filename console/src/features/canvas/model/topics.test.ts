import { describe, expect, it } from 'vitest';
import { defaultEdgeTopic, slug, topicDisplayName } from './topics';
import { inferConnectorKind } from './inferConnectorKind';
import { engineDescriptor, normalizeEngine } from '../../agents/model/engineTypes';

describe('defaultEdgeTopic', () => {
  it.each([
    ['Order Intake', 'Fraud Check!', 'orvex.order-intake.to.fraud-check'],
    ['  --Email  Ingest--  ', 'LLM/Agent 2', 'orvex.email-ingest.to.llm-agent-2'],
    ['Énergie', 'x', 'orvex.nergie.to.x'],
    ['', 'Sink', 'orvex..to.sink'],
  ])('%s → %s gives %s', (from, to, topic) => {
    expect(defaultEdgeTopic(from, to)).toBe(topic);
  });

  it('slug collapses every run of other characters into one hyphen', () => {
    expect(slug('a__b  c..d')).toBe('a-b-c-d');
  });
});

describe('topicDisplayName', () => {
  it.each([
    ['orvex.order-intake.to.fraud-check', 'order intake → fraud check'],
    ['orvex.fraud-alerts', 'fraud alerts'],
    ['orders-output', 'orders output'],
    ['my.orvex.topic', 'my.orvex.topic'],
  ])('%s is shown as %s', (topic, shown) => {
    expect(topicDisplayName(topic)).toBe(shown);
  });
});

describe('inferConnectorKind', () => {
  it.each([
    ['source', 'Anything', { engine: 'imap' }, 'email'],
    ['source', 'Anything', { engine: 'mqtt' }, 'mqtt'],
    ['source', 'Email box', { engine: 'manual' }, 'manual'],
    ['source', 'Support Inbox', {}, 'email'],
    ['source', 'Capteur de température', {}, 'mqtt'],
    ['source', 'IoT feed', undefined, 'mqtt'],
    ['source', 'Formulaire client', {}, 'manual'],
    ['source', 'Orders', { engine: 'kafka' }, 'webhook'],
    ['sink', 'x', { channel: 'telegram' }, 'telegram'],
    ['sink', 'Telegram Email', { channel: 'dashboard' }, 'dashboard'],
    ['sink', 'Ops Telegram', {}, 'telegram'],
    ['sink', 'Alerte fraude', {}, 'email'],
    ['sink', 'HTTP forwarder', {}, 'webhook'],
    ['sink', 'Board', { channel: 'sms' }, 'dashboard'],
  ] as const)('%s "%s" with %o is %s', (type, label, config, kind) => {
    expect(inferConnectorKind(type, label, config)).toBe(kind);
  });
});

describe('engine types', () => {
  it.each([
    ['stream', 'streaming', 'Streaming'],
    ['llm', 'llm', 'LLM'],
    ['LLM', null, 'Unknown engine'],
    [null, null, 'Unknown engine'],
  ])('%s normalises to %s and shows %s', (raw, value, label) => {
    expect(normalizeEngine(raw)).toBe(value);
    expect(engineDescriptor(raw).label).toBe(label);
  });
});

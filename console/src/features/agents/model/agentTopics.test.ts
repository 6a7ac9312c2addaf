import { describe, expect, it } from 'vitest';
import { deriveTopics, readKnownTopics, slugify, type TopicInput } from './agentTopics';

const known = [
  { topic: 'orvex.orders.to.fraud-check', eventCount: 12 },
  { topic: 'Payments', eventCount: 3 },
];

const base: TopicInput = {
  name: 'Fraud Detector',
  dataSource: '',
  mode: 'new',
  isSink: false,
  knownTopics: known,
};

describe('deriveTopics', () => {
  it.each([
    [
      'an existing topic stays exactly as chosen',
      { mode: 'existing', dataSource: 'orvex.orders.to.fraud-check' },
      'orvex.orders.to.fraud-check',
      'orvex.orders.to.fraud-check-output',
    ],
    [
      'a new name equal to a known topic keeps its spelling',
      { dataSource: 'Payments' },
      'Payments',
      'Payments-output',
    ],
    [
      'a new name is slugged',
      { dataSource: 'Incoming Orders!' },
      'incoming-orders',
      'incoming-orders-output',
    ],
    [
      'runs of other characters become one dash, none at the ends',
      { dataSource: '--Ünits__per  Hour--' },
      'nits-per-hour',
      'nits-per-hour-output',
    ],
    [
      'an empty data source takes the name',
      { dataSource: '' },
      'fraud-detector',
      'fraud-detector-output',
    ],
    [
      'a sink has no output topic',
      { dataSource: 'Incoming Orders!', isSink: true },
      'incoming-orders',
      '',
    ],
    [
      'editing keeps the stored input topic',
      { dataSource: 'Raw Input', editing: true },
      'Raw Input',
      'Raw Input-output',
    ],
    [
      'attachments mode slugs the preset source',
      { mode: 'attachments', dataSource: 'chat attachments' },
      'chat-attachments',
      'chat-attachments-output',
    ],
  ] as const)('%s', (_, change, inputTopic, outputTopic) => {
    expect(deriveTopics({ ...base, ...change })).toEqual({ inputTopic, outputTopic });
  });
});

describe('slugify', () => {
  it.each([
    ['Incoming Orders!', 'incoming-orders'],
    ['  A  b  ', 'a-b'],
    ['!!!', ''],
    ['order.v2', 'order-v2'],
  ])('%s → %s', (text, slug) => expect(slugify(text)).toBe(slug));
});

describe('readKnownTopics', () => {
  it('drops unnamed and internal topics and sorts by event count, busiest first', () => {
    const answer = {
      topics: [
        { topic: 'quiet', eventCount: 1 },
        { topic: '__system', eventCount: 99 },
        { topic: '', eventCount: 50 },
        { eventCount: 40 },
        { topic: 'busy', eventCount: 30 },
        { topic: 'no-count' },
      ],
    };
    expect(readKnownTopics(answer)).toEqual([
      { topic: 'busy', eventCount: 30 },
      { topic: 'quiet', eventCount: 1 },
      { topic: 'no-count', eventCount: 0 },
    ]);
  });

  it.each([null, {}, { topics: 'x' }])('answers no topics for %j', (answer) => {
    expect(readKnownTopics(answer)).toEqual([]);
  });
});

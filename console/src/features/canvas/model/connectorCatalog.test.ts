import { describe, expect, it } from 'vitest';
import { ApiError, RateLimitError } from '../../../lib/http/errors';
import {
  builtinCatalog,
  catalogErrorText,
  entryKey,
  filterEntries,
  mergeCatalog,
  type ShownEntry,
} from './connectorCatalog';

describe('mergeCatalog', () => {
  it.each([
    {
      name: 'a known kind keeps the built-in name and description',
      list: 'sources',
      entry: { subType: 'kafka', displayName: 'Apache Kafka' },
      label: { key: 'connectors.builtin.srcKafka', text: 'Kafka Consumer' },
      description: 'Consume messages from a Kafka topic',
    },
    {
      name: 'an alias shares its connector name',
      list: 'sources',
      entry: { subType: 'kafka-consumer', displayName: 'x' },
      label: { key: 'connectors.builtin.srcKafka', text: 'Kafka Consumer' },
      description: 'Consume messages from a Kafka topic',
    },
    {
      name: 'a built-in name that is just the kind gives way to the server name',
      list: 'sources',
      entry: { subType: 'webhook', displayName: 'Webhook (receive)' },
      label: { key: '', text: 'Webhook (receive)' },
      description: 'Another service calls Orvex to push events',
    },
    {
      name: 'a bare built-in name stays when the server has none',
      list: 'sinks',
      entry: { subType: 'dashboard', displayName: '  ' },
      label: { key: 'connectors.builtin.sinkDashboard', text: 'Dashboard' },
      description: 'Show in dashboard',
    },
    {
      name: 'the same kind is named by its side: a webhook sink sends',
      list: 'sinks',
      entry: { subType: 'webhook', displayName: 'Webhook (send)' },
      label: { key: 'connectors.builtin.sinkWebhook', text: 'Webhook Out' },
      description: 'Orvex calls another service to push events',
    },
    {
      name: 'an unknown kind is shown as itself',
      list: 'sinks',
      entry: { subType: 'pulsar', displayName: 'Apache Pulsar' },
      label: { key: '', text: 'pulsar' },
      description: 'sink connector (pulsar)',
    },
  ])('$name', ({ list, entry, label, description }) => {
    const merged = mergeCatalog({ [list]: [entry] });
    const [got] = list === 'sources' ? merged.sources : merged.sinks;
    expect(got?.label).toEqual(label);
    expect(got?.description.text).toBe(description);
  });

  it('reads beta and fields defensively and drops entries without a kind or seen before', () => {
    const merged = mergeCatalog({
      sources: [
        {
          subType: 'mqtt',
          beta: true,
          configFields: [
            {
              key: 'qos',
              label: 'QoS',
              type: 'select',
              options: [{ value: '1', label: 'One' }, '2'],
              default: '1',
              required: true,
            },
            { label: 'no key' },
            { key: 'topic' },
          ],
        },
        { subType: 'mqtt', beta: false },
        { displayName: 'nameless' },
        'junk',
      ],
      sinks: 'not a list',
    });
    expect(merged.sinks).toEqual([]);
    expect(merged.sources).toHaveLength(1);
    expect(merged.sources[0]?.beta).toBe(true);
    expect(merged.sources[0]?.configFields).toEqual([
      {
        key: 'qos',
        label: 'QoS',
        type: 'select',
        placeholder: '',
        options: [
          { value: '1', label: 'One' },
          { value: '2', label: '2' },
        ],
        required: true,
        helpText: '',
        default: '1',
      },
      {
        key: 'topic',
        label: 'topic',
        type: 'text',
        placeholder: '',
        options: [],
        required: false,
        helpText: '',
        default: null,
      },
    ]);
  });

  it('answers empty lists for an answer that is not an object', () => {
    expect(mergeCatalog(null)).toEqual({ sources: [], sinks: [] });
  });
});

describe('builtinCatalog', () => {
  it('offers every palette kind once, under its first name, with no fields of its own', () => {
    const { sources, sinks } = builtinCatalog();
    const kinds = (list: typeof sources) => list.map((e) => e.kind);
    for (const kind of [
      'file-folder',
      'email',
      'webhook',
      'mqtt',
      'manual',
      'postgres',
      'kafka',
      's3',
      'http',
    ])
      expect(kinds(sources)).toContain(kind);
    for (const kind of [
      'file-folder',
      'email',
      'telegram',
      'webhook',
      'dashboard',
      'postgres',
      'kafka',
      's3',
      'http',
    ])
      expect(kinds(sinks)).toContain(kind);
    expect(new Set(kinds(sources)).size).toBe(sources.length);
    expect(new Set(kinds(sinks)).size).toBe(sinks.length);
    expect(kinds(sources)).not.toContain('kafka-consumer');
    expect([...sources, ...sinks].every((e) => e.configFields.length === 0)).toBe(true);
  });
});

describe('catalogErrorText', () => {
  const aborted = new DOMException('The operation was aborted.', 'AbortError');
  it.each([
    ['not signed in', new ApiError('Unauthorized', 401), null],
    ['no role', new ApiError('HTTP 403: forbidden', 403), null],
    ['no catalogue on this server', new ApiError('HTTP 404: not found', 404), null],
    ['a superseded load', aborted, null],
    ['a server failure', new ApiError('HTTP 500: boom', 500), 'HTTP 500'],
    ['a bad gateway without a body', new ApiError('', 502), 'HTTP 502'],
    ['no answer at all', new ApiError('Network unreachable', 0), 'Network unreachable'],
    [
      'rate limited',
      new RateLimitError('Rate limit exceeded', { retryAfterSeconds: 3 }),
      'Rate limit exceeded',
    ],
    ['a failed fetch', new TypeError('Failed to fetch'), 'Failed to fetch'],
    ['an error without a message', new Error(''), 'connector catalog fetch failed'],
    ['something thrown that is not an error', 'nope', 'connector catalog fetch failed'],
  ])('%s', (_name, error, expected) => {
    expect(catalogErrorText(error)).toBe(expected);
  });
});

describe('filterEntries', () => {
  const [kafka, mqtt, webhook] = mergeCatalog({
    sources: [
      { subType: 'kafka' },
      { subType: 'mqtt' },
      { subType: 'webhook', displayName: 'Hook In' },
    ],
  }).sources;
  const rows: ShownEntry[] = [
    { entry: kafka!, label: 'Kafka-Verbraucher', description: 'Nachrichten lesen' },
    { entry: mqtt!, label: 'MQTT Stream', description: 'IoT sensor data stream' },
    { entry: webhook!, label: 'Hook In', description: 'Another service pushes events' },
  ];
  it.each([
    ['', ['kafka', 'mqtt', 'webhook']],
    ['   ', ['kafka', 'mqtt', 'webhook']],
    ['verbraucher', ['kafka']],
    ['KAFKA', ['kafka']],
    ['webh', ['webhook']],
    ['sensor', ['mqtt']],
    ['event', ['webhook']],
    ['nothing like this', []],
  ])('%j matches %j by shown label, kind or shown description', (query, kinds) => {
    expect(filterEntries(rows, query).map((r) => r.entry.kind)).toEqual(kinds);
  });

  it('keys an entry by type and kind', () => {
    expect(entryKey(kafka!)).toBe('source:kafka');
  });
});

/** Items of the component palette and the data a drag carries. */
import { isRecord } from './types';

export const DRAG_MIME = 'application/pipeline-node';

export interface PaletteItem {
  type: 'source' | 'agent' | 'sink';
  subType: string;
  labelKey: string;
  label: string;
  descriptionKey: string;
  description: string;
}

const item = (
  type: PaletteItem['type'],
  subType: string,
  key: string,
  label: string,
  description: string,
): PaletteItem => ({
  type,
  subType,
  labelKey: `canvas.palette.${key}`,
  label,
  descriptionKey: `canvas.palette.${key}Description`,
  description,
});

export const SOURCE_ITEMS: readonly PaletteItem[] = [
  item(
    'source',
    'file-folder',
    'srcFolder',
    'Local Folder',
    'Watch a local folder — drop files in to ingest them',
  ),
  item('source', 'email', 'srcEmail', 'Email Ingest', 'Receive emails as events'),
  item(
    'source',
    'webhook',
    'srcWebhook',
    'Webhook (receive)',
    'Another service calls Orvex to push events',
  ),
  item('source', 'mqtt', 'srcMqtt', 'MQTT Stream', 'IoT sensor data stream'),
  item('source', 'manual', 'srcManual', 'Manual Input', 'Manual event submission'),
  item(
    'source',
    'postgres',
    'srcPostgres',
    'Postgres (poll)',
    'Poll a database table for new rows',
  ),
  item('source', 'kafka', 'srcKafka', 'Kafka Consumer', 'Consume messages from a Kafka topic'),
  item('source', 's3', 'srcS3', 'S3 Reader', 'Read files from an S3 bucket'),
  item('source', 'http', 'srcHttp', 'HTTP Poll', 'Periodically GET an HTTP endpoint'),
];

export const AGENT_ITEMS: readonly PaletteItem[] = [
  item('agent', 'rule-based', 'agentRules', 'Rule-based Agent', 'If-then logic, fast'),
  item('agent', 'llm', 'agentLlm', 'LLM Agent', 'AI language model'),
  item('agent', 'mcp', 'agentMcp', 'MCP Agent', 'External MCP tools'),
  item('agent', 'streaming', 'agentStreaming', 'Streaming', 'Windows, joins, CEP — no code'),
];

export const OUTPUT_ITEMS: readonly PaletteItem[] = [
  item(
    'sink',
    'file-folder',
    'sinkFolder',
    'Local Folder',
    'Write results to a local folder (must be different from any source folder)',
  ),
  item('sink', 'email', 'sinkEmail', 'Email Alert', 'Send email notifications'),
  item('sink', 'telegram', 'sinkTelegram', 'Telegram Bot', 'Telegram notifications'),
  item(
    'sink',
    'webhook',
    'sinkWebhook',
    'Webhook (send)',
    'Orvex calls another service to push events',
  ),
  item('sink', 'dashboard', 'sinkDashboard', 'Dashboard', 'Show in dashboard'),
  item(
    'sink',
    'postgres',
    'sinkPostgres',
    'Postgres Insert',
    'Insert events into a database table',
  ),
  item('sink', 'kafka', 'sinkKafka', 'Kafka Producer', 'Publish events to a Kafka topic'),
  item('sink', 's3', 'sinkS3', 'S3 Writer', 'Write events to an S3 bucket'),
  item('sink', 'http', 'sinkHttp', 'HTTP Push', 'POST events to an HTTP endpoint'),
];

export interface DragPayload {
  type: string;
  subType: string;
  label: string;
  pluginId?: string;
  description?: string;
  existingAgentId?: string;
  status?: string;
}

/** The drag data, or null when it lacks type, subType or label (or a plugin lacks its id). */
export function parseDragPayload(text: string): DragPayload | null {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isRecord(value)) return null;
  const { type, subType, label } = value;
  if (typeof type !== 'string' || type === '') return null;
  if (typeof subType !== 'string' || subType === '') return null;
  if (typeof label !== 'string' || label === '') return null;
  if (type === 'plugin' && (typeof value.pluginId !== 'string' || value.pluginId === ''))
    return null;
  return value as unknown as DragPayload;
}

const HIDDEN_AGENT_NAMES = new Set(['orvex-chat', 'orvex-alert']);

export function isPaletteAgent(agent: { system: boolean; name: string }): boolean {
  return !agent.system && !HIDDEN_AGENT_NAMES.has(agent.name);
}

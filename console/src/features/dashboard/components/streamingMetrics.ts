export interface StreamingRow {
  agentId: string;
  agentName: string;
  hotBytes: number;
  coldBytes: number;
  snapshotLagMs: number;
  lastRecoveryAt: string | null;
  shards: number;
}

function num(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

export function readStreamingRows(answer: unknown): StreamingRow[] {
  const agents = (answer as { agents?: unknown } | null)?.agents;
  if (!Array.isArray(agents)) return [];
  return agents.map((raw: unknown) => {
    const row = (raw ?? {}) as Record<string, unknown>;
    const id = row.agentId;
    const name = row.agentName;
    return {
      agentId: typeof id === 'string' || typeof id === 'number' ? String(id) : '',
      agentName: typeof name === 'string' ? name : '',
      hotBytes: num(row.hotBytes),
      coldBytes: num(row.coldBytes),
      snapshotLagMs: num(row.snapshotLagMs),
      lastRecoveryAt: typeof row.lastRecoveryAt === 'string' ? row.lastRecoveryAt : null,
      shards: num(row.shards),
    };
  });
}

const UNITS = ['B', 'KB', 'MB', 'GB', 'TB'];

export function formatBytes(bytes: number): string {
  let value = Math.max(0, bytes);
  let unit = 0;
  while (value >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  return `${unit === 0 ? value : value.toFixed(1)} ${UNITS[unit]}`;
}

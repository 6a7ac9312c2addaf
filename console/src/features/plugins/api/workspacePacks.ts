import { apiDelete, apiGet, apiPost, apiPut } from '../../../lib/http/client';
import { ApiError } from '../../../lib/http/errors';

export interface PackPlugin {
  pluginId: string;
  displayName?: string;
  role?: string;
  required?: boolean;
  credentialDocsUrl?: string;
}

export interface Pack {
  id: string;
  name: string;
  description?: string;
  industries?: string[];
  tags?: string[];
  plugins?: PackPlugin[];
  custom?: boolean;
}

export interface WorkspacePackState {
  active: string[];
  history: { packId: string; isActive: boolean }[];
}

export interface PackInstallPlugin {
  pluginId: string;
  installed?: boolean;
  connected?: boolean;
  error?: string | null;
}

export interface PackInstallResult {
  installedCount: number;
  needsConfigCount: number;
  failedCount: number;
  plugins: PackInstallPlugin[];
}

export interface CustomPackInput {
  name: string;
  description?: string;
  industries?: string[];
  plugins: { pluginId: string; displayName: string }[];
}

const base = '/orvex/workspace/packs';
const catalog = '/orvex/templates/mcp-packs';
const enc = encodeURIComponent;

export const packKeys = {
  all: ['packs'] as const,
  workspace: () => [...packKeys.all, 'workspace'] as const,
  catalog: () => [...packKeys.all, 'catalog'] as const,
  custom: () => [...packKeys.all, 'custom'] as const,
};

function packsOf(answer: unknown): Pack[] {
  const packs = (answer as { packs?: unknown } | null)?.packs;
  return Array.isArray(packs) ? (packs as Pack[]) : [];
}

export async function listWorkspacePacks(signal?: AbortSignal): Promise<WorkspacePackState> {
  const answer = await apiGet<Partial<WorkspacePackState>>(base, signal);
  return {
    active: Array.isArray(answer?.active) ? answer.active : [],
    history: Array.isArray(answer?.history) ? answer.history : [],
  };
}

export const activatePack = (id: string): Promise<unknown> =>
  apiPost(`${base}/${enc(id)}/activate`, {});
export const deactivatePack = (id: string): Promise<unknown> => apiDelete(`${base}/${enc(id)}`);
export const listCustomPacks = async (signal?: AbortSignal): Promise<Pack[]> =>
  packsOf(await apiGet(`${base}/custom`, signal)).map((pack) => ({ ...pack, custom: true }));
export const createCustomPack = (input: CustomPackInput): Promise<Pack> =>
  apiPost<Pack>(`${base}/custom`, input);
export const updateCustomPack = (id: string, input: CustomPackInput): Promise<Pack> =>
  apiPut<Pack>(`${base}/custom/${enc(id)}`, input);
export const deleteCustomPack = (id: string): Promise<unknown> =>
  apiDelete(`${base}/custom/${enc(id)}`);
export const listPackCatalog = async (signal?: AbortSignal): Promise<Pack[]> =>
  packsOf(await apiGet(catalog, signal));
export const installPack = (id: string): Promise<PackInstallResult> =>
  apiPost<PackInstallResult>(`${catalog}/${enc(id)}/install`, {});

export function isNotFound(error: unknown): boolean {
  return error instanceof ApiError && error.status === 404;
}

export type InstallRowStatus = 'connected' | 'needs-config' | 'failed';

export function installRowStatus(row: PackInstallPlugin): InstallRowStatus {
  if (row.error && !row.connected) return 'failed';
  if (row.connected) return 'connected';
  if (row.installed) return 'needs-config';
  return 'failed';
}

export interface InstallRow {
  pluginId: string;
  displayName: string;
  role?: string;
  required: boolean;
  credentialDocsUrl?: string;
  status: InstallRowStatus;
  error?: string;
}

/** The pack's plugins in its own order, then result plugins the pack does not list. */
export function installRows(pack: Pack, result: PackInstallResult | undefined): InstallRow[] {
  const byId = new Map((result?.plugins ?? []).map((row) => [row.pluginId, row]));
  const rows: InstallRow[] = (pack.plugins ?? []).map((plugin) => {
    const row = byId.get(plugin.pluginId) ?? { pluginId: plugin.pluginId };
    byId.delete(plugin.pluginId);
    return {
      pluginId: plugin.pluginId,
      displayName: plugin.displayName || plugin.pluginId,
      required: plugin.required === true,
      status: installRowStatus(row),
      ...(plugin.role ? { role: plugin.role } : {}),
      ...(plugin.credentialDocsUrl ? { credentialDocsUrl: plugin.credentialDocsUrl } : {}),
      ...(row.error ? { error: row.error } : {}),
    };
  });
  for (const row of byId.values()) {
    rows.push({
      pluginId: row.pluginId,
      displayName: row.pluginId,
      required: false,
      status: installRowStatus(row),
      ...(row.error ? { error: row.error } : {}),
    });
  }
  return rows;
}

export interface RankedPack {
  pack: Pack;
  score: number;
  reasons: string[];
}

function nameScore(name: string, q: string): number {
  if (name === q) return 100;
  if (name.startsWith(q)) return 90;
  if (name.split(/\s+/).some((word) => word.startsWith(q))) return 80;
  return name.includes(q) ? 70 : 0;
}

function pluginScore(plugin: PackPlugin, q: string): number {
  let best = 0;
  for (const text of [plugin.displayName ?? '', plugin.pluginId].map((s) => s.toLowerCase())) {
    if (text === q) best = Math.max(best, 60);
    else if (text.startsWith(q)) best = Math.max(best, 50);
    else if (text.includes(q)) best = Math.max(best, 40);
  }
  return best;
}

function scorePack(pack: Pack, q: string): RankedPack {
  let score = 0;
  const reasons: string[] = [];
  const byName = nameScore(pack.name.toLowerCase(), q);
  if (byName > 0) {
    score = byName;
    reasons.push(`matches name: ${pack.name}`);
  }
  for (const plugin of pack.plugins ?? []) {
    const s = pluginScore(plugin, q);
    if (s === 0) continue;
    score = Math.max(score, s);
    reasons.push(`matches plugin: ${plugin.displayName || plugin.pluginId}`);
  }
  for (const tag of pack.tags ?? []) {
    const lower = tag.toLowerCase();
    if (lower !== q && !lower.startsWith(q)) continue;
    score = Math.max(score, 30);
    reasons.push(`matches tag: ${tag}`);
  }
  if (score === 0 && (pack.description ?? '').toLowerCase().includes(q)) {
    score = 20;
    reasons.push('matches description');
  }
  return { pack, score, reasons: [...new Set(reasons)] };
}

/** Industry filter first, then the query's ranking; without a query the order is kept. */
export function rankPacks(packs: Pack[], query: string, industry = ''): RankedPack[] {
  const inIndustry = industry
    ? packs.filter((pack) => (pack.industries ?? []).includes(industry))
    : packs;
  const q = query.trim().toLowerCase();
  if (q === '') return inIndustry.map((pack) => ({ pack, score: 0, reasons: [] }));
  return inIndustry
    .map((pack) => scorePack(pack, q))
    .filter((ranked) => ranked.score > 0)
    .sort((a, b) => b.score - a.score);
}

export function allIndustries(packs: Pack[]): string[] {
  return [...new Set(packs.flatMap((pack) => pack.industries ?? []))].sort();
}

import { apiGet, apiPost } from '../../../lib/http/client';
import type { Playbook } from '../model/credentialPlaybook';

const path = (pluginId: string): string =>
  `/orvex/credentials/playbooks/${encodeURIComponent(pluginId)}`;

export async function fetchPlaybook(pluginId: string): Promise<Playbook> {
  const answer = await apiGet<{ playbook?: Playbook }>(path(pluginId));
  if (!answer?.playbook) throw new Error('No playbook in the answer');
  return { ...answer.playbook, steps: answer.playbook.steps ?? [] };
}

export function submitPlaybook(
  pluginId: string,
  captured: Record<string, string>,
  runVerify: boolean,
): Promise<{ verifyStatus?: string }> {
  return apiPost(`${path(pluginId)}/submit`, {
    captured,
    runVerify,
  });
}

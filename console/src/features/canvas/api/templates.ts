import { apiGet, apiPost } from '../../../lib/http/client';
import type { Template } from '../model/templateDraft';

export function fetchTemplate(id: string): Promise<Template> {
  return apiGet<Template>(`/orvex/templates/${encodeURIComponent(id)}`);
}

export function saveTemplate(body: unknown): Promise<unknown> {
  return apiPost('/orvex/templates', body);
}

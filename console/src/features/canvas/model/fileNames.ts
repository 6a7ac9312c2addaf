import { exportFileName } from '../../../desktop/exportFileName';

/** File names of exported pipelines, and which import a picked file belongs to. */

export function isoDay(date: Date): string {
  return date.toISOString().slice(0, 10);
}

export function jsonExportFileName(name: string, date: Date): string {
  return exportFileName(name, 'json', date);
}

export function yamlExportFileName(name: string, id: string): string {
  const base = name.toLowerCase().replace(/[^a-z0-9]+/g, '-');
  return `${base}-${id.slice(0, 8)}.orvex.yaml`;
}

export type PipelineFileKind = 'json' | 'yaml' | 'unsupported';

export function classifyPipelineFile(fileName: string, text: string): PipelineFileKind {
  const lower = fileName.toLowerCase();
  if (lower.endsWith('.json') || /^\s*[{[]/.test(text)) return 'json';
  if (lower.endsWith('.yaml') || lower.endsWith('.yml')) return 'yaml';
  if (/^(---|orvexVersion:)/m.test(text)) return 'yaml';
  return 'unsupported';
}

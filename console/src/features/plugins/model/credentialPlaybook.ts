import { message, verbatim, type Message } from '../../../lib/message';
import {
  readSessionItem,
  removeSessionItem,
  writeSessionItem,
} from '../../../lib/session/sessionStore';

export interface CaptureField {
  key: string;
  label: string;
  type?: 'password' | 'email' | 'text';
  required?: boolean;
  pattern?: string;
  errorMessage?: string;
  placeholder?: string;
}

export interface PlaybookStep {
  title: string;
  body?: string;
  openUrl?: string;
  capture?: { fields?: CaptureField[] };
}

export interface Playbook {
  pluginId: string;
  displayName?: string;
  hasVerify?: boolean;
  steps: PlaybookStep[];
}

/** The problem with one value, or undefined. A pattern that is not a valid regex is ignored. */
export function fieldError(field: CaptureField, value: string): Message | undefined {
  if (field.required && value.trim() === '')
    return message('packs.wizard.required', '{{label}} is required', { label: field.label });
  if (value === '' || !field.pattern) return undefined;
  let pattern: RegExp;
  try {
    pattern = new RegExp(field.pattern);
  } catch {
    return undefined;
  }
  if (pattern.test(value)) return undefined;
  // A playbook's own hint is its author's text, shown as written.
  return field.errorMessage
    ? verbatim(field.errorMessage)
    : message('packs.wizard.format', '{{label}} format looks wrong', { label: field.label });
}

/** Index of the first sub-step holding a field with a problem, or -1. */
export function firstStepWithError(steps: PlaybookStep[], values: Record<string, string>): number {
  return steps.findIndex((step) =>
    (step.capture?.fields ?? []).some((field) => fieldError(field, values[field.key] ?? '')),
  );
}

export interface WizardPosition {
  pluginId: string;
  captured: Record<string, string>;
}

const positionKey = (packId: string): string => `pack-config-wizard.${packId}`;

export function loadWizardPosition(packId: string): WizardPosition | undefined {
  const text = readSessionItem(positionKey(packId));
  if (!text) return undefined;
  try {
    const value = JSON.parse(text) as Partial<WizardPosition>;
    if (typeof value.pluginId !== 'string') return undefined;
    return { pluginId: value.pluginId, captured: value.captured ?? {} };
  } catch {
    return undefined;
  }
}

export function saveWizardPosition(packId: string, position: WizardPosition): void {
  writeSessionItem(positionKey(packId), JSON.stringify(position));
}

export function clearWizardPosition(packId: string): void {
  removeSessionItem(positionKey(packId));
}

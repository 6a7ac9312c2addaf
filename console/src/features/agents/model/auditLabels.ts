// Words for the audit log's action codes.

const LABELS: Readonly<Record<string, string>> = {
  AGENT_CREATED: 'Created',
  AGENT_UPDATED: 'Updated',
  AGENT_DELETED: 'Deleted',
  AGENT_STARTED: 'Started',
  AGENT_STOPPED: 'Stopped',
  AGENT_CLONED: 'Cloned',
  AGENT_EXPORTED: 'Exported',
  AGENT_IMPORTED: 'Imported',
  AGENT_GET: 'Viewed',
  AGENT_LIST: 'Listed',
  AGENT_CREATE_DENIED: 'Create denied',
  AGENT_UPDATE_DENIED: 'Update denied',
  AGENT_DELETE_DENIED: 'Delete denied',
  AGENT_START_DENIED: 'Start denied',
  AGENT_STOP_DENIED: 'Stop denied',
  AGENT_CLONE_DENIED: 'Clone denied',
  AGENT_CREATE_FAILED: 'Create failed',
  AGENT_UPDATE_FAILED: 'Update failed',
  AGENT_DELETE_FAILED: 'Delete failed',
  AGENT_START_FAILED: 'Start failed',
  AGENT_STOP_FAILED: 'Stop failed',
  AGENT_CLONE_FAILED: 'Clone failed',
  AGENT_IMPORT_DENIED: 'Import denied',
  AGENT_IMPORT_CONFLICT: 'Import conflict',
  AGENT_IMPORT_FAILED: 'Import failed',
};

export interface AuditLabel {
  /** Translation key for a known action; null for one spelled out from its code. */
  key: string | null;
  text: string;
}

/** A known action's label, else the code lower-cased, split at "_" and capitalised once. */
export function auditLabel(action: string): AuditLabel {
  const known = Object.hasOwn(LABELS, action) ? LABELS[action] : undefined;
  if (known !== undefined) return { key: `agents.detail.audit.actions.${action}`, text: known };
  const words = action
    .toLowerCase()
    .split('_')
    .filter((word) => word !== '');
  const sentence = words.join(' ');
  return { key: null, text: sentence.charAt(0).toUpperCase() + sentence.slice(1) };
}

export const AUDIT_ACTIONS: readonly string[] = Object.keys(LABELS);

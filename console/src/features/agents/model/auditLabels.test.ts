import { describe, expect, it } from 'vitest';
import { auditLabel } from './auditLabels';

describe('auditLabel', () => {
  it.each([
    ['AGENT_CREATED', 'Created'],
    ['AGENT_GET', 'Viewed'],
    ['AGENT_LIST', 'Listed'],
    ['AGENT_STOP_DENIED', 'Stop denied'],
    ['AGENT_CLONE_FAILED', 'Clone failed'],
    ['AGENT_IMPORT_CONFLICT', 'Import conflict'],
  ])('known action %s reads %s under its own key', (action, text) => {
    expect(auditLabel(action)).toEqual({ key: `agents.detail.audit.actions.${action}`, text });
  });

  it.each([
    ['AGENT_REVISION_RESTORED', 'Agent revision restored'],
    ['PIPELINE_DEPLOYED', 'Pipeline deployed'],
    ['AGENT__TESTED_', 'Agent tested'],
    ['login', 'Login'],
    ['', ''],
    // Only exact codes are known; anything near them is spelled out.
    ['agent_created', 'Agent created'],
    ['toString', 'Tostring'],
  ])('other action %j is spelled out as %j', (action, text) => {
    expect(auditLabel(action)).toEqual({ key: null, text });
  });
});

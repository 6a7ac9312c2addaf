import { describe, expect, it } from 'vitest';
import { dispositionFileName } from '../api/agentDetail';
import { agentExportFileName } from './agentExportName';

describe('agent export file name', () => {
  it.each([
    [
      'the server names it',
      'attachment; filename="router-1234abcd.orvex-agent.yaml"',
      'Router',
      'x',
      'router-1234abcd.orvex-agent.yaml',
    ],
    [
      'no header',
      null,
      'Fraud Scorer #2',
      '1234abcd-5678',
      'fraud-scorer-2-1234abcd.orvex-agent.yaml',
    ],
    [
      'a header without a quoted name',
      'attachment',
      '  --Ünïcode__name--  ',
      'abc',
      'n-code-name-abc.orvex-agent.yaml',
    ],
    ['a name of nothing but symbols', null, '***', '0123456789', 'agent-01234567.orvex-agent.yaml'],
    ['an empty quoted name', 'attachment; filename=""', '', 'id', 'agent-id.orvex-agent.yaml'],
  ])('%s', (_name, header, name, id, expected) => {
    expect(agentExportFileName(dispositionFileName(header), name, id)).toBe(expected);
  });
});

import { describe, expect, it } from 'vitest';
import { fieldError, firstStepWithError, type CaptureField } from './credentialPlaybook';
import { classifyStatus, deriveProvider } from '../api/mcpPlugins';

const token: CaptureField = {
  key: 'token',
  label: 'Token',
  required: true,
  pattern: '^ghp_',
  errorMessage: 'Starts with ghp_',
};
const optional: CaptureField = { key: 'channel', label: 'Channel', pattern: '^#' };
const broken: CaptureField = { key: 'x', label: 'X', pattern: '([' };

describe('credential field check', () => {
  it.each([
    [token, '', { key: 'packs.wizard.required', values: { label: 'Token' } }],
    [token, '   ', { key: 'packs.wizard.required', values: { label: 'Token' } }],
    [token, 'abc', { key: '', text: 'Starts with ghp_' }],
    [token, 'ghp_123', undefined],
    [optional, '', undefined],
    [optional, 'general', { key: 'packs.wizard.format', values: { label: 'Channel' } }],
    [broken, 'anything', undefined],
  ])('%o with %j', (field, value, expected) => {
    if (expected === undefined) expect(fieldError(field, value)).toBeUndefined();
    else expect(fieldError(field, value)).toMatchObject(expected);
  });

  it('finds the first sub-step holding a problem', () => {
    const steps = [
      { title: 'Read me' },
      { title: 'Channel', capture: { fields: [optional] } },
      { title: 'Token', capture: { fields: [token] } },
    ];
    expect(firstStepWithError(steps, {})).toBe(2);
    expect(firstStepWithError(steps, { channel: 'x' })).toBe(1);
    expect(firstStepWithError(steps, { token: 'ghp_1' })).toBe(-1);
  });
});

describe('plugin status and provider', () => {
  it.each([
    [{ pluginId: 'a', connected: false, failed: false }, 'needs-config'],
    [{ pluginId: 'a', connected: true, failed: true, needsConfig: false }, 'failed'],
    [{ pluginId: 'a', connected: true, needsConfig: true }, 'needs-config'],
    [{ pluginId: 'a', connected: true }, 'connected'],
  ])('%o is %s', (plugin, status) => {
    expect(classifyStatus(plugin)).toBe(status);
  });

  it.each([
    [{ pluginId: 'github.issues' }, 'github'],
    [{ pluginId: 'Slack-bot' }, 'slack'],
    [{ pluginId: '.hidden' }, '.hidden'],
    [{ pluginId: 'x.y', provider: 'Acme' }, 'Acme'],
  ])('%o comes from %s', (plugin, provider) => {
    expect(deriveProvider(plugin)).toBe(provider);
  });
});

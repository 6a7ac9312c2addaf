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
    [token, '', { kind: 'required', label: 'Token' }],
    [token, '   ', { kind: 'required', label: 'Token' }],
    [token, 'abc', { kind: 'format', label: 'Token', message: 'Starts with ghp_' }],
    [token, 'ghp_123', undefined],
    [optional, '', undefined],
    [optional, 'general', { kind: 'format', label: 'Channel' }],
    [broken, 'anything', undefined],
  ])('%o with %j', (field, value, expected) => {
    expect(fieldError(field, value)).toEqual(expected);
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

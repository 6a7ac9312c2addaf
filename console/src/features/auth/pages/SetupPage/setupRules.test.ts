// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  isSetupCompletedError,
  llmSettingsBody,
  passwordStrength,
  registrationFailure,
  validateAdmin,
} from './setupRules';

describe('passwordStrength', () => {
  it.each([
    ['', 'short'],
    ['Abc1234', 'short'],
    ['abcdefgh', 'weak'],
    ['abcdefg1', 'weak'],
    ['Abcdefgh', 'weak'],
    ['ABCDEFG1', 'strong'],
    ['Abcdefg1', 'strong'],
    ['Ärger-über-9', 'strong'],
    ['😀😀😀😀😀😀😀', 'short'],
  ])('%j is %s', (password, expected) => {
    expect(passwordStrength(password)).toBe(expected);
  });
});

describe('validateAdmin', () => {
  it.each([
    ['admin', 'password1', 'password1', null],
    ['', 'password1', 'password1', 'setup.admin.incomplete'],
    ['   ', 'password1', 'password1', 'setup.admin.incomplete'],
    ['admin', 'short', 'short', 'setup.admin.incomplete'],
    ['admin', 'password1', 'password2', 'setup.admin.mismatch'],
    ['admin', 'password1', '', 'setup.admin.mismatch'],
  ])('%j / %j / %j gives %s', (username, password, confirm, expected) => {
    expect(validateAdmin(username, password, confirm)?.key ?? null).toBe(expected);
  });
});

describe('registrationFailure', () => {
  it.each([
    ["the server's words are shown untranslated", 'database locked', '', 'database locked'],
    ['no words fall back to a translatable text', '', 'setup.admin.unexpected', 'Unexpected error'],
  ])('%s', (_name, text, key, shown) => {
    expect(registrationFailure(text)).toMatchObject({ key, text: shown });
  });
});

describe('isSetupCompletedError', () => {
  it.each([
    ['HTTP 409: An administrator already exists; ask them for an account', true],
    ['HTTP 401', true],
    ['Admin role required', true],
    ['authentication required', true],
    ['User Already Exists', true],
    ['HTTP 500: database locked', false],
    ['HTTP 4090', false],
    ['error 14010', false],
    ['reauthentication required', false],
    ['Request timed out after 15s — backend not responding', false],
    ['', false],
  ])('%j → %s', (message, expected) => {
    expect(isSetupCompletedError(message)).toBe(expected);
  });
});

describe('llmSettingsBody', () => {
  it('sends nothing when skipped', () => {
    expect(llmSettingsBody('skip', 'sk-1', 'model')).toBeNull();
  });

  it('trims the key and leaves a blank model out', () => {
    expect(llmSettingsBody('anthropic', '  sk-ant-1 \n', '  ')).toEqual({
      provider: 'anthropic',
      apiKey: 'sk-ant-1',
    });
  });

  it('sends a given model', () => {
    expect(llmSettingsBody('ollama', 'ollama', ' llama3.2 ')).toEqual({
      provider: 'ollama',
      apiKey: 'ollama',
      model: 'llama3.2',
    });
  });
});

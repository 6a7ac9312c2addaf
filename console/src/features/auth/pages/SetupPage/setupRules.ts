import { message, verbatim, type Message } from '../../../../lib/message';

export type PasswordStrength = 'short' | 'weak' | 'strong';

export const MIN_PASSWORD_LENGTH = 8;

export function passwordStrength(password: string): PasswordStrength {
  if ([...password].length < MIN_PASSWORD_LENGTH) return 'short';
  if (!/\p{Lu}/u.test(password) || !/\p{Nd}/u.test(password)) return 'weak';
  return 'strong';
}

export const ADMIN_ERRORS = {
  incomplete: message('setup.admin.incomplete', 'Username + 8-char password required'),
  mismatch: message('setup.admin.mismatch', "Passwords don't match"),
  refused: message('setup.admin.refused', 'Could not create admin — try again'),
  unexpected: message('setup.admin.unexpected', 'Unexpected error'),
} satisfies Record<string, Message>;

export function validateAdmin(
  username: string,
  password: string,
  confirmPassword: string,
): Message | null {
  if (username.trim() === '' || [...password].length < MIN_PASSWORD_LENGTH)
    return ADMIN_ERRORS.incomplete;
  if (password !== confirmPassword) return ADMIN_ERRORS.mismatch;
  return null;
}

// What the server says when an administrator exists already, or when it no longer lets an
// anonymous visitor register: either way the set-up was done before.
const COMPLETED_PATTERN =
  /(?<![\p{L}\p{N}_])(?:401|409|already exists|admin role required|authentication required)(?![\p{L}\p{N}_])/iu;

export function isSetupCompletedError(message: string): boolean {
  return COMPLETED_PATTERN.test(message);
}

/** The server's own words when it refused the administrator, untranslated. */
export function registrationFailure(text: string): Message {
  return text === '' ? ADMIN_ERRORS.unexpected : verbatim(text);
}

export type ProviderId = 'anthropic' | 'openai' | 'ollama' | 'skip';

export interface ProviderChoice {
  id: ProviderId;
  labelKey: string;
  label: string;
  keyPlaceholder: string;
  modelPlaceholder: string;
}

export const PROVIDERS: readonly ProviderChoice[] = [
  {
    id: 'anthropic',
    labelKey: 'setup.ai.provider.anthropic',
    label: 'Anthropic (Claude)',
    keyPlaceholder: 'sk-ant-…',
    modelPlaceholder: 'claude-3-5-haiku-20241022',
  },
  {
    id: 'openai',
    labelKey: 'setup.ai.provider.openai',
    label: 'OpenAI (GPT-4o…)',
    keyPlaceholder: 'sk-…',
    modelPlaceholder: 'gpt-4o-mini',
  },
  {
    id: 'ollama',
    labelKey: 'setup.ai.provider.ollama',
    label: 'Ollama (local models)',
    keyPlaceholder: 'ollama',
    modelPlaceholder: 'llama3.2',
  },
  {
    id: 'skip',
    labelKey: 'setup.ai.provider.skip',
    label: 'Skip for now',
    keyPlaceholder: '',
    modelPlaceholder: '',
  },
];

export interface LlmSettingsBody {
  provider: Exclude<ProviderId, 'skip'>;
  apiKey: string;
  model?: string;
}

/** The provider settings to post, or null when the step is skipped. */
export function llmSettingsBody(
  provider: ProviderId,
  apiKey: string,
  model: string,
): LlmSettingsBody | null {
  if (provider === 'skip') return null;
  const body: LlmSettingsBody = { provider, apiKey: apiKey.trim() };
  if (model.trim() !== '') body.model = model.trim();
  return body;
}

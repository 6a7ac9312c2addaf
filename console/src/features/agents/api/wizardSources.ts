import { useQuery, type UseQueryResult } from '@tanstack/react-query';
import { apiGet } from '../../../lib/http/client';
import { readKnownTopics, type KnownTopic } from '../model/agentTopics';
import { agentKeys, agentPaths } from './agents';

// What the agent wizard reads when it opens. Each read fails quietly into an empty answer.

export interface WizardSettings {
  advancedConfiguration: boolean;
  llmProvider: string;
  llmModel: string;
}

export interface PvscSubDomain {
  key: string;
  displayName: string;
}

export interface PvscDomain {
  key: string;
  displayName: string;
  pvscRole: string;
  subDomains: PvscSubDomain[];
}

export const wizardPaths = {
  settings: (): string => '/orvex/settings',
  ollamaModels: (): string => '/orvex/ollama/models',
  pvscDomains: (): string => '/orvex/pvsc/domains',
};

export const wizardKeys = {
  settings: () => [...agentKeys.all, 'wizard', 'settings'] as const,
  topics: () => [...agentKeys.all, 'wizard', 'topics'] as const,
  ollamaModels: () => [...agentKeys.all, 'wizard', 'ollama-models'] as const,
  pvscDomains: () => [...agentKeys.all, 'wizard', 'pvsc-domains'] as const,
};

function obj(value: unknown): Record<string, unknown> {
  return value !== null && typeof value === 'object' && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : {};
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

export function readWizardSettings(answer: unknown): WizardSettings {
  const root = obj(answer);
  const general = obj(root.general);
  const llm = obj(root.llm);
  return {
    advancedConfiguration: general.advancedConfiguration === true,
    llmProvider: text(llm.provider),
    llmModel: text(llm.model),
  };
}

export function readInstalledModels(answer: unknown): string[] {
  const list = obj(answer).installed;
  if (!Array.isArray(list)) return [];
  return list.map((entry) => text(obj(entry).name)).filter((name) => name !== '');
}

/** Sub-domains arrive as a list or as a map keyed by sub-domain. */
function readSubDomains(value: unknown): PvscSubDomain[] {
  const entries = Array.isArray(value) ? value : Object.values(obj(value));
  return entries
    .map((entry) => {
      const sub = obj(entry);
      const key = text(sub.key);
      return { key, displayName: text(sub.displayName) || key };
    })
    .filter((sub) => sub.key !== '');
}

/** The domains an agent may join: every one whose role is not "excluded". */
export function readPvscDomains(answer: unknown): PvscDomain[] {
  const list = obj(answer).domains;
  if (!Array.isArray(list)) return [];
  return list
    .map((entry) => {
      const domain = obj(entry);
      const key = text(domain.key);
      return {
        key,
        displayName: text(domain.displayName) || key,
        pvscRole: text(domain.pvscRole).toLowerCase(),
        subDomains: readSubDomains(domain.subDomains),
      };
    })
    .filter((domain) => domain.key !== '' && domain.pvscRole !== 'excluded');
}

async function quietly<T>(read: () => Promise<unknown>, parse: (a: unknown) => T): Promise<T> {
  try {
    return parse(await read());
  } catch {
    return parse(null);
  }
}

const once = { staleTime: 0, refetchOnMount: 'always' as const };

export function useWizardSettings(enabled: boolean): UseQueryResult<WizardSettings> {
  return useQuery({
    queryKey: wizardKeys.settings(),
    queryFn: ({ signal }) =>
      quietly(() => apiGet(wizardPaths.settings(), signal), readWizardSettings),
    enabled,
    ...once,
  });
}

export function useKnownTopics(enabled: boolean): UseQueryResult<KnownTopic[]> {
  return useQuery({
    queryKey: wizardKeys.topics(),
    queryFn: ({ signal }) => quietly(() => apiGet(agentPaths.events(), signal), readKnownTopics),
    enabled,
    ...once,
  });
}

export function useInstalledModels(enabled: boolean): UseQueryResult<string[]> {
  return useQuery({
    queryKey: wizardKeys.ollamaModels(),
    queryFn: ({ signal }) =>
      quietly(() => apiGet(wizardPaths.ollamaModels(), signal), readInstalledModels),
    enabled,
    ...once,
  });
}

export function usePvscDomains(enabled: boolean): UseQueryResult<PvscDomain[]> {
  return useQuery({
    queryKey: wizardKeys.pvscDomains(),
    queryFn: ({ signal }) =>
      quietly(() => apiGet(wizardPaths.pvscDomains(), signal), readPvscDomains),
    enabled,
    ...once,
  });
}

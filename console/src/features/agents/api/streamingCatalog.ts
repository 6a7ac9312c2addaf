import { useQuery, type UseQueryResult } from '@tanstack/react-query';
import { apiGet } from '../../../lib/http/client';

// The uploaded ML models and WASM modules the streaming form offers in its selects.
// A failed read leaves the form with free text inputs, so these queries do not retry. Their keys
// sit outside the agents keys: saving an agent has no reason to reload the uploads.

export interface MlModelChoice {
  name: string;
  inputFields: string[];
  outputField?: string;
}

export const streamingCatalogKeys = {
  mlModels: () => ['streaming-catalog', 'ml-models'] as const,
  wasmModules: () => ['streaming-catalog', 'wasm-modules'] as const,
};

function entries(answer: unknown, key: string): Record<string, unknown>[] {
  const list = (answer as Record<string, unknown> | null)?.[key];
  if (!Array.isArray(list)) return [];
  return list.filter(
    (item): item is Record<string, unknown> => item !== null && typeof item === 'object',
  );
}

function schemaKeys(schema: unknown): string[] {
  return schema !== null && typeof schema === 'object' && !Array.isArray(schema)
    ? Object.keys(schema)
    : [];
}

/** Named models with the keys of their input schema and the first key of their output schema. */
export function readMlModels(answer: unknown): MlModelChoice[] {
  return entries(answer, 'models')
    .filter((model) => typeof model.name === 'string' && model.name !== '')
    .map((model) => {
      const choice: MlModelChoice = {
        name: model.name as string,
        inputFields: schemaKeys(model.inputSchema),
      };
      const output = schemaKeys(model.outputSchema)[0];
      if (output) choice.outputField = output;
      return choice;
    });
}

export function readWasmModules(answer: unknown): string[] {
  return entries(answer, 'modules')
    .map((module) => module.name)
    .filter((name): name is string => typeof name === 'string' && name !== '');
}

export function useMlModelsQuery(): UseQueryResult<MlModelChoice[]> {
  return useQuery({
    queryKey: streamingCatalogKeys.mlModels(),
    queryFn: async ({ signal }) => readMlModels(await apiGet('/orvex/ml-models', signal)),
    retry: false,
  });
}

export function useWasmModulesQuery(): UseQueryResult<string[]> {
  return useQuery({
    queryKey: streamingCatalogKeys.wasmModules(),
    queryFn: async ({ signal }) => readWasmModules(await apiGet('/orvex/wasm-modules', signal)),
    retry: false,
  });
}

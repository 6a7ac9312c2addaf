import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import { connectorKeys, fetchConnectorCatalog } from '../api/connectors';
import {
  builtinCatalog,
  catalogErrorText,
  mergeCatalog,
  type CatalogEntry,
} from '../model/connectorCatalog';

export interface ConnectorCatalogState {
  loading: boolean;
  sources: CatalogEntry[];
  sinks: CatalogEntry[];
  /** True when the server's list could not be read and the built-in one is shown. */
  usingStaticFallback: boolean;
  error: string | null;
  reload: () => void;
}

/** The server's connector catalogue, or the built-in one when it cannot be read. */
export function useConnectorCatalog(): ConnectorCatalogState {
  const query = useQuery({
    queryKey: connectorKeys.all,
    queryFn: async ({ signal }) => mergeCatalog(await fetchConnectorCatalog(signal)),
  });
  const client = useQueryClient();
  // A reload during a slow read starts over; the slow answer is dropped.
  const reload = useCallback((): void => {
    void client
      .cancelQueries({ queryKey: connectorKeys.all })
      .then(() => client.refetchQueries({ queryKey: connectorKeys.all }));
  }, [client]);
  const loading = query.isFetching;
  if (query.isPending && !query.isError)
    return {
      loading: true,
      sources: [],
      sinks: [],
      usingStaticFallback: false,
      error: null,
      reload,
    };
  if (query.isError) {
    const builtin = builtinCatalog();
    return {
      loading,
      ...builtin,
      usingStaticFallback: true,
      error: catalogErrorText(query.error),
      reload,
    };
  }
  return { loading, ...query.data, usingStaticFallback: false, error: null, reload };
}

import { useCallback, useEffect, useRef, useState } from 'react';
import { apiGet } from '../../../lib/http/client';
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

type Loaded = Omit<ConnectorCatalogState, 'reload'>;

const initial: Loaded = {
  loading: true,
  sources: [],
  sinks: [],
  usingStaticFallback: false,
  error: null,
};

/** The server's connector catalogue, or the built-in one when it cannot be read. */
export function useConnectorCatalog(): ConnectorCatalogState {
  const [state, setState] = useState<Loaded>(initial);
  const current = useRef<AbortController | null>(null);

  // Starts a load; only the newest one may write its result.
  const load = useCallback((): void => {
    current.current?.abort();
    const controller = new AbortController();
    current.current = controller;
    apiGet('/orvex/connectors', controller.signal)
      .then((answer) => {
        if (controller.signal.aborted) return;
        const catalog = mergeCatalog(answer);
        setState({ loading: false, ...catalog, usingStaticFallback: false, error: null });
      })
      .catch((error: unknown) => {
        if (controller.signal.aborted) return;
        setState({
          loading: false,
          ...builtinCatalog(),
          usingStaticFallback: true,
          error: catalogErrorText(error),
        });
      });
  }, []);

  const reload = useCallback((): void => {
    setState((s) => ({ ...s, loading: true }));
    load();
  }, [load]);

  useEffect(() => {
    load();
    return () => current.current?.abort();
  }, [load]);

  return { ...state, reload };
}

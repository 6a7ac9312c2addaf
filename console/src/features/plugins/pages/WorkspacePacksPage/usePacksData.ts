import { useCallback, useEffect, useState } from 'react';
import {
  isNotFound,
  listCustomPacks,
  listPackCatalog,
  listWorkspacePacks,
  type Pack,
  type WorkspacePackState,
} from '../../api/workspacePacks';

export interface PacksData {
  state: WorkspacePackState;
  catalog: Pack[];
  custom: Pack[];
  loading: boolean;
  disabled: boolean;
  error: string | null;
  reload: () => void;
}

/** Workspace state, catalog and custom packs together; the last two fall back to empty. */
export function usePacksData(): PacksData {
  const [state, setState] = useState<WorkspacePackState>({ active: [], history: [] });
  const [catalog, setCatalog] = useState<Pack[]>([]);
  const [custom, setCustom] = useState<Pack[]>([]);
  const [loading, setLoading] = useState(true);
  const [disabled, setDisabled] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [round, setRound] = useState(0);
  useEffect(() => {
    let alive = true;
    Promise.all([
      listWorkspacePacks(),
      listPackCatalog().catch(() => []),
      listCustomPacks().catch(() => []),
    ])
      .then(([ws, cat, own]) => {
        if (!alive) return;
        setState(ws);
        setCatalog(cat);
        setCustom(own);
        setError(null);
        setDisabled(false);
      })
      .catch((e: unknown) => {
        if (!alive) return;
        if (isNotFound(e)) setDisabled(true);
        else setError(e instanceof Error ? e.message : String(e));
      })
      .finally(() => alive && setLoading(false));
    return () => {
      alive = false;
    };
  }, [round]);
  const reload = useCallback(() => setRound((r) => r + 1), []);
  return { state, catalog, custom, loading, disabled, error, reload };
}

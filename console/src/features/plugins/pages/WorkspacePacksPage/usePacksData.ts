import { isNotFound, type Pack, type WorkspacePackState } from '../../api/workspacePacks';
import {
  useCustomPacksQuery,
  usePackCatalogQuery,
  useReloadPlugins,
  useWorkspacePacksQuery,
} from '../../api/pluginQueries';

export interface PacksData {
  state: WorkspacePackState;
  catalog: Pack[];
  custom: Pack[];
  loading: boolean;
  disabled: boolean;
  error: string | null;
  reload: () => void;
}

const NO_PACKS: WorkspacePackState = { active: [], history: [] };

/** Workspace state, catalog and custom packs together; the last two fall back to empty. */
export function usePacksData(): PacksData {
  const workspace = useWorkspacePacksQuery();
  const catalog = usePackCatalogQuery();
  const custom = useCustomPacksQuery();
  const reload = useReloadPlugins();
  const failure = workspace.error;
  // A server without the pack feature answers 404: the page says packs are off.
  const disabled = failure !== null && isNotFound(failure);
  return {
    state: workspace.data ?? NO_PACKS,
    catalog: catalog.data ?? [],
    custom: custom.data ?? [],
    loading: workspace.isPending || catalog.isPending || custom.isPending,
    disabled,
    error: failure !== null && !disabled ? failure.message : null,
    reload,
  };
}

import { useCallback, useMemo } from 'react';
import { useSearchParams } from 'react-router';
import { readListView, writeListView, type AgentListView } from '../../model/agentListView';

/** The list's filters, order and page, read from and written to the address. */
export function useListView(): {
  view: AgentListView;
  update: (change: Partial<AgentListView>) => void;
  reset: () => void;
} {
  const [params, setParams] = useSearchParams();
  const view = useMemo(() => readListView(params), [params]);
  const update = useCallback(
    (change: Partial<AgentListView>) =>
      setParams((current) => writeListView(current, { ...readListView(current), ...change }), {
        replace: true,
      }),
    [setParams],
  );
  const reset = useCallback(
    () => update({ search: '', engine: 'all', status: 'all', page: 1 }),
    [update],
  );
  return { view, update, reset };
}

import { useCallback, useMemo, useState } from 'react';
import type { Agent } from '../../model/agentRecord';
import {
  headerCheck,
  keepPresent,
  toggleAll,
  toggleOne,
  type HeaderCheck,
} from '../../model/agentSelection';

export interface Selection {
  selected: ReadonlySet<string>;
  header: HeaderCheck;
  toggle: (id: string) => void;
  toggleAll: () => void;
  clear: () => void;
}

/** Selected rows; ids of agents that left the list drop out. `rowIds` are the filtered rows. */
export function useSelection(agents: readonly Agent[], rowIds: readonly string[]): Selection {
  const [chosen, setChosen] = useState<ReadonlySet<string>>(() => new Set());
  const selected = useMemo(() => keepPresent(chosen, agents), [chosen, agents]);
  const toggle = useCallback(
    (id: string) => setChosen((current) => toggleOne(keepPresent(current, agents), id)),
    [agents],
  );
  const all = useCallback(
    () => setChosen((current) => toggleAll(keepPresent(current, agents), rowIds)),
    [agents, rowIds],
  );
  const clear = useCallback(() => setChosen(new Set()), []);
  return { selected, header: headerCheck(selected, rowIds), toggle, toggleAll: all, clear };
}

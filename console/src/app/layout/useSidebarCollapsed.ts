import { useCallback, useState } from 'react';
import { readStorage, writeStorage } from '../../lib/storage';

const COLLAPSED_KEY = 'orvex.sidebar.collapsed';

export function useSidebarCollapsed(): [boolean, () => void] {
  const [collapsed, setCollapsed] = useState(() => readStorage(COLLAPSED_KEY) === '1');
  const toggle = useCallback(() => {
    setCollapsed((previous) => {
      writeStorage(COLLAPSED_KEY, previous ? '0' : '1');
      return !previous;
    });
  }, []);
  return [collapsed, toggle];
}

import { useCallback, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { showToast } from '../../../../shared/toast/useToastStore';
import {
  activatePack,
  deactivatePack,
  deleteCustomPack,
  type Pack,
} from '../../api/workspacePacks';

export interface PackOps {
  busy: boolean;
  add: (pack: Pack) => void;
  remove: (pack: Pack) => void;
  remove_custom: (pack: Pack) => void;
}

/** Add, remove and delete, one at a time; each reloads the page's data when done. */
export function usePackOps(reload: () => void): PackOps {
  const { t } = useTranslation();
  const [busy, setBusy] = useState(false);
  const running = useRef(false);
  const once = useCallback(
    (work: () => Promise<unknown>, success: string): void => {
      if (running.current) return;
      running.current = true;
      setBusy(true);
      work()
        .then(() => showToast(success, 'success'))
        .catch((e: unknown) => showToast(e instanceof Error ? e.message : String(e), 'error'))
        .finally(() => {
          running.current = false;
          setBusy(false);
          reload();
        });
    },
    [reload],
  );
  const add = (pack: Pack): void =>
    once(
      () => activatePack(pack.id),
      t('packs.added', "Added '{{name}}' to your workspace", { name: pack.name }),
    );
  const remove = (pack: Pack): void =>
    once(
      () => deactivatePack(pack.id),
      t('packs.removed', "Removed '{{name}}' — plugins are still installed", { name: pack.name }),
    );
  const remove_custom = (pack: Pack): void => {
    const question = t(
      'packs.deleteConfirm',
      "Delete custom pack '{{name}}'? Pipelines won't be affected.",
      { name: pack.name },
    );
    if (!window.confirm(question)) return;
    once(
      () => deleteCustomPack(pack.id),
      t('packs.deleted', "Deleted '{{name}}'", { name: pack.name }),
    );
  };
  return { busy, add, remove, remove_custom };
}

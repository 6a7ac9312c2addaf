import { useCallback, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { showToast } from '../../../../shared/toast/useToastStore';
import { installPack, type Pack, type PackInstallResult } from '../../api/workspacePacks';

export interface PackInstall {
  results: Record<string, PackInstallResult>;
  busy: boolean;
  /** Installs (or re-checks) the pack; `announce` shows the outcome toast. */
  run: (pack: Pack, announce: boolean) => Promise<PackInstallResult | undefined>;
}

export function usePackInstall(): PackInstall {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [results, setResults] = useState<Record<string, PackInstallResult>>({});
  const [busy, setBusy] = useState(false);
  const running = useRef(false);
  const announce = useCallback(
    (pack: Pack, r: PackInstallResult): void => {
      const go = (label: string, to: string) => ({ label, onClick: () => void navigate(to) });
      const name = pack.name;
      if (r.failedCount > 0)
        showToast(
          t('packs.install.failed', "'{{name}}': {{failed}} plugin(s) couldn't install", {
            name,
            failed: r.failedCount,
          }),
          'error',
          {
            action: go(
              t('packs.install.seeErrors', 'See errors'),
              '/settings/mcp-plugins?filter=failed#installed',
            ),
          },
        );
      else if (r.needsConfigCount > 0)
        showToast(
          t(
            'packs.install.needs',
            "'{{name}}': {{installed}} installed, {{needs}} need credentials",
            {
              name,
              installed: r.installedCount,
              needs: r.needsConfigCount,
            },
          ),
          'info',
          {
            action: go(
              t('packs.install.configureNow', 'Configure now'),
              '/settings/mcp-plugins?filter=needs-config#installed',
            ),
          },
        );
      else
        showToast(
          t('packs.install.ready', 'Pack installed: {{count}} plugins ready', {
            count: r.installedCount,
          }),
          'success',
          {
            action: go(t('packs.install.viewAll', 'View all'), '/settings/mcp-plugins#installed'),
          },
        );
    },
    [navigate, t],
  );
  const run = useCallback(
    async (pack: Pack, shouldAnnounce: boolean): Promise<PackInstallResult | undefined> => {
      if (running.current) return undefined;
      running.current = true;
      setBusy(true);
      try {
        const r = await installPack(pack.id);
        setResults((all) => ({ ...all, [pack.id]: r }));
        if (shouldAnnounce) announce(pack, r);
        return r;
      } catch (e) {
        showToast(e instanceof Error ? e.message : String(e), 'error');
        return undefined;
      } finally {
        running.current = false;
        setBusy(false);
      }
    },
    [announce],
  );
  return { results, busy, run };
}

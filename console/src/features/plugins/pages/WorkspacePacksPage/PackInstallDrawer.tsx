import { useEffect, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, useNavigate } from 'react-router';
import { CheckCircle2, CircleAlert, KeyRound } from 'lucide-react';
import { credentialsPath } from '../../api/mcpPlugins';
import { safeExternalHref } from '../../../../lib/externalHref';
import { Drawer } from '../../../../shared/ui/Drawer';
import {
  installRows,
  type InstallRow,
  type Pack,
  type PackInstallResult,
} from '../../api/workspacePacks';

interface Props {
  pack: Pack;
  result: PackInstallResult | undefined;
  onRefresh: () => void;
  onConfigure: () => void;
  onClose: () => void;
}

function Row({
  row,
  pack,
  onRefresh,
}: {
  row: InstallRow;
  pack: Pack;
  onRefresh: () => void;
}): ReactElement {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [showError, setShowError] = useState(false);
  const docs = safeExternalHref(row.credentialDocsUrl);
  const button = 'rounded border border-slate-700 px-2 py-0.5 text-xs';
  const Icon =
    row.status === 'connected' ? CheckCircle2 : row.status === 'failed' ? CircleAlert : KeyRound;
  const text =
    row.status === 'connected'
      ? t('packs.row.connected', 'Ready to use')
      : row.status === 'failed'
        ? t('packs.row.failed', 'Install failed')
        : t('packs.row.needs', 'Installed — needs credentials');
  return (
    <li
      className="space-y-1 border-b border-slate-800 py-2"
      data-testid={`drawer-row-${row.pluginId}`}
    >
      <div className="flex items-center gap-2">
        <Icon size={16} />
        <span className="font-medium">{row.displayName}</span>
        {row.role && <span className="text-xs text-slate-400">{row.role}</span>}
        {row.required && (
          <span className="text-xs text-amber-300">{t('packs.required', 'required')}</span>
        )}
        <span className="ml-auto text-xs" data-testid="drawer-row-status">
          {text}
        </span>
      </div>
      <div className="flex gap-2 pl-6">
        {row.status === 'connected' && (
          <button type="button" className={button} onClick={onRefresh}>
            {t('packs.row.test', 'Test connection')}
          </button>
        )}
        {row.status === 'needs-config' && (
          <button
            type="button"
            className={button}
            onClick={() =>
              void navigate(
                credentialsPath(row.pluginId, `/pipelines/workspace?openDrawer=${pack.id}`),
              )
            }
          >
            {t('packs.row.configure', 'Configure')}
          </button>
        )}
        {row.status === 'failed' && (
          <>
            <button type="button" className={button} onClick={onRefresh}>
              {t('packs.row.retry', 'Retry install')}
            </button>
            <button type="button" className={button} onClick={() => setShowError(!showError)}>
              {showError
                ? t('packs.row.hideError', 'Hide error')
                : t('packs.row.viewError', 'View error')}
            </button>
          </>
        )}
        {docs && row.status !== 'connected' && (
          <a
            href={docs}
            target="_blank"
            rel="noreferrer"
            className="text-xs text-sky-400 underline"
          >
            {t('packs.docs', 'docs')}
          </a>
        )}
      </div>
      {showError && row.error && <p className="pl-6 text-xs text-rose-300">{row.error}</p>}
    </li>
  );
}

export function PackInstallDrawer({
  pack,
  result,
  onRefresh,
  onConfigure,
  onClose,
}: Props): ReactElement {
  const { t } = useTranslation();
  const rows = installRows(pack, result);
  const count = (s: string) => rows.filter((r) => r.status === s).length;
  useEffect(() => {
    window.addEventListener('focus', onRefresh);
    return () => window.removeEventListener('focus', onRefresh);
  }, [onRefresh]);
  const button = 'rounded border border-slate-700 px-3 py-1 text-sm';
  return (
    <Drawer title={pack.name} side="right" onClose={onClose}>
      <div className="my-2 flex gap-4 text-xs">
        <span>
          {t('packs.drawer.connected', 'Connected')}: {count('connected')}
        </span>
        <span>
          {t('packs.drawer.needs', 'Needs credentials')}: {count('needs-config')}
        </span>
        <span>
          {t('packs.drawer.failed', 'Failed')}: {count('failed')}
        </span>
      </div>
      <ul>
        {rows.map((row) => (
          <Row key={row.pluginId} row={row} pack={pack} onRefresh={onRefresh} />
        ))}
      </ul>
      <p className="my-2 text-sm" data-testid="drawer-summary">
        {t('packs.drawer.summary', '{{connected}} of {{total}} plugins connected', {
          connected: count('connected'),
          total: rows.length,
        })}
      </p>
      <div className="flex flex-wrap gap-2">
        <button type="button" className={button} onClick={onRefresh}>
          {t('packs.drawer.refresh', 'Refresh')}
        </button>
        <Link
          className={button}
          to={`/settings/mcp-plugins?filter=installed&pack=${encodeURIComponent(pack.id)}`}
        >
          {t('packs.drawer.goToPlugins', 'Go to MCP Plugins')}
        </Link>
        {count('needs-config') > 0 && (
          <button type="button" className={button} onClick={onConfigure}>
            {t('packs.drawer.configureRemaining', 'Configure remaining plugins ({{count}})', {
              count: count('needs-config'),
            })}
          </button>
        )}
        <button type="button" className={button} onClick={onClose}>
          {t('common.close', 'Close')}
        </button>
      </div>
    </Drawer>
  );
}

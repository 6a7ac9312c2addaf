import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { safeExternalHref } from '../../../../lib/externalHref';
import type { Pack, PackInstallResult } from '../../api/workspacePacks';

interface Props {
  pack: Pack;
  reasons: string[];
  active: boolean;
  result: PackInstallResult | undefined;
  busy: boolean;
  onAdd: () => void;
  /** Left out where the user may not install. */
  onInstall?: () => void;
  onEdit?: () => void;
  onDelete?: () => void;
}

const button = 'rounded border border-slate-700 px-2 py-1 text-xs disabled:opacity-50';

export function PackCard(props: Props): ReactElement {
  const { pack, result } = props;
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const plugins = pack.plugins ?? [];
  const required = plugins.filter((p) => p.required).length;
  return (
    <article
      className="space-y-2 rounded border border-slate-800 p-3"
      data-testid={`pack-card-${pack.id}`}
      aria-label={pack.name}
    >
      <div className="flex items-center gap-2">
        <h3 className="font-semibold">{pack.name}</h3>
        {pack.custom && (
          <span className="rounded bg-violet-900/60 px-1.5 text-xs">
            {t('packs.custom', 'Custom')}
          </span>
        )}
      </div>
      {pack.description && <p className="text-sm text-slate-400">{pack.description}</p>}
      {(pack.industries ?? []).length > 0 && (
        <p className="text-xs text-slate-400">{(pack.industries ?? []).join(' · ')}</p>
      )}
      {props.reasons.map((reason) => (
        <p key={reason} className="text-xs text-sky-300">
          {reason}
        </p>
      ))}
      <button
        type="button"
        className="text-xs underline"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        {t('packs.pluginCount', '{{count}} plugin(s)', { count: plugins.length })}
        {required > 0 &&
          ` (${t('packs.requiredCount', '{{count}} required', { count: required })})`}
      </button>
      {open && (
        <ul className="space-y-1 text-xs">
          {plugins.map((p) => {
            const docs = safeExternalHref(p.credentialDocsUrl);
            return (
              <li key={p.pluginId}>
                {p.displayName || p.pluginId}
                {p.role && <span className="text-slate-400"> — {p.role}</span>}
                {p.required && (
                  <span className="text-amber-300"> {t('packs.required', 'required')}</span>
                )}
                {docs && (
                  <a
                    href={docs}
                    target="_blank"
                    rel="noreferrer"
                    className="ml-1 text-sky-400 underline"
                  >
                    {t('packs.docs', 'docs')}
                  </a>
                )}
              </li>
            );
          })}
        </ul>
      )}
      {result && (
        <p className="text-xs text-slate-400" data-testid="pack-result">
          {t('packs.result.installed', '{{count}} installed', { count: result.installedCount })} ·{' '}
          {t('packs.result.needs', '{{count}} need credentials', {
            count: result.needsConfigCount,
          })}{' '}
          · {t('packs.result.failed', '{{count}} failed', { count: result.failedCount })}
        </p>
      )}
      <div className="flex flex-wrap gap-2">
        {props.active ? (
          <span className="text-xs text-emerald-300">
            {t('packs.inWorkspace', 'In workspace ✓')}
          </span>
        ) : (
          <button type="button" className={button} disabled={props.busy} onClick={props.onAdd}>
            {t('packs.add', 'Add to workspace')}
          </button>
        )}
        {plugins.length > 0 && props.onInstall && (
          <button type="button" className={button} disabled={props.busy} onClick={props.onInstall}>
            {t('packs.installAll', 'Install all')}
          </button>
        )}
        {props.onEdit && (
          <button type="button" className={button} onClick={props.onEdit}>
            {t('packs.edit', 'Edit')}
          </button>
        )}
        {props.onDelete && (
          <button
            type="button"
            className={`${button} text-rose-300`}
            disabled={props.busy}
            onClick={props.onDelete}
          >
            {t('packs.delete', 'Delete')}
          </button>
        )}
      </div>
    </article>
  );
}

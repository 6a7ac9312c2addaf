import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { safeExternalHref } from '../../../../lib/externalHref';
import type { UpdateCheck } from '../../api/updates';

export function VersionBlock({ check }: { check: UpdateCheck }): ReactElement {
  const { t } = useTranslation();
  const releaseHref = safeExternalHref(check.releaseUrl);
  const checkedAt = Date.parse(check.checkedAt);
  return (
    <dl className="grid grid-cols-[auto_1fr] gap-x-6 gap-y-1 text-sm">
      <dt className="text-slate-400">{t('updates.current', 'Current version')}</dt>
      <dd>{check.currentVersion || '—'}</dd>
      <dt className="text-slate-400">{t('updates.latest', 'Latest version')}</dt>
      <dd>
        {check.latestVersion || '—'}
        {check.updateAvailable ? (
          <span className="ml-2 text-emerald-400">{t('updates.newer', '(newer)')}</span>
        ) : null}
      </dd>
      <dt className="text-slate-400">{t('updates.checkedAt', 'Checked')}</dt>
      <dd>{Number.isNaN(checkedAt) ? '—' : new Date(checkedAt).toLocaleString()}</dd>
      {releaseHref !== undefined ? (
        <dd className="col-span-2">
          <a
            href={releaseHref}
            target="_blank"
            rel="noopener noreferrer"
            className="text-sky-400 underline hover:text-sky-300"
          >
            {t('updates.releaseNotes', 'Open release notes on GitHub')}
          </a>
        </dd>
      ) : null}
    </dl>
  );
}

import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Modal } from '../../../shared/ui/Modal';
import { formatReleaseDate, releaseHistory, type Release } from './releaseHistory';

function ChangeList({
  title,
  items,
}: {
  title: string;
  items: string[] | undefined;
}): ReactElement | null {
  if (!items || items.length === 0) return null;
  return (
    <div className="mt-2">
      <h4 className="text-xs font-semibold uppercase tracking-wide text-slate-400">{title}</h4>
      <ul className="mt-1 list-disc space-y-0.5 pl-5 text-sm text-slate-300">
        {items.map((item) => (
          <li key={item}>{item}</li>
        ))}
      </ul>
    </div>
  );
}

export function ReleaseNotesDialog({
  onClose,
  releases = releaseHistory,
}: {
  onClose: () => void;
  releases?: readonly Release[];
}): ReactElement {
  const { t } = useTranslation();
  return (
    <Modal
      title={t('releaseNotes.title', 'Release notes')}
      onClose={onClose}
      scrollKey={releases}
      wide
    >
      <p className="text-sm text-slate-400">
        {t('releaseNotes.subtitle', "What's new in Kestravane Orvex")}
      </p>
      {releases.length === 0 ? (
        <p className="mt-4 text-sm text-slate-400">
          {t('releaseNotes.empty', 'No release notes yet.')}
        </p>
      ) : (
        releases.map((release) => (
          <article key={release.version} className="mt-5 border-t border-slate-800 pt-4">
            <h3 className="font-semibold text-white">
              v{release.version}{' '}
              <span className="ml-2 text-xs font-normal text-slate-400">
                {formatReleaseDate(release.date)}
              </span>
            </h3>
            <p className="mt-1 text-sm text-slate-300">{release.summary}</p>
            <ChangeList title={t('releaseNotes.added', 'Added')} items={release.added} />
            <ChangeList title={t('releaseNotes.improved', 'Improved')} items={release.improved} />
            <ChangeList title={t('releaseNotes.fixed', 'Fixed')} items={release.fixed} />
            <ChangeList
              title={t('releaseNotes.behind', 'Behind the scenes')}
              items={release.behind}
            />
          </article>
        ))
      )}
      <div className="mt-6 flex justify-end">
        <button
          type="button"
          onClick={onClose}
          className="rounded-md bg-slate-800 px-3 py-1.5 text-sm text-slate-200 hover:bg-slate-700"
        >
          {t('common.close', 'Close')}
        </button>
      </div>
    </Modal>
  );
}

import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { ConfirmDialog } from '../../../../shared/ui/ConfirmDialog';
import { CopyButton } from '../../../../shared/ui/CopyButton';
import { useRestoreRevision, useRevisionsQuery } from '../../api/agentDetail';
import type { Revision } from '../../model/agentDetailRecords';
import { Section } from './Section';
import { useRelativeText } from './timeText';

function indented(config: string): string {
  try {
    return JSON.stringify(JSON.parse(config), null, 2);
  } catch {
    return config;
  }
}

interface RowProps {
  revision: Revision;
  current: boolean;
  onRestore: () => void;
}

function RevisionRow({ revision, current, onRestore }: RowProps): ReactElement {
  const { t } = useTranslation();
  const relative = useRelativeText(0);
  const [open, setOpen] = useState(false);
  const config = indented(revision.config);
  return (
    <li
      className="rounded-md border border-slate-800 p-2 text-sm"
      data-testid={`revision-${revision.revision}`}
    >
      <div className="flex flex-wrap items-center gap-2">
        <button
          type="button"
          aria-expanded={open}
          onClick={() => setOpen(!open)}
          className="font-mono text-slate-200 hover:underline"
        >
          #{revision.revision}
        </button>
        {current ? (
          <span className="rounded bg-emerald-500/15 px-1.5 text-xs font-semibold text-emerald-300">
            {t('agents.detail.revisions.current', 'CURRENT')}
          </span>
        ) : null}
        <span className="text-slate-300">
          {revision.note || t('agents.detail.revisions.noNote', '(no note)')}
        </span>
        <span className="text-xs text-slate-400">{relative(revision.createdAt)}</span>
        {!current ? (
          <button
            type="button"
            onClick={onRestore}
            className="ml-auto rounded-md px-2 py-0.5 text-xs text-indigo-300 hover:bg-slate-800"
          >
            {t('agents.detail.revisions.restore', 'Restore')}
          </button>
        ) : null}
      </div>
      {open ? (
        <div className="relative mt-2">
          <pre
            // eslint-disable-next-line jsx-a11y/no-noninteractive-tabindex -- a scrolling block must be reachable by keyboard
            tabIndex={0}
            className="max-h-72 overflow-auto rounded-md bg-slate-950 p-2 pr-9 text-xs text-slate-200"
          >
            {config}
          </pre>
          <div className="absolute right-1 top-1">
            <CopyButton
              text={config}
              label={t('agents.detail.revisions.copy', 'Copy configuration')}
            />
          </div>
        </div>
      ) : null}
    </li>
  );
}

/** Stored revisions, newest first; an older one can be restored after a confirmation. */
export function RevisionHistoryCard({ agentId }: { agentId: string }): ReactElement {
  const { t } = useTranslation();
  const revisions = useRevisionsQuery(agentId);
  const restore = useRestoreRevision(agentId);
  const [asking, setAsking] = useState<number | null>(null);
  const list = revisions.data ?? [];
  return (
    <Section id="revisions" title={t('agents.detail.revisions.title', 'Revision history')}>
      {revisions.error ? (
        <p role="alert" className="text-sm text-rose-300">
          {revisions.error.message}
        </p>
      ) : null}
      {restore.error ? (
        <p role="alert" className="text-sm text-rose-300">
          {restore.error.message}
        </p>
      ) : null}
      {revisions.data && list.length === 0 ? (
        <p className="text-sm text-slate-400">
          {t('agents.detail.revisions.none', 'No revisions yet.')}
        </p>
      ) : null}
      <ul className="flex flex-col gap-2">
        {list.map((revision, index) => (
          <RevisionRow
            key={revision.revision}
            revision={revision}
            current={index === 0}
            onRestore={() => setAsking(revision.revision)}
          />
        ))}
      </ul>
      {asking !== null ? (
        <ConfirmDialog
          title={t('agents.detail.revisions.confirmTitle', 'Roll back to revision #{{revision}}', {
            revision: asking,
          })}
          message={t(
            'agents.detail.revisions.confirmMessage',
            'This will replace the current config with revision #{{revision}} and restart the agent if it was running. The restore itself is appended as a new revision so you can roll forward.',
            { revision: asking },
          )}
          confirmLabel={t('agents.detail.revisions.restore', 'Restore')}
          cancelLabel={t('agents.detail.cancel', 'Cancel')}
          onConfirm={() => {
            restore.mutate(asking);
            setAsking(null);
          }}
          onCancel={() => setAsking(null)}
        />
      ) : null}
    </Section>
  );
}

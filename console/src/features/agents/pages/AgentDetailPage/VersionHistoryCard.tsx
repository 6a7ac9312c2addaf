import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { ConfirmDialog } from '../../../../shared/ui/ConfirmDialog';
import { useRestoreRevision, useRevisionsQuery } from '../../api/agentDetail';
import type { Revision } from '../../model/agentDetailRecords';
import type { Agent } from '../../model/agentRecord';
import { revisionDiff } from '../../model/revisionDiff';
import { Section } from './Section';
import { useRelativeText } from './timeText';

function DiffTable({ revision, agent }: { revision: Revision; agent: Agent }): ReactElement {
  const { t } = useTranslation();
  const rows = revisionDiff(revision.config, agent);
  if (rows.length === 0)
    return (
      <p className="mt-2 text-sm text-slate-400">
        {t(
          'agents.detail.versions.same',
          'No fields differ between this revision and the live agent.',
        )}
      </p>
    );
  return (
    <table className="mt-2 w-full table-fixed text-left text-xs">
      <thead className="text-slate-400">
        <tr>
          <th className="w-1/4 p-1">{t('agents.detail.versions.field', 'Field')}</th>
          <th className="p-1">{t('agents.detail.versions.atRevision', 'At revision')}</th>
          <th className="p-1">{t('agents.detail.versions.current', 'Current')}</th>
        </tr>
      </thead>
      <tbody>
        {rows.map((row) => (
          <tr key={row.path} className="border-t border-slate-800 align-top">
            <td className="break-all p-1 font-mono text-slate-200">{row.path}</td>
            <td className="whitespace-pre-wrap break-all p-1 font-mono text-rose-200">
              {row.atRevision}
            </td>
            <td className="whitespace-pre-wrap break-all p-1 font-mono text-emerald-200">
              {row.current}
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

function VersionRow({
  revision,
  agent,
  onRollBack,
}: {
  revision: Revision;
  agent: Agent;
  onRollBack: () => void;
}): ReactElement {
  const { t } = useTranslation();
  const relative = useRelativeText(0);
  const [open, setOpen] = useState(false);
  return (
    <li
      className="rounded-md border border-slate-800 p-2 text-sm"
      data-testid={`version-${revision.revision}`}
    >
      <div className="flex flex-wrap items-center gap-2">
        <button
          type="button"
          aria-expanded={open}
          onClick={() => setOpen(!open)}
          className="text-slate-200 hover:underline"
        >
          {t('agents.detail.versions.revision', 'Revision #{{revision}}', {
            revision: revision.revision,
          })}
        </button>
        <span className="text-slate-400">
          {revision.note || t('agents.detail.revisions.noNote', '(no note)')}
        </span>
        <span className="text-xs text-slate-400">{relative(revision.createdAt)}</span>
      </div>
      {open ? (
        <>
          <DiffTable revision={revision} agent={agent} />
          <button
            type="button"
            onClick={onRollBack}
            className="mt-2 rounded-md px-2 py-1 text-xs text-indigo-300 hover:bg-slate-800"
          >
            {t('agents.detail.versions.rollBack', 'Roll back to this revision')}
          </button>
        </>
      ) : null}
    </li>
  );
}

/** Each revision against the live agent, field by field, with a one-click rollback. */
export function VersionHistoryCard({ agent }: { agent: Agent }): ReactElement {
  const { t } = useTranslation();
  const revisions = useRevisionsQuery(agent.id);
  const restore = useRestoreRevision(agent.id);
  const [asking, setAsking] = useState<number | null>(null);
  return (
    <Section id="versions" title={t('agents.detail.versions.title', 'Version history')}>
      <p className="mb-2 text-xs text-slate-400">
        {t(
          'agents.detail.versions.intro',
          'Every edit is snapshotted before it lands. Expand a row to see what changed, or roll back in one click.',
        )}
      </p>
      {restore.error ? (
        <p role="alert" className="text-sm text-rose-300">
          {restore.error.message}
        </p>
      ) : null}
      <ul className="flex flex-col gap-2">
        {(revisions.data ?? []).map((revision) => (
          <VersionRow
            key={revision.revision}
            revision={revision}
            agent={agent}
            onRollBack={() => setAsking(revision.revision)}
          />
        ))}
      </ul>
      {asking !== null ? (
        <ConfirmDialog
          title={t('agents.detail.versions.rollBack', 'Roll back to this revision')}
          message={t(
            'agents.detail.versions.confirm',
            'Roll the agent back to revision #{{revision}}?',
            { revision: asking },
          )}
          confirmLabel={t('agents.detail.versions.confirmButton', 'Confirm rollback')}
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

import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { usePipelinesUsingQuery } from '../../api/agentDetail';
import { Section } from './Section';

/** Pipelines that run this agent; hidden while loading and when there are none. */
export function UsedInPipelinesCard({ agentId }: { agentId: string }): ReactElement | null {
  const { t } = useTranslation();
  const pipelines = usePipelinesUsingQuery(agentId);
  if (pipelines.isPending) return null;
  const title = t('agents.detail.pipelines.title', 'Used in pipelines');
  if (pipelines.error)
    return (
      <Section id="pipelines" title={title}>
        <p role="alert" className="text-sm text-rose-300">
          {t('agents.detail.pipelines.failed', 'Could not load downstream pipelines.')}
        </p>
      </Section>
    );
  if (pipelines.data.length === 0) return null;
  return (
    <Section id="pipelines" title={title}>
      <ul className="flex flex-col gap-1 text-sm">
        {pipelines.data.map((pipeline) => (
          <li key={pipeline.id} className="flex items-center gap-2">
            <Link
              to={`/pipelines/${encodeURIComponent(pipeline.id)}`}
              className="text-indigo-300 hover:underline"
            >
              {pipeline.name}
            </Link>
            {pipeline.agentCount > 1 ? (
              <span className="text-xs text-slate-400">
                {t('agents.detail.pipelines.others', '+{{count}} other agents', {
                  count: pipeline.agentCount - 1,
                })}
              </span>
            ) : null}
          </li>
        ))}
      </ul>
    </Section>
  );
}

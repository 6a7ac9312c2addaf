import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import type { PipelineCard } from '../model/pipelineCard';

export function PipelineCreatedCard({ card }: { card: PipelineCard }): ReactElement {
  const { t } = useTranslation();
  const navigate = useNavigate();
  return (
    <section
      className="mt-2 rounded border border-emerald-600 p-3"
      aria-label={t('chat.pipeline.created', 'Pipeline Created')}
    >
      <h3 className="font-semibold">{t('chat.pipeline.created', 'Pipeline Created')}</h3>
      <p className="text-sm">{card.name}</p>
      {card.agents.length > 0 && (
        <ul className="my-1 text-xs">
          {card.agents.map((agent) => (
            <li key={`${agent.name}-${agent.engine}`}>
              {agent.name} ({agent.engine})
            </li>
          ))}
        </ul>
      )}
      <button
        type="button"
        className="mt-1 rounded bg-indigo-600 px-3 py-1 text-sm"
        onClick={() => void navigate('/pipelines', { state: { loadPipelineId: card.pipelineId } })}
      >
        {t('chat.pipeline.open', 'Open in pipeline canvas')}
      </button>
    </section>
  );
}

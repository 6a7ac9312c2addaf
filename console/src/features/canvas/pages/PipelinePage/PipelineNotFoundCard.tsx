import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';

export function PipelineNotFoundCard({ id }: { id: string }): ReactElement {
  const { t } = useTranslation();
  return (
    <div className="m-8 max-w-lg rounded-xl border border-slate-700 bg-slate-900 p-6">
      <h2 className="mb-2 text-lg font-semibold text-slate-100">
        {t('canvas.notFound.title', 'Pipeline not found')}
      </h2>
      <p className="mb-4 text-sm text-slate-300">
        {t(
          'canvas.notFound.text',
          "The pipeline with id {{id}}… isn't in your current workspace. It may have been deleted or belong to a different workspace.",
          { id: id.slice(0, 8) },
        )}
      </p>
      <div className="flex gap-3 text-sm">
        <Link to="/pipelines/list" className="text-indigo-300 hover:underline">
          {t('canvas.notFound.mine', 'Open my pipelines')}
        </Link>
        <Link to="/pipelines/monitor" className="text-indigo-300 hover:underline">
          {t('canvas.notFound.monitor', 'Monitor')}
        </Link>
      </div>
    </div>
  );
}

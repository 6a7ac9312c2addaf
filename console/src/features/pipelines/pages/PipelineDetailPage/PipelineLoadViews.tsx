import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';

const linkClass = 'rounded-md border border-slate-700 px-3 py-1.5 text-sm text-slate-200';

export function PipelineNotFound({ id }: { id: string | undefined }): ReactElement {
  const { t } = useTranslation();
  return (
    <div className="flex flex-col items-start gap-3 p-6">
      <h1 className="text-xl font-semibold text-slate-100">
        {t('pipelineDetail.notFoundTitle', 'Pipeline not found')}
      </h1>
      <p className="text-sm text-slate-400">
        {t('pipelineDetail.notFoundLead', 'We could not find a pipeline with ID')}{' '}
        <code>{id || t('pipelineDetail.noId', '(none)')}</code>{' '}
        {t(
          'pipelineDetail.notFoundTail',
          'in your workspace. It may have been deleted, or it belongs to a different workspace.',
        )}
      </p>
      <div className="flex gap-2">
        <Link to="/pipelines/list" className={linkClass}>
          {t('pipelineDetail.back', 'Back to pipelines')}
        </Link>
        <Link to="/pipelines/monitor" className={linkClass}>
          {t('pipelineDetail.openMonitor', 'Open Monitor')}
        </Link>
      </div>
    </div>
  );
}

export function PipelineLoadError({
  status,
  message,
  onRetry,
}: {
  status: number;
  message: string;
  onRetry: () => void;
}): ReactElement {
  const { t } = useTranslation();
  const text =
    status === 403
      ? t(
          'pipelineDetail.forbidden',
          'You do not have permission to view this pipeline. It may belong to a different workspace, or your role does not include pipeline read access.',
        )
      : message || t('pipelineDetail.emptyResponse', 'The server returned an empty response.');
  return (
    <div className="flex flex-col items-start gap-3 p-6">
      <h1 className="text-xl font-semibold text-slate-100">
        {t('pipelineDetail.loadFailed', 'Could not load pipeline')}
      </h1>
      <p role="alert" className="text-sm text-rose-300">
        {text}
      </p>
      <div className="flex gap-2">
        <button type="button" onClick={onRetry} className={linkClass}>
          {t('pipelineDetail.retry', 'Retry')}
        </button>
        <Link to="/pipelines/list" className={linkClass}>
          {t('pipelineDetail.back', 'Back to pipelines')}
        </Link>
      </div>
    </div>
  );
}

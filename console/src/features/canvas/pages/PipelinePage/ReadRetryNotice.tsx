import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';

/** While the pipelines or agents cannot be read: what failed, that it is retried, and Retry now. */
export function ReadRetryNotice({
  failure,
  onRetry,
}: {
  failure: string | null;
  onRetry: () => void;
}): ReactElement | null {
  const { t } = useTranslation();
  if (failure === null) return null;
  return (
    <div
      role="status"
      data-testid="read-retry-notice"
      className="flex flex-wrap items-center gap-2 border-b border-amber-800 bg-amber-950 px-3 py-1.5 text-xs text-amber-100"
    >
      <span>
        {t(
          'canvas.load.retrying',
          "Couldn't fetch pipelines or agents — retrying. Your drawing is still saved.",
        )}
      </span>
      {failure !== '' ? <span className="text-amber-300">{failure}</span> : null}
      <button
        type="button"
        onClick={onRetry}
        className="ml-auto rounded bg-amber-800 px-2 py-0.5 text-amber-50 hover:bg-amber-700"
      >
        {t('canvas.load.retryNow', 'Retry now')}
      </button>
    </div>
  );
}

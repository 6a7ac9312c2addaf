import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';
import { showToast } from '../../../shared/toast/useToastStore';
import { shortId } from '../model/pipelineList';

/** Copies a pipeline id and says so in a toast. */
export function useCopyPipelineId(): (id: string) => Promise<void> {
  const { t } = useTranslation();
  return useCallback(
    async (id: string) => {
      try {
        await navigator.clipboard.writeText(id);
        showToast(
          t('pipelines.copied', 'Copied pipeline ID {{id}}…', { id: shortId(id) }),
          'success',
        );
      } catch {
        showToast(t('pipelines.copyFailed', 'Could not copy pipeline ID'), 'error');
      }
    },
    [t],
  );
}

import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { cloneAsTemplate } from '../../pipelines/api/pipelines';
import { TemplateSaveDialog } from './TemplateSaveDialog';

interface Props {
  pipelineId: string;
  initialName: string;
  onClose: () => void;
}

/** Saves a stored pipeline as a template. */
export function SaveAsTemplateDialog({ pipelineId, initialName, onClose }: Props): ReactElement {
  const { t } = useTranslation();
  return (
    <TemplateSaveDialog
      title={t('canvas.template.title', 'Save this pipeline as a template')}
      initialName={initialName}
      withDetails
      save={(fields) => cloneAsTemplate(pipelineId, fields)}
      failureText={t('canvas.template.failed', 'Could not save the template.')}
      onClose={onClose}
    />
  );
}

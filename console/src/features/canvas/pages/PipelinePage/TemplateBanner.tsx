import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { saveTemplate } from '../../api/templates';
import { canvasToTemplateNodes, copyName } from '../../model/templateDraft';
import { TemplateSaveDialog } from '../../components/TemplateSaveDialog';
import { useCanvasStore } from '../../components/useCanvasStore';

function SaveTemplateDialog({ onClose }: { onClose: () => void }): ReactElement {
  const { t } = useTranslation();
  const draft = useCanvasStore((s) => s.templateDraft);
  return (
    <TemplateSaveDialog
      title={t('canvas.template.saveNew', 'Save as new template')}
      initialName={copyName(draft?.name ?? '')}
      refusal={() =>
        useCanvasStore.getState().nodes.length === 0
          ? t('canvas.template.emptyCanvas', 'The canvas is empty — nothing to save.')
          : null
      }
      save={({ name }) =>
        saveTemplate({
          id: name,
          name,
          description: draft?.description ?? '',
          category: draft?.category ?? '',
          nodes: canvasToTemplateNodes(useCanvasStore.getState().nodes),
        })
      }
      failureText={t('canvas.template.saveFailed', 'Failed to save the template.')}
      onClose={onClose}
    />
  );
}

/** While a template is open as a draft: save it as a new template, or leave it. */
export function TemplateBanner(): ReactElement | null {
  const { t } = useTranslation();
  const draft = useCanvasStore((s) => s.templateDraft);
  const [saving, setSaving] = useState(false);
  if (!draft) return null;
  return (
    <div className="flex items-center gap-2 border-b border-amber-800 bg-amber-950/60 px-3 py-1.5 text-sm text-amber-100">
      <span>{t('canvas.template.banner', 'Editing template: {{name}}', { name: draft.name })}</span>
      <button
        type="button"
        onClick={() => setSaving(true)}
        className="ml-auto rounded bg-amber-800 px-2 py-0.5 text-xs hover:bg-amber-700"
      >
        {t('canvas.template.saveAs', 'Save as template')}
      </button>
      <button
        type="button"
        onClick={() => useCanvasStore.getState().clearAll()}
        className="rounded bg-slate-800 px-2 py-0.5 text-xs hover:bg-slate-700"
      >
        {t('canvas.cancel', 'Cancel')}
      </button>
      {saving ? <SaveTemplateDialog onClose={() => setSaving(false)} /> : null}
    </div>
  );
}

import { useState, type FormEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { apiPost } from '../../api/client';
import { canvasToTemplateNodes, copyName } from '../../canvas/templateDraft';
import { Modal } from '../../components/Modal';
import { useCanvasStore } from '../../components/canvas/useCanvasStore';
import { showToast } from '../../stores/useToastStore';

function SaveTemplateDialog({ onClose }: { onClose: () => void }): ReactElement {
  const { t } = useTranslation();
  const draft = useCanvasStore((s) => s.templateDraft);
  const [name, setName] = useState(copyName(draft?.name ?? ''));
  const [error, setError] = useState<string | null>(null);
  const title = t('canvas.template.saveNew', 'Save as new template');
  const onSubmit = async (event: FormEvent): Promise<void> => {
    event.preventDefault();
    const nodes = useCanvasStore.getState().nodes;
    if (name.trim() === '')
      return setError(t('canvas.template.nameRequired', 'A name is required.'));
    if (nodes.length === 0)
      return setError(t('canvas.template.emptyCanvas', 'The canvas is empty — nothing to save.'));
    try {
      await apiPost('/orvex/templates', {
        id: name.trim(),
        name: name.trim(),
        description: draft?.description ?? '',
        category: draft?.category ?? '',
        nodes: canvasToTemplateNodes(nodes),
      });
      showToast(
        t('canvas.template.saved', "Template '{{name}}' saved", { name: name.trim() }),
        'success',
      );
      onClose();
    } catch (e) {
      setError(
        e instanceof Error && e.message
          ? e.message
          : t('canvas.template.saveFailed', 'Failed to save the template.'),
      );
    }
  };
  return (
    <Modal title={title} onClose={onClose}>
      <form onSubmit={(e) => void onSubmit(e)} className="flex flex-col gap-3">
        <h2 className="text-lg font-semibold text-slate-100">{title}</h2>
        <label className="flex flex-col gap-1 text-sm text-slate-300">
          {t('canvas.name.name', 'Name')}
          <input
            value={name}
            onChange={(e) => setName(e.target.value)}
            className="rounded-md border border-slate-700 bg-slate-950 px-3 py-2 text-slate-100"
          />
        </label>
        {error ? (
          <p role="alert" className="text-sm text-rose-400">
            {error}
          </p>
        ) : null}
        <button
          type="submit"
          className="self-end rounded bg-indigo-600 px-3 py-1.5 text-sm text-white hover:bg-indigo-500"
        >
          {t('canvas.name.save', 'Save')}
        </button>
      </form>
    </Modal>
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

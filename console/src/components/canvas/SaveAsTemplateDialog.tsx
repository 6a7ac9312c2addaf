import { useState, type FormEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { apiPost } from '../../api/client';
import { showToast } from '../../stores/useToastStore';
import { Modal } from '../Modal';

interface Props {
  pipelineId: string;
  initialName: string;
  onClose: () => void;
}

/** Saves a stored pipeline as a template. */
export function SaveAsTemplateDialog({ pipelineId, initialName, onClose }: Props): ReactElement {
  const { t } = useTranslation();
  const [name, setName] = useState(initialName);
  const [description, setDescription] = useState('');
  const [category, setCategory] = useState('');
  const [error, setError] = useState<string | null>(null);
  const title = t('canvas.template.title', 'Save this pipeline as a template');
  const onSubmit = async (event: FormEvent): Promise<void> => {
    event.preventDefault();
    if (name.trim() === '') {
      setError(t('canvas.template.nameRequired', 'A name is required.'));
      return;
    }
    try {
      await apiPost(`/orvex/pipelines/${encodeURIComponent(pipelineId)}/clone-as-template`, {
        name: name.trim(),
        description,
        category,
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
          : t('canvas.template.failed', 'Could not save the template.'),
      );
    }
  };
  const field = 'rounded-md border border-slate-700 bg-slate-950 px-3 py-2 text-slate-100';
  return (
    <Modal title={title} onClose={onClose}>
      <form onSubmit={(e) => void onSubmit(e)} className="flex flex-col gap-3">
        <h2 className="text-lg font-semibold text-slate-100">{title}</h2>
        <label className="flex flex-col gap-1 text-sm text-slate-300">
          {t('canvas.name.name', 'Name')}
          <input value={name} onChange={(e) => setName(e.target.value)} className={field} />
        </label>
        <label className="flex flex-col gap-1 text-sm text-slate-300">
          {t('canvas.name.description', 'Description')}
          <textarea
            value={description}
            onChange={(e) => setDescription(e.target.value)}
            className={field}
          />
        </label>
        <label className="flex flex-col gap-1 text-sm text-slate-300">
          {t('canvas.template.category', 'Category')}
          <input
            value={category}
            placeholder={t('canvas.template.categoryHint', "Defaults to 'Custom'")}
            onChange={(e) => setCategory(e.target.value)}
            className={field}
          />
        </label>
        {error ? (
          <p role="alert" className="text-sm text-rose-400">
            {error}
          </p>
        ) : null}
        <div className="flex justify-end gap-2">
          <button
            type="button"
            onClick={onClose}
            className="rounded px-3 py-1.5 text-sm text-slate-300 hover:bg-slate-800"
          >
            {t('canvas.cancel', 'Cancel')}
          </button>
          <button
            type="submit"
            className="rounded bg-indigo-600 px-3 py-1.5 text-sm text-white hover:bg-indigo-500"
          >
            {t('canvas.name.save', 'Save')}
          </button>
        </div>
      </form>
    </Modal>
  );
}

import { useState, type FormEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { showToast } from '../../../shared/toast/useToastStore';
import { Modal } from '../../../shared/ui/Modal';

export interface TemplateFields {
  name: string;
  description: string;
  category: string;
}

interface Props {
  title: string;
  initialName: string;
  /** Asks for a description and a category too. */
  withDetails?: boolean;
  /** Why nothing can be saved yet, checked after the name. */
  refusal?: () => string | null;
  save: (fields: TemplateFields) => Promise<unknown>;
  failureText: string;
  onClose: () => void;
}

/** Names a new template and saves it; the server's refusal stays in the dialog. */
export function TemplateSaveDialog({
  title,
  initialName,
  withDetails = false,
  refusal,
  save,
  failureText,
  onClose,
}: Props): ReactElement {
  const { t } = useTranslation();
  const [fields, setFields] = useState<TemplateFields>({
    name: initialName,
    description: '',
    category: '',
  });
  const [error, setError] = useState<string | null>(null);
  const set = (key: keyof TemplateFields) => (value: string) =>
    setFields((f) => ({ ...f, [key]: value }));
  const onSubmit = async (event: FormEvent): Promise<void> => {
    event.preventDefault();
    const name = fields.name.trim();
    if (name === '') return setError(t('canvas.template.nameRequired', 'A name is required.'));
    const refused = refusal?.();
    if (refused) return setError(refused);
    try {
      await save({ ...fields, name });
      showToast(t('canvas.template.saved', "Template '{{name}}' saved", { name }), 'success');
      onClose();
    } catch (e) {
      setError(e instanceof Error && e.message ? e.message : failureText);
    }
  };
  const field = 'rounded-md border border-slate-700 bg-slate-950 px-3 py-2 text-slate-100';
  const label = 'flex flex-col gap-1 text-sm text-slate-300';
  return (
    <Modal title={title} onClose={onClose}>
      <form onSubmit={(e) => void onSubmit(e)} className="flex flex-col gap-3">
        <label className={label}>
          {t('canvas.name.name', 'Name')}
          <input
            value={fields.name}
            onChange={(e) => set('name')(e.target.value)}
            className={field}
          />
        </label>
        {withDetails ? (
          <>
            <label className={label}>
              {t('canvas.name.description', 'Description')}
              <textarea
                value={fields.description}
                onChange={(e) => set('description')(e.target.value)}
                className={field}
              />
            </label>
            <label className={label}>
              {t('canvas.template.category', 'Category')}
              <input
                value={fields.category}
                placeholder={t('canvas.template.categoryHint', "Defaults to 'Custom'")}
                onChange={(e) => set('category')(e.target.value)}
                className={field}
              />
            </label>
          </>
        ) : null}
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
            className="rounded bg-indigo-600 px-3 py-1.5 text-sm text-white hover:bg-indigo-600"
          >
            {t('canvas.name.save', 'Save')}
          </button>
        </div>
      </form>
    </Modal>
  );
}

import { useState, type FormEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { DESCRIPTION_MAX, NAME_MAX, pipelineNameError } from '../model/pipelineName';
import { Modal } from '../../../shared/ui/Modal';
import { messageText } from '../../../lib/message';

interface Props {
  mode: 'new' | 'rename';
  initialName: string;
  initialDescription: string;
  others: readonly { id: string; name: string }[];
  currentId: string | null;
  onSubmit: (name: string, description: string) => void;
  onClose: () => void;
}

/** "New pipeline" and "Rename pipeline": a unique name of at most 80 characters. */
export function PipelineNameDialog(props: Props): ReactElement {
  const { t } = useTranslation();
  const [name, setName] = useState(props.initialName);
  const [description, setDescription] = useState(props.initialDescription);
  const [error, setError] = useState<string | null>(null);
  const title =
    props.mode === 'new'
      ? t('canvas.name.newTitle', 'New pipeline')
      : t('canvas.name.renameTitle', 'Rename pipeline');
  const onSubmit = (event: FormEvent): void => {
    event.preventDefault();
    const problem = pipelineNameError(name, description, props.others, props.currentId);
    if (problem) {
      setError(messageText(t, problem));
      return;
    }
    props.onSubmit(name.trim(), description);
  };
  return (
    <Modal title={title} onClose={props.onClose}>
      <form onSubmit={onSubmit} className="flex flex-col gap-3">
        <label className="flex flex-col gap-1 text-sm text-slate-300">
          {t('canvas.name.name', 'Name')}
          <input
            value={name}
            maxLength={NAME_MAX + 20}
            onChange={(e) => setName(e.target.value)}
            className="rounded-md border border-slate-700 bg-slate-950 px-3 py-2 text-slate-100"
          />
        </label>
        <label className="flex flex-col gap-1 text-sm text-slate-300">
          {t('canvas.name.description', 'Description')}
          <textarea
            value={description}
            maxLength={DESCRIPTION_MAX}
            onChange={(e) => setDescription(e.target.value)}
            className="rounded-md border border-slate-700 bg-slate-950 px-3 py-2 text-slate-100"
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
            onClick={props.onClose}
            className="rounded px-3 py-1.5 text-sm text-slate-300 hover:bg-slate-800"
          >
            {t('canvas.cancel', 'Cancel')}
          </button>
          <button
            type="submit"
            className="rounded bg-indigo-600 px-3 py-1.5 text-sm text-white hover:bg-indigo-600"
          >
            {props.mode === 'new'
              ? t('canvas.name.create', 'Create')
              : t('canvas.name.save', 'Save')}
          </button>
        </div>
      </form>
    </Modal>
  );
}

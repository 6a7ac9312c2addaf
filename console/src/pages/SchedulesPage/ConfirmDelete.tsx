import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Modal } from '../../components/Modal';

interface Props {
  name: string;
  onConfirm: () => void;
  onCancel: () => void;
}

export function ConfirmDelete({ name, onConfirm, onCancel }: Props): ReactElement {
  const { t } = useTranslation();
  const title = t('schedules.deleteTitle', 'Delete schedule');
  return (
    <Modal title={title} onClose={onCancel}>
      <h2 className="mb-2 text-lg font-semibold text-slate-100">{title}</h2>
      <p className="mb-4 text-sm text-slate-300">
        {t(
          'schedules.deleteMessage',
          'Delete "{{name}}"? This stops all future runs — it cannot be undone.',
          { name },
        )}
      </p>
      <div className="flex justify-end gap-2">
        <button
          type="button"
          onClick={onCancel}
          className="rounded-md px-3 py-2 text-sm text-slate-300 hover:bg-slate-800"
        >
          {t('schedules.form.cancel', 'Cancel')}
        </button>
        <button
          type="button"
          onClick={onConfirm}
          className="rounded-md bg-rose-600 px-3 py-2 text-sm font-medium text-white"
        >
          {t('schedules.delete', 'Delete')}
        </button>
      </div>
    </Modal>
  );
}

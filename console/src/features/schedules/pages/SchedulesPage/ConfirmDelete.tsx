import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { ConfirmDialog } from '../../../../shared/ui/ConfirmDialog';

interface Props {
  name: string;
  onConfirm: () => void;
  onCancel: () => void;
}

export function ConfirmDelete({ name, onConfirm, onCancel }: Props): ReactElement {
  const { t } = useTranslation();
  return (
    <ConfirmDialog
      title={t('schedules.deleteTitle', 'Delete schedule')}
      message={t(
        'schedules.deleteMessage',
        'Delete "{{name}}"? This stops all future runs — it cannot be undone.',
        { name },
      )}
      confirmLabel={t('schedules.delete', 'Delete')}
      cancelLabel={t('schedules.form.cancel', 'Cancel')}
      onConfirm={onConfirm}
      onCancel={onCancel}
    />
  );
}

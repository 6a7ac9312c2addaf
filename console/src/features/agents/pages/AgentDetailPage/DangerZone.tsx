import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { ConfirmDialog } from '../../../../shared/ui/ConfirmDialog';
import { useToastStore } from '../../../../shared/toast/useToastStore';
import { useDeleteAgent } from '../../api/agentMutations';

/** Deleting the agent, after a confirmation; success returns to the list. */
export function DangerZone({ agentId }: { agentId: string }): ReactElement {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const show = useToastStore((state) => state.show);
  const remove = useDeleteAgent();
  const [asking, setAsking] = useState(false);
  const [error, setError] = useState('');
  const confirm = (): void => {
    setAsking(false);
    setError('');
    remove.mutate(agentId, {
      onSuccess: () => {
        show(t('agents.detail.danger.deleted', 'Agent deleted'), 'success');
        void navigate('/agents');
      },
      onError: (failure) =>
        setError(failure.message || t('agents.detail.danger.failed', 'Failed to delete agent.')),
    });
  };
  return (
    <section
      aria-labelledby="agent-danger"
      className="rounded-lg border border-rose-900 bg-rose-950/20 p-4"
    >
      <h2 id="agent-danger" className="mb-3 text-sm font-semibold text-rose-200">
        {t('agents.detail.danger.title', 'Danger Zone')}
      </h2>
      {error ? (
        <p role="alert" className="mb-2 text-sm text-rose-300">
          {error}
        </p>
      ) : null}
      <button
        type="button"
        onClick={() => setAsking(true)}
        disabled={remove.isPending}
        className="rounded-md bg-rose-700 px-3 py-1.5 text-sm font-medium text-white hover:bg-rose-800 disabled:opacity-50"
      >
        {remove.isPending
          ? t('agents.detail.danger.deleting', 'Deleting...')
          : t('agents.detail.danger.delete', 'Delete Agent')}
      </button>
      {asking ? (
        <ConfirmDialog
          title={t('agents.detail.danger.delete', 'Delete Agent')}
          message={t('agents.detail.danger.confirm', 'Are you sure you want to delete this agent?')}
          confirmLabel={t('agents.detail.danger.yes', 'Yes, delete')}
          cancelLabel={t('agents.detail.cancel', 'Cancel')}
          onConfirm={confirm}
          onCancel={() => setAsking(false)}
        />
      ) : null}
    </section>
  );
}

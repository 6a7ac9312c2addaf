import { lazy, Suspense, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { ConfirmDialog } from '../../../../shared/ui/ConfirmDialog';
import { AgentWizard } from '../../components/wizard/AgentWizard';
import type { Agent } from '../../model/agentRecord';

const ImportAgentDialog = lazy(() => import('../../components/ImportAgentDialog'));
const CloneAgentDialog = lazy(() => import('../../components/CloneAgentDialog'));

/** The one dialog the list shows at a time. */
export type ListDialog =
  | { kind: 'none' }
  | { kind: 'wizard'; agent: Agent | null }
  | { kind: 'import' }
  | { kind: 'clone'; source: Agent }
  | { kind: 'delete'; agent: Agent }
  | { kind: 'bulk-delete'; count: number };

interface Props {
  dialog: ListDialog;
  onClose: () => void;
  onDelete: (agent: Agent) => void;
  onBulkDelete: () => void;
}

export function AgentDialogs({ dialog, onClose, onDelete, onBulkDelete }: Props): ReactElement {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const open = (agent: Agent): void => {
    onClose();
    void navigate(`/agents/${encodeURIComponent(agent.id)}`);
  };
  return (
    <>
      <AgentWizard
        open={dialog.kind === 'wizard'}
        agent={dialog.kind === 'wizard' ? dialog.agent : null}
        onClose={onClose}
        onSaved={open}
        navigateOnSave={false}
      />
      <Suspense fallback={null}>
        {dialog.kind === 'import' ? (
          <ImportAgentDialog onClose={onClose} onImported={open} />
        ) : null}
        {dialog.kind === 'clone' ? (
          <CloneAgentDialog source={dialog.source} onClose={onClose} onCloned={open} />
        ) : null}
      </Suspense>
      {dialog.kind === 'delete' ? (
        <ConfirmDialog
          title={t('agents.delete.title', 'Delete Agent')}
          message={t(
            'agents.delete.message',
            'Are you sure you want to delete "{{name}}"? This action cannot be undone.',
            { name: dialog.agent.name },
          )}
          confirmLabel={t('agents.delete.confirm', 'Delete')}
          cancelLabel={t('agents.cancel', 'Cancel')}
          onConfirm={() => {
            onDelete(dialog.agent);
            onClose();
          }}
          onCancel={onClose}
        />
      ) : null}
      {dialog.kind === 'bulk-delete' ? (
        <ConfirmDialog
          title={t('agents.bulkDelete.title', 'Delete selected agents')}
          message={t(
            'agents.bulkDelete.message',
            'Delete {{count}} agents and their data? This cannot be undone.',
            { count: dialog.count },
          )}
          confirmLabel={t('agents.bulkDelete.confirm', 'Delete all')}
          cancelLabel={t('agents.cancel', 'Cancel')}
          onConfirm={() => {
            onBulkDelete();
            onClose();
          }}
          onCancel={onClose}
        />
      ) : null}
    </>
  );
}

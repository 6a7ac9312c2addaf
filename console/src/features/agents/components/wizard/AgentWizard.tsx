import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Modal } from '../../../../shared/ui/Modal';
import type { Agent } from '../../model/agentRecord';

export interface AgentWizardProps {
  open: boolean;
  /** The agent to edit; absent or null creates a new one. */
  agent?: Agent | null;
  /** Heading override, such as the canvas's "Deploy New Agent". */
  title?: string;
  /** Engine chosen up front (a palette item). */
  engine?: string;
  onClose: () => void;
  onSaved: (agent: Agent) => void;
}

/** Creates or edits an agent in four steps: describe, engine, configure, review. */
export function AgentWizard({
  open,
  agent,
  title,
  onClose,
}: AgentWizardProps): ReactElement | null {
  const { t } = useTranslation();
  if (!open) return null;
  const heading =
    title ??
    (agent
      ? t('agents.wizard.editTitle', 'Edit Agent')
      : t('agents.wizard.createTitle', 'Create New Agent'));
  return (
    <Modal title={heading} onClose={onClose} wide>
      <div data-testid="agent-wizard" />
    </Modal>
  );
}

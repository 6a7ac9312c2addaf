import { useState, type FormEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { messageText } from '../../../lib/message';
import { Modal } from '../../../shared/ui/Modal';
import { useCloneAgent } from '../api/agentMutations';
import type { Agent } from '../model/agentRecord';
import { cloneNameProblem, defaultCloneName, MAX_AGENT_NAME } from '../model/cloneName';
import { failureText } from './agentYamlFile';

interface Props {
  source: Agent;
  onClose: () => void;
  onCloned: (agent: Agent) => void;
}

/** Copies an agent under a new name. */
export default function CloneAgentDialog({ source, onClose, onCloned }: Props): ReactElement {
  const { t } = useTranslation();
  const [name, setName] = useState(() => defaultCloneName(source.name));
  const [error, setError] = useState<string | null>(null);
  const clone = useCloneAgent();
  const onSubmit = (event: FormEvent): void => {
    event.preventDefault();
    const problem = cloneNameProblem(name, source.name);
    if (problem) {
      setError(messageText(t, problem));
      return;
    }
    setError(null);
    clone.mutate(
      { id: source.id, name },
      {
        onSuccess: onCloned,
        onError: (failure) =>
          setError(
            failureText(
              failure,
              t('agents.clone.failed', 'Could not clone the agent. Please try again.'),
            ),
          ),
      },
    );
  };
  return (
    <Modal title={t('agents.clone.title', 'Clone agent')} onClose={onClose}>
      <form onSubmit={onSubmit} noValidate className="flex flex-col gap-3">
        <p className="text-sm text-slate-400">
          {t(
            'agents.clone.explain',
            'The copy starts stopped, with the engine and configuration of "{{name}}". Its topics are derived anew from the new name: it reads the name\'s own topic and writes that topic followed by "-output".',
            { name: source.name },
          )}
        </p>
        <label className="flex flex-col gap-1 text-sm text-slate-300">
          {t('agents.clone.nameLabel', 'Name of the copy')}
          <input
            value={name}
            maxLength={MAX_AGENT_NAME}
            onChange={(event) => setName(event.target.value)}
            className="rounded-md border border-slate-700 bg-slate-950 px-3 py-2 text-slate-100 focus:border-indigo-400 focus:outline-none"
          />
        </label>
        {error !== null ? (
          <p role="alert" className="text-sm text-rose-300">
            {error}
          </p>
        ) : null}
        <div className="flex justify-end gap-2">
          <button
            type="button"
            onClick={onClose}
            className="rounded-md px-3 py-2 text-sm text-slate-300 hover:bg-slate-800"
          >
            {t('agents.cancel', 'Cancel')}
          </button>
          <button
            type="submit"
            disabled={clone.isPending}
            className="rounded-md bg-indigo-600 px-3 py-2 text-sm font-medium text-white hover:bg-indigo-500 disabled:opacity-50"
          >
            {clone.isPending
              ? t('agents.clone.cloning', 'Cloning…')
              : t('agents.clone.submit', 'Clone')}
          </button>
        </div>
      </form>
    </Modal>
  );
}

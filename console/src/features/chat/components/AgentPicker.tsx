import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { Agent } from '../../agents/model/agentRecord';
import { isSystemAssistant, pickerAgents } from '../model/agentChoice';

interface Props {
  agents: Agent[];
  current: Agent | null;
  onPick: (agent: Agent) => void;
}

export function agentLabel(agent: Agent, assistant: string): string {
  return isSystemAssistant(agent) ? assistant : agent.name;
}

export function AgentPicker({ agents, current, onPick }: Props): ReactElement {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const assistant = t('chat.agents.assistant', 'Orvex Assistant');
  const { system, own } = pickerAgents(agents);
  const pick = (agent: Agent) => {
    setOpen(false);
    onPick(agent);
  };
  const item = (agent: Agent, isDefault: boolean) => (
    <li key={agent.id}>
      <button
        type="button"
        role="option"
        aria-selected={agent.id === current?.id}
        className="w-full px-3 py-1 text-left text-sm hover:bg-slate-800"
        onClick={() => pick(agent)}
      >
        {agentLabel(agent, assistant)}
        {isDefault && (
          <span className="ml-2 rounded bg-indigo-800 px-1 text-xs">
            {t('chat.agents.default', 'DEFAULT')}
          </span>
        )}
      </button>
    </li>
  );
  return (
    <div className="relative">
      <button
        type="button"
        aria-haspopup="listbox"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
        className="rounded border border-slate-700 px-3 py-1 text-sm"
      >
        {current === null
          ? t('chat.agents.none', 'No running agents available.')
          : agentLabel(current, assistant)}
      </button>
      {open && (
        <ul
          role="listbox"
          aria-label={t('chat.agents.pick', 'Agent')}
          className="absolute z-10 mt-1 w-64 rounded border border-slate-700 bg-slate-900 py-1"
        >
          {system.length + own.length === 0 && (
            <li className="px-3 py-1 text-sm">
              {t('chat.agents.none', 'No running agents available.')}
            </li>
          )}
          {system.map((agent) => item(agent, true))}
          {own.length > 0 && (
            <li className="px-3 pt-2 text-xs uppercase text-slate-400">
              {t('chat.agents.yours', 'Your Agents')}
            </li>
          )}
          {own.map((agent) => item(agent, false))}
        </ul>
      )}
    </div>
  );
}

import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { CopyButton } from '../../../shared/ui/CopyButton';
import { AGENT_YAML_SAMPLES, type AgentYamlSample } from './agentYamlSamples';

function useSampleTitle(): (id: AgentYamlSample['id']) => string {
  const { t } = useTranslation();
  return (id) => {
    if (id === 'llm') return t('agents.import.sampleLlm', 'LLM agent');
    if (id === 'rules') return t('agents.import.sampleRules', 'Rule-based agent');
    return t('agents.import.sampleMcp', 'MCP agent');
  };
}

/** The sample documents, each with a copy button and "Use", behind a toggle. */
export function YamlSamples({ onUse }: { onUse: (yaml: string) => void }): ReactElement {
  const { t } = useTranslation();
  const title = useSampleTitle();
  const [open, setOpen] = useState(false);
  return (
    <div className="text-sm">
      <button
        type="button"
        aria-expanded={open}
        onClick={() => setOpen((value) => !value)}
        className="text-indigo-300 hover:underline"
      >
        {open
          ? t('agents.import.hideSamples', 'Hide sample YAML templates')
          : t('agents.import.showSamples', 'Show sample YAML templates')}
      </button>
      {open ? (
        <ul className="mt-2 flex flex-col gap-2">
          {AGENT_YAML_SAMPLES.map((sample) => (
            <li key={sample.id} className="rounded-md border border-slate-700 p-2">
              <div className="mb-1 flex items-center gap-2">
                <span className="flex-1 font-medium text-slate-200">{title(sample.id)}</span>
                <CopyButton
                  text={sample.yaml}
                  label={t('agents.import.copySample', 'Copy {{name}}', {
                    name: title(sample.id),
                  })}
                />
                <button
                  type="button"
                  onClick={() => onUse(sample.yaml)}
                  aria-label={t('agents.import.useSample', 'Use {{name}}', {
                    name: title(sample.id),
                  })}
                  className="rounded-md border border-slate-700 px-2 py-0.5 text-xs text-slate-200 hover:bg-slate-800"
                >
                  {t('agents.import.use', 'Use')}
                </button>
              </div>
              <pre
                // eslint-disable-next-line jsx-a11y/no-noninteractive-tabindex -- a scrolling block must be reachable by keyboard
                tabIndex={0}
                className="max-h-40 overflow-auto rounded bg-slate-950 p-2 font-mono text-xs text-slate-300"
              >
                {sample.yaml}
              </pre>
            </li>
          ))}
        </ul>
      ) : null}
    </div>
  );
}

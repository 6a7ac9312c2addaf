import { useState, type ChangeEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Download } from 'lucide-react';
import { Modal } from '../../../shared/ui/Modal';
import { useImportAgent } from '../api/agentMutations';
import type { Agent } from '../model/agentRecord';
import { failureText, readYamlFile } from './agentYamlFile';
import { YamlSamples } from './YamlSamples';

interface Props {
  onClose: () => void;
  onImported: (agent: Agent) => void;
}

function useFileText(setYaml: (text: string) => void, setError: (text: string | null) => void) {
  const { t } = useTranslation();
  return async (event: ChangeEvent<HTMLInputElement>): Promise<void> => {
    const file = event.target.files?.[0];
    event.target.value = '';
    if (!file) return;
    const result = await readYamlFile(file);
    if (result.ok) {
      setYaml(result.text);
      setError(null);
    } else if (result.reason === 'too-large') {
      setError(t('agents.import.tooLarge', 'File is larger than 1 MB — paste the YAML instead.'));
    } else {
      setError(t('agents.import.unreadable', 'Could not read the file.'));
    }
  };
}

/** Creates an agent from a YAML document, pasted or uploaded. */
export default function ImportAgentDialog({ onClose, onImported }: Props): ReactElement {
  const { t } = useTranslation();
  const [yaml, setYaml] = useState('');
  const [error, setError] = useState<string | null>(null);
  const importAgent = useImportAgent();
  const onFile = useFileText(setYaml, setError);
  const onSubmit = (): void => {
    if (yaml.trim() === '') {
      setError(t('agents.import.empty', 'Paste or upload a YAML document first.'));
      return;
    }
    setError(null);
    importAgent.mutate(yaml, {
      onSuccess: onImported,
      onError: (failure) =>
        setError(failureText(failure, t('agents.import.failed', 'Could not import the agent.'))),
    });
  };
  return (
    <Modal title={t('agents.import.title', 'Import agent from YAML')} onClose={onClose} wide>
      <div className="flex flex-col gap-3">
        <label className="flex flex-col gap-1 text-sm text-slate-300">
          {t('agents.import.yamlLabel', 'Agent YAML')}
          <textarea
            value={yaml}
            onChange={(event) => setYaml(event.target.value)}
            rows={12}
            spellCheck={false}
            className="rounded-md border border-slate-700 bg-slate-950 px-3 py-2 font-mono text-xs text-slate-100 focus:border-indigo-400 focus:outline-none"
          />
        </label>
        <label className="inline-flex w-fit cursor-pointer items-center gap-2 rounded-md border border-slate-700 px-3 py-1.5 text-sm text-slate-200 hover:bg-slate-800">
          <Download aria-hidden="true" className="h-4 w-4" />
          {t('agents.import.upload', 'Upload a .yaml or .yml file')}
          <input
            type="file"
            accept=".yaml,.yml,application/x-yaml,text/yaml"
            className="sr-only"
            onChange={(event) => void onFile(event)}
          />
        </label>
        <YamlSamples onUse={setYaml} />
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
            type="button"
            onClick={onSubmit}
            disabled={importAgent.isPending}
            className="rounded-md bg-indigo-600 px-3 py-2 text-sm font-medium text-white hover:bg-indigo-500 disabled:opacity-50"
          >
            {importAgent.isPending
              ? t('agents.import.importing', 'Importing…')
              : t('agents.import.submit', 'Import agent')}
          </button>
        </div>
      </div>
    </Modal>
  );
}

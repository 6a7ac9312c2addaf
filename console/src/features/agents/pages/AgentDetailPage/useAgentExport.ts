import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { saveFile } from '../../../../desktop/saveFile';
import { useToastStore } from '../../../../shared/toast/useToastStore';
import { fetchAgentExport } from '../../api/agentDetail';
import { agentExportFileName } from '../../model/agentExportName';
import type { Agent } from '../../model/agentRecord';

/** Saves the agent's YAML through the shell's save dialog, else as a browser download. */
export function useAgentExport(agent: Agent): { exporting: boolean; run: () => Promise<void> } {
  const { t } = useTranslation();
  const show = useToastStore((state) => state.show);
  const [exporting, setExporting] = useState(false);
  const run = async (): Promise<void> => {
    setExporting(true);
    try {
      const exported = await fetchAgentExport(agent.id);
      const name = agentExportFileName(exported.suggestedName, agent.name, agent.id);
      const result = await saveFile(name, exported.text, 'application/x-yaml;charset=utf-8');
      if (result.kind !== 'cancelled')
        show(t('agents.detail.export.done', 'Configuration exported'), 'success');
    } catch (error) {
      const message = error instanceof Error ? error.message : '';
      show(
        message || t('agents.detail.export.failed', 'Failed to export agent configuration.'),
        'error',
      );
    } finally {
      setExporting(false);
    }
  };
  return { exporting, run };
}

import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { McpToolPicker } from '../../../plugins/components/McpToolPicker';
import type { WizardState } from '../../model/wizardDraft';
import { Field, inputClass } from './fields';

interface Props {
  state: WizardState;
  update: (change: Partial<WizardState>) => void;
}

export function McpConfig({ state, update }: Props): ReactElement {
  const { t } = useTranslation();
  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-col gap-1">
        <span className="text-sm text-slate-300">
          {t('agents.wizard.mcpTools', 'Tools this agent can call')}
        </span>
        <McpToolPicker
          selected={state.mcpTools}
          onChange={(mcpTools) => update({ mcpTools })}
          testidPrefix="wizard-mcp-tools"
        />
      </div>
      <details open={state.mcpServerUrl !== ''}>
        <summary className="cursor-pointer text-sm text-slate-300">
          {t('agents.wizard.mcpAdvanced', 'Advanced: point at an external MCP server')}
        </summary>
        <div className="mt-2">
          <Field label={t('agents.wizard.mcpServerUrl', 'MCP Server URL')}>
            <input
              className={inputClass}
              value={state.mcpServerUrl}
              onChange={(e) => update({ mcpServerUrl: e.target.value })}
              placeholder="http://127.0.0.1:8090/mcp"
              data-testid="wizard-mcp-url"
            />
          </Field>
        </div>
      </details>
    </div>
  );
}

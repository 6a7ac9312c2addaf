import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { McpToolPicker } from '../../../plugins/components/McpToolPicker';
import type { EditForm } from '../../model/inlineEdit';
import { ExamplesList } from './ExamplesList';
import { LLM_EXAMPLES, MCP_EXAMPLES } from './examples';

export type FormChange = (patch: Partial<EditForm>) => void;

export const inputClass =
  'w-full rounded-md border border-slate-700 bg-slate-950 px-2 py-1.5 text-sm text-slate-100';

export function LlmFields({
  form,
  onChange,
}: {
  form: EditForm;
  onChange: FormChange;
}): ReactElement {
  const { t } = useTranslation();
  return (
    <div className="flex flex-col gap-3">
      <label className="flex flex-col gap-1 text-sm text-slate-300">
        {t('agents.detail.edit.instructions', 'Instructions')}
        <textarea
          rows={6}
          value={form.instructions}
          onChange={(e) => onChange({ instructions: e.target.value })}
          className={inputClass}
        />
      </label>
      <ExamplesList examples={LLM_EXAMPLES} onUse={(text) => onChange({ instructions: text })} />
      <label className="flex flex-col gap-1 text-sm text-slate-300">
        {t('agents.detail.edit.model', 'Model')}
        <input
          value={form.model}
          onChange={(e) => onChange({ model: e.target.value })}
          className={inputClass}
        />
      </label>
      <label className="flex flex-col gap-1 text-sm text-slate-300">
        {t('agents.detail.edit.temperature', 'Temperature')}: {form.temperature.toFixed(2)}
        <input
          type="range"
          min={0}
          max={2}
          step={0.05}
          value={form.temperature}
          onChange={(e) => onChange({ temperature: Number(e.target.value) })}
        />
      </label>
    </div>
  );
}

export function McpFields({
  form,
  onChange,
}: {
  form: EditForm;
  onChange: FormChange;
}): ReactElement {
  const { t } = useTranslation();
  const tab = (mode: EditForm['mcpMode'], label: string): ReactElement => (
    <button
      type="button"
      role="tab"
      aria-selected={form.mcpMode === mode}
      onClick={() => onChange({ mcpMode: mode })}
      className={`rounded-md px-3 py-1 text-sm ${form.mcpMode === mode ? 'bg-slate-700 text-white' : 'text-slate-300 hover:bg-slate-800'}`}
    >
      {label}
    </button>
  );
  return (
    <div className="flex flex-col gap-3">
      <div role="tablist" className="flex gap-2">
        {tab('tools', t('agents.detail.edit.mcpTools', 'Installed MCP tools'))}
        {tab('url', t('agents.detail.edit.mcpUrl', 'External server URL'))}
      </div>
      {form.mcpMode === 'tools' ? (
        <McpToolPicker
          selected={form.mcpTools}
          onChange={(mcpTools) => onChange({ mcpTools })}
          testidPrefix="detail-mcp"
        />
      ) : (
        <>
          <label className="flex flex-col gap-1 text-sm text-slate-300">
            {t('agents.detail.edit.mcpUrl', 'External server URL')}
            <input
              value={form.mcpServerUrl}
              onChange={(e) => onChange({ mcpServerUrl: e.target.value })}
              placeholder="https://"
              className={inputClass}
            />
          </label>
          <ExamplesList
            examples={MCP_EXAMPLES}
            onUse={(text) => onChange({ mcpServerUrl: text })}
          />
        </>
      )}
    </div>
  );
}

import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { PvscDomain } from '../../api/wizardSources';
import type { StreamingSpec } from '../../model/streamingOperation';
import type { EditingRule } from '../../model/rules';
import type { WizardState } from '../../model/wizardDraft';
import { VisualRuleBuilder } from '../rules/VisualRuleBuilder';
import { StreamingConfigForm } from '../streaming/StreamingConfigForm';
import { LlmConfig } from './LlmConfig';
import { McpConfig } from './McpConfig';
import { PvscBlock } from './PvscBlock';

interface Props {
  state: WizardState;
  rules: EditingRule[];
  spec: StreamingSpec;
  outputTopic: string;
  advanced: boolean;
  installedModels: readonly string[];
  domains: readonly PvscDomain[];
  update: (change: Partial<WizardState>) => void;
  setRules: (rules: EditingRule[]) => void;
  setSpec: (spec: StreamingSpec) => void;
}

function EngineConfig(props: Props): ReactElement {
  const { t } = useTranslation();
  const { state, update } = props;
  switch (state.engine) {
    case 'llm':
      return <LlmConfig state={state} installedModels={props.installedModels} update={update} />;
    case 'mcp':
      return <McpConfig state={state} update={update} />;
    case 'streaming':
      return (
        <StreamingConfigForm
          spec={props.spec}
          onChange={props.setSpec}
          testidPrefix="wizard-stream"
        />
      );
    default:
      return (
        <div className="flex flex-col gap-3">
          <VisualRuleBuilder
            rules={props.rules}
            onChange={props.setRules}
            defaultOutputTopic={props.outputTopic}
          />
          <label className="flex items-center gap-2 text-sm text-slate-200">
            <input
              type="checkbox"
              checked={state.stopOnFirstMatch}
              onChange={(e) => update({ stopOnFirstMatch: e.target.checked })}
              data-testid="wizard-stop-first"
            />
            {t('agents.wizard.stopOnFirstMatch', 'Stop on first match')}
          </label>
        </div>
      );
  }
}

export function ConfigureStep(props: Props): ReactElement {
  return (
    <div className="flex flex-col gap-4">
      <EngineConfig {...props} />
      {props.advanced ? (
        <PvscBlock state={props.state} domains={props.domains} update={props.update} />
      ) : null}
    </div>
  );
}

import type { ReactElement, ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import type { StreamingConfig } from '../../model/streamingOperation';
import type { WizardState } from '../../model/wizardDraft';
import { ENGINE_CARDS } from './EngineStep';

interface Props {
  state: WizardState;
  inputTopic: string;
  outputTopic: string;
  advanced: boolean;
  streamingConfig: StreamingConfig;
}

function Row({ label, children }: { label: string; children: ReactNode }): ReactElement {
  return (
    <>
      <dt className="text-slate-400">{label}</dt>
      <dd className="break-words text-slate-100">{children}</dd>
    </>
  );
}

export function ReviewStep({
  state,
  inputTopic,
  outputTopic,
  advanced,
  streamingConfig,
}: Props): ReactElement {
  const { t } = useTranslation();
  const card = ENGINE_CARDS.find((c) => c.value === state.engine);
  return (
    <dl className="grid grid-cols-[10rem_1fr] gap-x-3 gap-y-2 text-sm" data-testid="wizard-review">
      <Row label={t('agents.wizard.name', 'Agent Name')}>{state.name.trim()}</Row>
      <Row label={t('agents.wizard.stepEngine', 'Engine')}>
        {card ? t(card.labelKey, card.label) : state.engine}
      </Row>
      <Row label={t('agents.wizard.dataSource', 'Data Source')}>{state.dataSource.trim()}</Row>
      <Row label={t('agents.wizard.description', 'Description')}>
        {state.description.trim() || t('agents.wizard.none', 'None')}
      </Row>
      <Row label={t('agents.wizard.inputTopic', 'Input topic')}>
        <span data-testid="wizard-review-input">{inputTopic}</span>
      </Row>
      {advanced ? (
        <>
          <Row label={t('agents.wizard.outputTopic', 'Output topic')}>
            <span data-testid="wizard-review-output">
              {outputTopic || t('agents.wizard.sinkReview', '— sink agent (no output topic)')}
            </span>
          </Row>
          {state.engine === 'llm' ? (
            <Row label={t('agents.wizard.instructions', 'Instructions')}>
              <span className="whitespace-pre-line">{state.llmInstructions.trim()}</span>
            </Row>
          ) : null}
          {state.engine === 'streaming' ? (
            <Row label={t('agents.wizard.streamingConfig', 'Streaming configuration')}>
              <pre
                // eslint-disable-next-line jsx-a11y/no-noninteractive-tabindex -- a scrolling block must be reachable by keyboard
                tabIndex={0}
                className="overflow-x-auto text-xs"
              >
                {JSON.stringify(streamingConfig, null, 2)}
              </pre>
            </Row>
          ) : null}
        </>
      ) : null}
    </dl>
  );
}

import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { DataSourceMode, KnownTopic } from '../../model/agentTopics';
import type { WizardState } from '../../model/wizardDraft';
import { DOCUMENT_READER } from './documentReader';
import { Field, inputClass } from './fields';

interface Props {
  state: WizardState;
  knownTopics: readonly KnownTopic[];
  editing: boolean;
  update: (change: Partial<WizardState>) => void;
}

function TopicHint({ state, knownTopics }: Omit<Props, 'update' | 'editing'>): ReactElement | null {
  const { t } = useTranslation();
  const source = state.dataSource.trim();
  if (state.dataSourceMode !== 'new' || source === '') return null;
  if (knownTopics.some((k) => k.topic === source))
    return (
      <p className="text-xs text-emerald-400" data-testid="wizard-topic-existing">
        {t(
          'agents.wizard.topicExisting',
          '✓ Existing topic — your agent will subscribe to the current stream.',
        )}
      </p>
    );
  return (
    <p className="text-xs text-amber-300" data-testid="wizard-topic-new">
      {t(
        'agents.wizard.topicNew',
        'No event has ever been published on "{{topic}}". Something must feed it: a webhook, another agent\'s outputTopic, or a manual publish on /api/orvex/events.',
        { topic: source },
      )}
    </p>
  );
}

function ModeChoice({ state, update }: Pick<Props, 'state' | 'update'>): ReactElement {
  const { t } = useTranslation();
  const modes: [DataSourceMode, string][] = [
    ['attachments', t('agents.wizard.modeAttachments', 'Files & URLs the user attaches')],
    ['new', t('agents.wizard.modeNew', 'Create a new topic')],
    ['existing', t('agents.wizard.modeExisting', 'Connect to an existing topic')],
  ];
  const choose = (mode: DataSourceMode): void => {
    if (mode === 'attachments')
      update({
        dataSourceMode: mode,
        name: DOCUMENT_READER.name,
        description: DOCUMENT_READER.description,
        dataSource: DOCUMENT_READER.dataSource,
        engine: 'llm',
        llmInstructions: DOCUMENT_READER.systemPrompt,
      });
    else update({ dataSourceMode: mode, dataSource: '' });
  };
  return (
    <div
      role="radiogroup"
      aria-label={t('agents.wizard.dataSource', 'Data Source')}
      className="flex flex-col gap-1"
    >
      {modes.map(([mode, label]) => (
        <label key={mode} className="flex items-center gap-2 text-sm text-slate-200">
          <input
            type="radio"
            name="agent-wizard-mode"
            checked={state.dataSourceMode === mode}
            onChange={() => choose(mode)}
            data-testid={`wizard-mode-${mode}`}
          />
          {label}
        </label>
      ))}
    </div>
  );
}

function SourceInput({ state, knownTopics, update }: Omit<Props, 'editing'>): ReactElement | null {
  const { t } = useTranslation();
  const label = t('agents.wizard.dataSource', 'Data Source');
  if (state.dataSourceMode === 'attachments') return null;
  if (state.dataSourceMode === 'existing') {
    const none = knownTopics.length === 0 && state.dataSource === '';
    const listed = knownTopics.some((k) => k.topic === state.dataSource);
    return (
      <Field
        label={label}
        hint={none ? t('agents.wizard.noTopics', 'No topics yet — nothing to connect to.') : null}
      >
        <select
          className={inputClass}
          disabled={none}
          value={state.dataSource}
          onChange={(e) => update({ dataSource: e.target.value })}
          data-testid="wizard-existing-topic"
        >
          <option value="">{t('agents.wizard.pickTopic', 'Choose a topic…')}</option>
          {!listed && state.dataSource ? (
            <option value={state.dataSource}>{state.dataSource}</option>
          ) : null}
          {knownTopics.map((k) => (
            <option key={k.topic} value={k.topic}>
              {t('agents.wizard.topicWithCount', '{{topic}} ({{count}} events)', {
                topic: k.topic,
                count: k.eventCount,
              })}
            </option>
          ))}
        </select>
      </Field>
    );
  }
  return (
    <Field label={label} hint={<TopicHint state={state} knownTopics={knownTopics} />}>
      <input
        className={inputClass}
        list="agent-wizard-topics"
        value={state.dataSource}
        onChange={(e) => update({ dataSource: e.target.value })}
        placeholder={t('agents.wizard.newTopicPlaceholder', 'e.g. incoming-orders')}
        data-testid="wizard-data-source"
      />
      <datalist id="agent-wizard-topics">
        {knownTopics.map((k) => (
          <option key={k.topic} value={k.topic}>
            {t('agents.wizard.topicWithCount', '{{topic}} ({{count}} events)', {
              topic: k.topic,
              count: k.eventCount,
            })}
          </option>
        ))}
      </datalist>
    </Field>
  );
}

export function DescribeStep({ state, knownTopics, editing, update }: Props): ReactElement {
  const { t } = useTranslation();
  return (
    <div className="flex flex-col gap-4">
      <Field label={t('agents.wizard.name', 'Agent Name')}>
        <input
          className={inputClass}
          value={state.name}
          onChange={(e) => update({ name: e.target.value })}
          placeholder={t('agents.wizard.namePlaceholder', 'e.g. Fraud Detector, Order Processor')}
          data-testid="wizard-name"
        />
      </Field>
      <Field label={t('agents.wizard.description', 'Description')}>
        <textarea
          className={inputClass}
          rows={2}
          value={state.description}
          onChange={(e) => update({ description: e.target.value })}
          placeholder={t('agents.wizard.descriptionPlaceholder', 'What does this agent do?')}
          data-testid="wizard-description"
        />
      </Field>
      <fieldset className="flex flex-col gap-2">
        <legend className="mb-1 text-sm text-slate-300">
          {t('agents.wizard.dataSource', 'Data Source')}
        </legend>
        {editing ? null : <ModeChoice state={state} update={update} />}
        <SourceInput state={state} knownTopics={knownTopics} update={update} />
      </fieldset>
    </div>
  );
}

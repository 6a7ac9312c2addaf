import { useMemo, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { useToastStore } from '../../../../shared/toast/useToastStore';
import { useAgentsQuery } from '../../api/agentQueries';
import { useUpdateAgent } from '../../api/agentMutations';
import type { Agent } from '../../model/agentRecord';
import { ENGINE_TYPES, normalizeEngine, type EngineType } from '../../model/engineTypes';
import { formFromAgent, saveBody, type EditForm } from '../../model/inlineEdit';
import { inputClass, LlmFields, McpFields } from './EngineFields';
import { RulesFields } from './RulesFields';
import { buttonClass, primaryButtonClass } from './Section';

function allTopics(agents: readonly Agent[]): string[] {
  const topics = new Set<string>();
  for (const agent of agents) {
    if (agent.inputTopic) topics.add(agent.inputTopic);
    if (agent.outputTopic) topics.add(agent.outputTopic);
  }
  return [...topics].sort();
}

function Field({ label, children }: { label: string; children: ReactElement }): ReactElement {
  return (
    <label className="flex flex-col gap-1 text-sm text-slate-300">
      {label}
      {children}
    </label>
  );
}

function StreamingNote(): ReactElement {
  const { t } = useTranslation();
  return (
    <p role="note" className="text-sm text-cyan-200">
      {t(
        'agents.detail.edit.streamingBanner',
        'Streaming agents are configured visually on the pipeline canvas.',
      )}
    </p>
  );
}

function EngineConfig({
  form,
  onChange,
}: {
  form: EditForm;
  onChange: (p: Partial<EditForm>) => void;
}): ReactElement {
  if (form.engine === 'llm') return <LlmFields form={form} onChange={onChange} />;
  if (form.engine === 'mcp') return <McpFields form={form} onChange={onChange} />;
  if (form.engine === 'streaming') return <StreamingNote />;
  return <RulesFields form={form} onChange={onChange} />;
}

/** Edits the agent in place; a streaming agent keeps its chain and saves only names and topics. */
export function InlineEditForm({
  agent,
  onDone,
}: {
  agent: Agent;
  onDone: () => void;
}): ReactElement {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const show = useToastStore((state) => state.show);
  const update = useUpdateAgent();
  const agents = useAgentsQuery().data;
  const topics = useMemo(() => allTopics(agents ?? []), [agents]);
  const [form, setForm] = useState(() => formFromAgent(agent));
  const [problem, setProblem] = useState('');
  const streaming = normalizeEngine(agent.engineType) === 'streaming';
  const change = (patch: Partial<EditForm>): void => setForm((was) => ({ ...was, ...patch }));
  const save = (): void => {
    const outcome = saveBody(agent, form);
    if (!outcome.ok) {
      setProblem(t(outcome.problem.key, outcome.problem.text));
      return;
    }
    setProblem('');
    update.mutate(
      { id: agent.id, body: outcome.body },
      {
        onSuccess: () => {
          show(t('agents.detail.edit.saved', 'Agent saved'), 'success');
          onDone();
        },
        onError: (error) =>
          setProblem(
            error.message || t('agents.detail.edit.saveFailed', 'Failed to save changes.'),
          ),
      },
    );
  };
  return (
    <form
      aria-label={t('agents.detail.edit.title', 'Edit agent')}
      onSubmit={(event) => {
        event.preventDefault();
        save();
      }}
      className="flex flex-col gap-4 rounded-lg border border-slate-800 bg-slate-900 p-4"
    >
      <Field label={t('agents.detail.edit.name', 'Name')}>
        <input
          value={form.name}
          onChange={(e) => change({ name: e.target.value })}
          className={inputClass}
        />
      </Field>
      <Field label={t('agents.detail.edit.description', 'Description')}>
        <textarea
          rows={2}
          value={form.description}
          onChange={(e) => change({ description: e.target.value })}
          className={inputClass}
        />
      </Field>
      {streaming ? (
        <div
          role="note"
          className="rounded-md border border-cyan-800 bg-cyan-950/40 p-3 text-sm text-cyan-100"
        >
          <p>
            {t(
              'agents.detail.edit.streamingBanner',
              'Streaming agents are configured visually on the pipeline canvas.',
            )}
          </p>
          <button
            type="button"
            className={`${buttonClass} mt-2`}
            onClick={() => void navigate(`/pipelines?focusAgent=${encodeURIComponent(agent.id)}`)}
          >
            {t('agents.detail.edit.openCanvas', 'Open in canvas')}
          </button>
        </div>
      ) : (
        <Field label={t('agents.detail.edit.engine', 'Engine')}>
          <select
            value={form.engine}
            onChange={(e) => change({ engine: e.target.value as EngineType })}
            className={inputClass}
          >
            {ENGINE_TYPES.map((engine) => (
              <option key={engine.value} value={engine.value ?? ''}>
                {t(engine.labelKey, engine.label)}
              </option>
            ))}
          </select>
        </Field>
      )}
      {form.unknownEngine && !streaming ? (
        <p role="note" className="text-sm text-amber-300">
          {t(
            'agents.detail.edit.unknownEngine',
            'This agent is stored with an engine Orvex does not recognise ({{engine}}); saving will overwrite it.',
            { engine: agent.engineType },
          )}
        </p>
      ) : null}
      <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
        <Field label={t('agents.detail.edit.inputTopic', 'Input topic')}>
          <input
            list="agent-detail-topics"
            value={form.inputTopic}
            onChange={(e) => change({ inputTopic: e.target.value })}
            className={inputClass}
          />
        </Field>
        <Field label={t('agents.detail.edit.outputTopic', 'Output topic')}>
          <input
            list="agent-detail-topics"
            value={form.outputTopic}
            onChange={(e) => change({ outputTopic: e.target.value })}
            className={inputClass}
          />
        </Field>
        <datalist id="agent-detail-topics">
          {topics.map((topic) => (
            <option key={topic} value={topic} />
          ))}
        </datalist>
      </div>
      {!streaming ? (
        <fieldset className="flex flex-col gap-2">
          <legend className="mb-2 text-sm font-medium text-white">
            {t('agents.detail.edit.engineConfig', 'Engine configuration')}
          </legend>
          <EngineConfig form={form} onChange={change} />
        </fieldset>
      ) : null}
      {problem ? (
        <p role="alert" className="text-sm text-rose-300">
          {problem}
        </p>
      ) : null}
      <div className="flex justify-end gap-2">
        <button type="button" className={buttonClass} onClick={onDone}>
          {t('agents.detail.cancel', 'Cancel')}
        </button>
        <button type="submit" className={primaryButtonClass} disabled={update.isPending}>
          {update.isPending
            ? t('agents.detail.edit.saving', 'Saving…')
            : t('agents.detail.edit.save', 'Save')}
        </button>
      </div>
    </form>
  );
}

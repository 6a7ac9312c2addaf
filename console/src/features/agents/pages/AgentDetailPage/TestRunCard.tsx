import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useTestRun } from '../../api/agentDetail';
import { samplePayload } from '../../model/agentConfigView';
import type { TestResult } from '../../model/agentDetailRecords';
import type { Agent } from '../../model/agentRecord';
import { primaryButtonClass, Section } from './Section';

function json(value: unknown): string {
  return JSON.stringify(value ?? null, null, 2);
}

function ResultView({ result }: { result: TestResult }): ReactElement {
  const { t } = useTranslation();
  const empty =
    !result.error &&
    !result.reasoning &&
    result.actions.length === 0 &&
    result.toolCalls.length === 0;
  return (
    <div data-testid="test-result" className="mt-3 flex flex-col gap-3 text-sm">
      <p className="text-slate-400">
        {t('agents.detail.test.duration', '{{ms}}ms', { ms: result.durationMs })}
        {result.usedRunningEngine ? ` · ${t('agents.detail.test.liveEngine', 'live engine')}` : ''}
      </p>
      {result.error ? (
        <div
          role="alert"
          className="rounded-md border border-rose-900 bg-rose-950/40 p-2 text-rose-200"
        >
          <strong>{t('agents.detail.test.engineError', 'Engine error')}</strong> {result.error}
        </div>
      ) : null}
      {result.reasoning ? (
        <div>
          <h3 className="font-medium text-white">
            {t('agents.detail.test.reasoning', 'Reasoning')}
            {result.confidence !== null ? (
              <span className="ml-2 text-xs text-slate-400">
                {t('agents.detail.test.confidence', 'confidence {{value}}%', {
                  value: Math.round(result.confidence * 100),
                })}
              </span>
            ) : null}
          </h3>
          <p className="whitespace-pre-wrap text-slate-200">{result.reasoning}</p>
        </div>
      ) : null}
      {result.actions.length > 0 ? (
        <div>
          <h3 className="font-medium text-white">
            {t('agents.detail.test.actions', '{{count}} planned actions', {
              count: result.actions.length,
            })}
          </h3>
          <ul className="flex flex-col gap-1">
            {result.actions.map((action, i) => (
              <li key={i} className="rounded-md bg-slate-950 p-2">
                <span className="font-mono text-indigo-300">{action.type}</span>
                {action.target ? <span className="text-slate-300"> → {action.target}</span> : null}
                {action.parameters !== undefined ? (
                  <pre className="mt-1 whitespace-pre-wrap text-xs text-slate-300">
                    {json(action.parameters)}
                  </pre>
                ) : null}
              </li>
            ))}
          </ul>
        </div>
      ) : null}
      {result.toolCalls.length > 0 ? (
        <div>
          <h3 className="font-medium text-white">
            {t('agents.detail.test.toolCalls', 'Tool calls')}
          </h3>
          <ul className="flex flex-col gap-1">
            {result.toolCalls.map((call, i) => (
              <li key={i} className="rounded-md bg-slate-950 p-2">
                <span className="font-mono text-amber-300">{call.toolName}</span>
                <pre className="mt-1 whitespace-pre-wrap text-xs text-slate-300">
                  {json(call.input)}
                </pre>
              </li>
            ))}
          </ul>
        </div>
      ) : null}
      {empty ? (
        <p className="text-slate-400">
          {t(
            'agents.detail.test.nothing',
            'The engine returned no reasoning, actions, or tool calls.',
          )}
        </p>
      ) : null}
    </div>
  );
}

/** A dry run of the agent on a payload; nothing is published. */
export function TestRunCard({ agent }: { agent: Agent }): ReactElement {
  const { t } = useTranslation();
  const [payload, setPayload] = useState(() => samplePayload(agent.engineType));
  const [problem, setProblem] = useState('');
  const run = useTestRun(agent.id);
  const submit = (): void => {
    if (payload.trim() === '') {
      setProblem(t('agents.detail.test.empty', 'Payload is empty.'));
      return;
    }
    setProblem('');
    run.mutate(payload);
  };
  return (
    <Section id="test" title={t('agents.detail.test.title', 'Test run')}>
      <p className="mb-2 text-xs text-slate-400">
        {t('agents.detail.test.note', 'nothing is published')}
      </p>
      <label className="flex flex-col gap-1 text-sm text-slate-300">
        {t('agents.detail.test.payload', 'Payload')}
        <textarea
          value={payload}
          onChange={(event) => setPayload(event.target.value)}
          rows={6}
          spellCheck={false}
          className="rounded-md border border-slate-700 bg-slate-950 p-2 font-mono text-xs text-slate-100"
        />
      </label>
      <div className="mt-2 flex items-center gap-3">
        <button
          type="button"
          className={primaryButtonClass}
          onClick={submit}
          disabled={run.isPending}
        >
          {run.isPending
            ? t('agents.detail.test.running', 'Running…')
            : t('agents.detail.test.run', 'Run test')}
        </button>
        {problem || run.error ? (
          <span role="alert" className="text-sm text-rose-300">
            {problem || run.error?.message}
          </span>
        ) : null}
      </div>
      {run.data && !problem ? <ResultView result={run.data} /> : null}
    </Section>
  );
}

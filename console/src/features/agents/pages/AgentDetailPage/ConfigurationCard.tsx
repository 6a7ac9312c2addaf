import type { ReactElement, ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { CopyButton } from '../../../../shared/ui/CopyButton';
import { otherSettings, pvscView } from '../../model/agentConfigView';
import type { Agent } from '../../model/agentRecord';
import { normalizeEngine } from '../../model/engineTypes';
import { Section } from './Section';

function Row({ label, children }: { label: string; children: ReactNode }): ReactElement {
  return (
    <div className="grid grid-cols-[10rem_1fr] gap-2 text-sm">
      <dt className="text-slate-400">{label}</dt>
      <dd className="min-w-0 break-words text-slate-100">{children}</dd>
    </div>
  );
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

function Block({ value, label }: { value: string; label: string }): ReactElement {
  return (
    <div className="relative">
      <pre
        // eslint-disable-next-line jsx-a11y/no-noninteractive-tabindex -- a scrolling block must be reachable by keyboard
        tabIndex={0}
        className="max-h-72 overflow-auto whitespace-pre-wrap rounded-md bg-slate-950 p-3 pr-9 text-xs text-slate-200"
      >
        {value}
      </pre>
      <div className="absolute right-1 top-1">
        <CopyButton text={value} label={label} />
      </div>
    </div>
  );
}

function useEngineRows({
  config,
  engine,
}: {
  config: Record<string, unknown>;
  engine: string;
}): ReactNode[] {
  const { t } = useTranslation();
  const rows: ReactNode[] = [];
  if (engine === 'llm') {
    const provider = text(config.provider) || text(config.llmProvider);
    const model = text(config.model) || text(config.llmModel);
    const instructions =
      text(config.instructions) || text(config.systemPrompt) || text(config.llmInstructions);
    if (provider)
      rows.push(
        <Row key="provider" label={t('agents.detail.config.provider', 'Provider')}>
          {provider}
        </Row>,
      );
    if (model)
      rows.push(
        <Row key="model" label={t('agents.detail.config.model', 'Model')}>
          {model}
        </Row>,
      );
    if (typeof config.temperature === 'number')
      rows.push(
        <Row key="temperature" label={t('agents.detail.config.temperature', 'Temperature')}>
          {config.temperature.toFixed(2)}
        </Row>,
      );
    if (instructions)
      rows.push(
        <Row key="instructions" label={t('agents.detail.config.instructions', 'Instructions')}>
          <Block
            value={instructions}
            label={t('agents.detail.config.copyInstructions', 'Copy instructions')}
          />
        </Row>,
      );
  } else if (engine === 'mcp') {
    const server = text(config.mcpServerUrl) || text(config.serverUrl) || text(config.url);
    if (server)
      rows.push(
        <Row key="server" label={t('agents.detail.config.mcpServer', 'MCP Server')}>
          {server}
        </Row>,
      );
  } else if (config.rules !== undefined && config.rules !== null) {
    const rules =
      typeof config.rules === 'string' ? config.rules : JSON.stringify(config.rules, null, 2);
    rows.push(
      <Row key="rules" label={t('agents.detail.config.rules', 'Rules')}>
        <Block value={rules} label={t('agents.detail.config.copyRules', 'Copy rules')} />
      </Row>,
    );
  }
  return rows;
}

/** The stored engine settings, read-only; anything unnamed shows under "Other settings". */
export function ConfigurationCard({ agent }: { agent: Agent }): ReactElement {
  const { t } = useTranslation();
  const engine = normalizeEngine(agent.engineType === '' ? 'rule-based' : agent.engineType) ?? '';
  const rows = useEngineRows({ config: agent.config, engine });
  const pvsc = pvscView(agent.config);
  if (pvsc) {
    const parts = [`${t('agents.detail.config.enabled', 'Enabled')}: ${pvsc.enabled ? '✓' : '✗'}`];
    if (pvsc.domain) parts.push(`${t('agents.detail.config.domain', 'Domain')}: ${pvsc.domain}`);
    if (pvsc.subDomain)
      parts.push(`${t('agents.detail.config.subDomain', 'Sub-domain')}: ${pvsc.subDomain}`);
    rows.push(
      <Row key="pvsc" label="PVSC">
        {parts.join(' · ')}
      </Row>,
    );
  }
  const other = otherSettings(agent.config);
  if (other)
    rows.push(
      <Row key="other" label={t('agents.detail.config.other', 'Other settings')}>
        <Block
          value={JSON.stringify(other, null, 2)}
          label={t('agents.detail.config.copyOther', 'Copy settings')}
        />
      </Row>,
    );
  return (
    <Section id="configuration" title={t('agents.detail.config.title', 'Configuration')}>
      {rows.length > 0 ? (
        <dl className="flex flex-col gap-2">{rows}</dl>
      ) : (
        <p className="text-sm text-slate-400">
          {t('agents.detail.config.none', 'No engine-specific configuration is set on this agent.')}
        </p>
      )}
    </Section>
  );
}

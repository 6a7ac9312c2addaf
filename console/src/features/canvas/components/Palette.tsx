import type { ReactElement, ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import {
  AGENT_ITEMS,
  OUTPUT_ITEMS,
  SOURCE_ITEMS,
  isPaletteAgent,
  type DragPayload,
  type PaletteItem,
} from '../model/paletteItems';
import type { Agent } from '../../agents/model/agentRecord';
import { engineDescriptor } from '../../agents/model/engineTypes';
import { ConnectorIcon } from './ConnectorIcon';
import { PaletteItemRow, PaletteList } from './PaletteItemRow';
import { PluginPalette } from './PluginPalette';
import { usePaletteAdd } from './usePaletteAdd';

function Section({ title, children }: { title: string; children: ReactNode }): ReactElement {
  return (
    <section className="mb-4">
      <h3 className="mb-1 text-xs font-semibold uppercase tracking-wide text-slate-400">{title}</h3>
      {children}
    </section>
  );
}

interface ItemsProps {
  items: readonly PaletteItem[];
  onAdd: (payload: DragPayload) => void;
}

function Items({ items, onAdd }: ItemsProps): ReactElement {
  const { t } = useTranslation();
  return (
    <PaletteList>
      {items.map((item) => {
        const label = t(item.labelKey, item.label);
        return (
          <PaletteItemRow
            key={`${item.type}-${item.subType}`}
            testId={`palette-${item.type}-${item.subType}`}
            payload={{ type: item.type, subType: item.subType, label }}
            title={label}
            subtitle={t(item.descriptionKey, item.description)}
            icon={<ConnectorIcon kind={item.subType} />}
            onAdd={onAdd}
          />
        );
      })}
    </PaletteList>
  );
}

/** The "Components" sidebar: drag an entry onto the canvas, or add it with its button. */
export function Palette({ agents }: { agents: readonly Agent[] }): ReactElement {
  const { t } = useTranslation();
  const onAdd = usePaletteAdd(agents);
  const own = agents.filter(isPaletteAgent);
  return (
    <section
      className="h-full overflow-y-auto p-3"
      aria-label={t('canvas.palette.title', 'Components')}
    >
      <h2 className="mb-3 text-sm font-semibold text-slate-200">
        {t('canvas.palette.title', 'Components')}
      </h2>
      <Section title={t('canvas.palette.sources', 'Sources')}>
        <Items items={SOURCE_ITEMS} onAdd={onAdd} />
      </Section>
      <Section title={t('canvas.palette.agents', 'Agents')}>
        <Items items={AGENT_ITEMS} onAdd={onAdd} />
      </Section>
      <Section title={t('canvas.palette.plugins', 'Plugins')}>
        <PluginPalette onAdd={onAdd} />
      </Section>
      <Section title={t('canvas.palette.outputs', 'Outputs')}>
        <Items items={OUTPUT_ITEMS} onAdd={onAdd} />
      </Section>
      {own.length > 0 ? (
        <Section title={t('canvas.palette.yourAgents', 'Your Agents')}>
          <PaletteList>
            {own.map((agent) => {
              const engine = engineDescriptor(agent.engineType);
              return (
                <PaletteItemRow
                  key={agent.id}
                  testId={`palette-existing-${agent.id}`}
                  payload={{
                    type: 'agent',
                    subType: agent.engineType || 'agent',
                    label: agent.name,
                    existingAgentId: agent.id,
                    description: agent.description,
                    status: agent.status,
                  }}
                  title={agent.name}
                  subtitle={`${t(engine.labelKey, engine.label)} · ${agent.status}`}
                  onAdd={onAdd}
                />
              );
            })}
          </PaletteList>
        </Section>
      ) : null}
    </section>
  );
}

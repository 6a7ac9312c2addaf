import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Activity, CircleHelp, Network, Plug, Sparkles, type LucideIcon } from 'lucide-react';
import { engineDescriptor, type EngineType } from '../model/engineTypes';
import { agentEngine } from '../model/agentListView';

const icons: Record<EngineType, LucideIcon> = {
  'rule-based': Network,
  llm: Sparkles,
  mcp: Plug,
  streaming: Activity,
};

// Whole class names, so that the style build keeps them.
const colours: Record<string, string> = {
  sky: 'text-sky-300',
  purple: 'text-purple-300',
  amber: 'text-amber-300',
  cyan: 'text-cyan-300',
  yellow: 'text-yellow-300',
};

/** An agent's engine as icon and label; no engine is rule-based, "stream" is streaming. */
export function EngineLabel({ engineType }: { engineType: string }): ReactElement {
  const { t } = useTranslation();
  const engine = agentEngine({ engineType });
  const descriptor = engineDescriptor(engine);
  const Icon = engine ? icons[engine] : CircleHelp;
  return (
    <span
      className={`inline-flex items-center gap-1.5 text-sm ${colours[descriptor.colour] ?? ''}`}
      title={t(descriptor.descriptionKey, descriptor.description)}
    >
      <Icon aria-hidden="true" className="h-4 w-4" />
      {t(descriptor.labelKey, descriptor.label)}
    </span>
  );
}

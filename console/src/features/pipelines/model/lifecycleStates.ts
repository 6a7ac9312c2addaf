import type { LucideIcon } from 'lucide-react';
import { CircleHelp, CircleStop, FileText, Loader, Play, TriangleAlert, Power } from 'lucide-react';

export const KNOWN_LIFECYCLE_STATES = [
  'draft',
  'deploying',
  'running',
  'stopping',
  'stopped',
  'failed',
] as const;

export type KnownLifecycleState = (typeof KNOWN_LIFECYCLE_STATES)[number];
export type LifecycleState = KnownLifecycleState | 'unknown';

export interface LifecycleDescriptor {
  state: LifecycleState;
  label: string;
  labelKey: string;
  icon: LucideIcon;
  badgeClass: string;
  description: string;
  descriptionKey: string;
}

interface Text {
  key: string;
  text: string;
}
// Marks an English text and its translation key (the key extractor reads these calls).
const t = (key: string, text: string): Text => ({ key, text });

const rows: [LifecycleState, Text, Text, LucideIcon, string][] = [
  [
    'draft',
    t('lifecycle.draft.label', 'Draft'),
    t('lifecycle.draft.description', 'Pipeline saved but never deployed.'),
    FileText,
    'bg-sky-100 text-sky-800 border-sky-300',
  ],
  [
    'deploying',
    t('lifecycle.deploying.label', 'Deploying'),
    t('lifecycle.deploying.description', 'Pipeline is starting up — agents are being deployed.'),
    Loader,
    'bg-amber-100 text-amber-800 border-amber-300',
  ],
  [
    'running',
    t('lifecycle.running.label', 'Running'),
    t('lifecycle.running.description', 'Pipeline is live and accepting events.'),
    Play,
    'bg-emerald-100 text-emerald-800 border-emerald-300',
  ],
  [
    'stopping',
    t('lifecycle.stopping.label', 'Stopping'),
    t('lifecycle.stopping.description', 'Pipeline is shutting down — agents are being torn down.'),
    Power,
    'bg-orange-100 text-orange-800 border-orange-300',
  ],
  [
    'stopped',
    t('lifecycle.stopped.label', 'Stopped'),
    t('lifecycle.stopped.description', 'Pipeline persists but no agents are running.'),
    CircleStop,
    'bg-slate-100 text-slate-800 border-slate-300',
  ],
  [
    'failed',
    t('lifecycle.failed.label', 'Failed'),
    t(
      'lifecycle.failed.description',
      'Pipeline failed to start or resume — check the failure reason.',
    ),
    TriangleAlert,
    'bg-rose-100 text-rose-800 border-rose-300',
  ],
  [
    'unknown',
    t('lifecycle.unknown.label', 'Unknown'),
    t(
      'lifecycle.unknown.description',
      'This pipeline has a lifecycle state Orvex does not recognise — likely a future-server value loaded by an older UI.',
    ),
    CircleHelp,
    'bg-yellow-100 text-yellow-800 border-yellow-300',
  ],
];

/** Every lifecycle state in the order of the summary cards, "unknown" last. */
export const LIFECYCLE_STATES: readonly LifecycleDescriptor[] = rows.map(
  ([state, label, description, icon, badgeClass]) => ({
    state,
    label: label.text,
    labelKey: label.key,
    icon,
    badgeClass,
    description: description.text,
    descriptionKey: description.key,
  }),
);

const byState = new Map(LIFECYCLE_STATES.map((d) => [d.state, d]));
const UNKNOWN = byState.get('unknown') as LifecycleDescriptor;

/** The state as stored, trimmed and lower-cased; null when absent. */
export function normalizeLifecycleState(raw: unknown): string | null {
  return typeof raw === 'string' ? raw.trim().toLowerCase() : null;
}

export function isKnownLifecycleState(state: string | null): state is KnownLifecycleState {
  return state !== null && (KNOWN_LIFECYCLE_STATES as readonly string[]).includes(state);
}

/** Null, blank-free unknown values and anything unrecognised map to "unknown". */
export function lifecycleDescriptor(raw: unknown): LifecycleDescriptor {
  const state = normalizeLifecycleState(raw);
  return isKnownLifecycleState(state) ? (byState.get(state) ?? UNKNOWN) : UNKNOWN;
}

/** A pipeline's state for filtering: absent means draft; unknown values stay as they are. */
export function pipelineLifecycleState(pipeline: { lifecycleState?: unknown }): string {
  return normalizeLifecycleState(pipeline.lifecycleState) ?? 'draft';
}

/** Counts per known state; a missing state counts as draft, unknown values are not counted. */
export function countLifecycleStates(
  pipelines: readonly { lifecycleState?: unknown }[],
): Record<KnownLifecycleState, number> {
  const counts = Object.fromEntries(KNOWN_LIFECYCLE_STATES.map((s) => [s, 0])) as Record<
    KnownLifecycleState,
    number
  >;
  for (const pipeline of pipelines) {
    const state = pipelineLifecycleState(pipeline);
    if (isKnownLifecycleState(state)) counts[state] += 1;
  }
  return counts;
}

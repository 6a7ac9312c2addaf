import type { TFunction } from 'i18next';
import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { STREAMING_KINDS, type StreamingKind } from '../../model/streamingTypes';

interface Props {
  kind: StreamingKind;
  onSelect: (kind: StreamingKind) => void;
  testid: string;
}

export function kindTexts(t: TFunction): Record<StreamingKind, [string, string]> {
  return {
    window: [
      t('agents.streaming.kind.window', 'Window'),
      t(
        'agents.streaming.kind.windowHint',
        'Tumbling, sliding or session window with an aggregator',
      ),
    ],
    join: [
      t('agents.streaming.kind.join', 'Join'),
      t('agents.streaming.kind.joinHint', 'Windowed join between two topics on a shared key'),
    ],
    broadcastJoin: [
      t('agents.streaming.kind.broadcastJoin', 'Broadcast join'),
      t(
        'agents.streaming.kind.broadcastJoinHint',
        'Replicated SCD lookup table — sub-µs join on a slow dimension',
      ),
    ],
    cdcJoin: [
      t('agents.streaming.kind.cdcJoin', 'Stream-table CDC join'),
      t(
        'agents.streaming.kind.cdcJoinHint',
        'Join events against the current state of a CDC-fed table (tombstones supported)',
      ),
    ],
    aggregate: [
      t('agents.streaming.kind.aggregate', 'Aggregate'),
      t('agents.streaming.kind.aggregateHint', 'Running count / sum / avg without a window'),
    ],
    map: [
      t('agents.streaming.kind.map', 'Map'),
      t('agents.streaming.kind.mapHint', 'Per-field expressions transforming every event'),
    ],
    filter: [
      t('agents.streaming.kind.filter', 'Filter'),
      t('agents.streaming.kind.filterHint', "Drop events that don't match a condition"),
    ],
    cep: [
      t('agents.streaming.kind.cep', 'CEP'),
      t('agents.streaming.kind.cepHint', 'Complex-event pattern (NFA) — match N events within T'),
    ],
    iterative: [
      t('agents.streaming.kind.iterative', 'Iterative'),
      t('agents.streaming.kind.iterativeHint', 'Feedback loop — re-feed output until convergence'),
    ],
    asyncEnrich: [
      t('agents.streaming.kind.asyncEnrich', 'Async I/O'),
      t(
        'agents.streaming.kind.asyncEnrichHint',
        'Parallel HTTP lookup with backpressure (Orvex 2.3.0)',
      ),
    ],
    bandit: [
      t('agents.streaming.kind.bandit', 'Bandit'),
      t(
        'agents.streaming.kind.banditHint',
        'Explore/exploit reallocation — learn the best arm per context and route to it',
      ),
    ],
    mlPredict: [
      t('agents.streaming.kind.mlPredict', 'ML Predict'),
      t(
        'agents.streaming.kind.mlPredictHint',
        'Score each event with an uploaded ONNX model (from the Models page)',
      ),
    ],
    wasm: [
      t('agents.streaming.kind.wasm', 'WASM'),
      t('agents.streaming.kind.wasmHint', 'Run an uploaded sandboxed WASM module over each event'),
    ],
  };
}

/** One card per operation; the pressed card is the StreamingSpec's kind. */
export function KindCards({ kind, onSelect, testid }: Props): ReactElement {
  const { t } = useTranslation();
  const texts = kindTexts(t);
  return (
    <div
      role="group"
      aria-label={t('agents.streaming.kind.label', 'Operation')}
      className="grid grid-cols-2 gap-2 md:grid-cols-3"
    >
      {STREAMING_KINDS.map((candidate) => {
        const [label, hint] = texts[candidate];
        const active = candidate === kind;
        return (
          <button
            key={candidate}
            type="button"
            aria-pressed={active}
            data-testid={`${testid}-kind-${candidate}`}
            onClick={() => onSelect(candidate)}
            className={`flex flex-col gap-1 rounded-md border p-2 text-left text-sm ${active ? 'border-indigo-400 bg-indigo-500/10 text-slate-100' : 'border-slate-700 text-slate-300 hover:border-slate-500'}`}
          >
            <span className="font-medium">{label}</span>
            <span className="text-xs text-slate-400">{hint}</span>
          </button>
        );
      })}
    </div>
  );
}

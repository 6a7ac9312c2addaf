import { lazy, Suspense, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import {
  configToSpec,
  specToConfig,
  type StreamingKind,
  type StreamingSpec,
} from '../../model/streamingOperation';
import { defaultSettings, type Operator } from '../../model/streamingTypes';
import { AdvancedPastePanel } from './AdvancedPastePanel';
import { NumberInput, TextInput } from './controls';
import { KindCards } from './KindCards';
import { KindSettings } from './KindSettings';
import { RawChainBanner } from './RawChainBanner';

// The YAML parser comes with the import dialog, only when the dialog is opened.
const OperatorImportDialog = lazy(() =>
  import('./OperatorImportDialog').then((module) => ({ default: module.OperatorImportDialog })),
);

export interface StreamingConfigFormProps {
  spec: StreamingSpec;
  onChange: (spec: StreamingSpec) => void;
  testidPrefix?: string;
}

const NAME_LABELS: Record<StreamingKind, string> = {
  window: 'Window',
  join: 'Join',
  broadcastJoin: 'BroadcastJoin',
  cdcJoin: 'CdcJoin',
  aggregate: 'Aggregate',
  map: 'Map',
  filter: 'Filter',
  cep: 'Cep',
  iterative: 'Iterative',
  asyncEnrich: 'AsyncEnrich',
  bandit: 'Bandit',
  mlPredict: 'MlPredict',
  wasm: 'Wasm',
};

function operatorCount(spec: StreamingSpec): number {
  if (spec.rawOperators) return spec.rawOperators.length;
  const config = specToConfig(spec);
  return (config.operators?.length ?? 0) + (config.patterns?.length ?? 0);
}

/** A chain taken in as it is: the form previews what it recognises and saves the chain. */
function withChain(spec: StreamingSpec, operators: Operator[]): StreamingSpec {
  const next = configToSpec({ operators, parallelism: spec.parallelism });
  return { ...next, rawOperators: operators };
}

function withKind(spec: StreamingSpec, kind: StreamingKind): StreamingSpec {
  return spec[kind] ? { ...spec, kind } : { ...spec, kind, [kind]: defaultSettings(kind) };
}

function withName(spec: StreamingSpec, name: string): StreamingSpec {
  const next = { ...spec };
  if (name === '') delete next.name;
  else next.name = name;
  return next;
}

function withParallelism(spec: StreamingSpec, parallelism: number | undefined): StreamingSpec {
  const next = { ...spec };
  if (parallelism === undefined) delete next.parallelism;
  else next.parallelism = parallelism;
  return next;
}

function withoutChain(spec: StreamingSpec): StreamingSpec {
  const next = { ...spec };
  delete next.rawOperators;
  return next;
}

/** Edits a streaming agent's operator chain as one structured operation. */
export function StreamingConfigForm({
  spec,
  onChange,
  testidPrefix = 'stream',
}: StreamingConfigFormProps): ReactElement {
  const { t } = useTranslation();
  const [importing, setImporting] = useState(false);
  const id = testidPrefix;
  return (
    <div className="flex flex-col gap-4" data-testid={`${id}-form`}>
      <div className="flex justify-end">
        <button
          type="button"
          data-testid={`${id}-import`}
          className="rounded-md border border-slate-600 px-3 py-1.5 text-sm text-slate-200 hover:bg-slate-800"
          onClick={() => setImporting(true)}
        >
          {t('agents.streaming.import.open', 'Import operators')}
        </button>
      </div>
      {spec.rawOperators ? (
        <RawChainBanner
          count={spec.rawOperators.length}
          testid={id}
          onTakeControl={() => onChange(withoutChain(spec))}
        />
      ) : null}
      <fieldset disabled={spec.rawOperators !== undefined} className="flex flex-col gap-4">
        <KindCards
          kind={spec.kind}
          testid={id}
          onSelect={(kind) => onChange(withKind(spec, kind))}
        />
        <TextInput
          label={t('agents.streaming.name', 'Operator name (optional)')}
          value={spec.name ?? ''}
          placeholder={`${NAME_LABELS[spec.kind]} #1`}
          testid={`${id}-name`}
          onChange={(name) => onChange(withName(spec, name))}
        />
        <KindSettings spec={spec} onChange={onChange} testid={id} />
      </fieldset>
      <NumberInput
        optional
        label={t('agents.streaming.parallelism', 'Parallelism override (optional)')}
        placeholder={t('agents.streaming.parallelismAuto', 'Auto (inherit topic partitions)')}
        value={spec.parallelism}
        bounds={{ max: 64 }}
        testid={`${id}-parallelism`}
        onChange={(n) => onChange(withParallelism(spec, n !== undefined && n >= 1 ? n : undefined))}
      />
      <AdvancedPastePanel
        testid={id}
        onApply={(operators) => onChange(withChain(spec, operators))}
      />
      {importing ? (
        <Suspense fallback={null}>
          <OperatorImportDialog
            existingCount={operatorCount(spec)}
            testid={id}
            onClose={() => setImporting(false)}
            onImport={(operators) => {
              setImporting(false);
              onChange(withChain(spec, operators));
            }}
          />
        </Suspense>
      ) : null}
    </div>
  );
}

import type { ReactElement } from 'react';
import { defaultSettings, type StreamingSpec } from '../../model/streamingTypes';
import { AggregateForm } from './AggregateForm';
import { AsyncEnrichForm } from './AsyncEnrichForm';
import { BanditForm } from './BanditForm';
import { BroadcastJoinForm } from './BroadcastJoinForm';
import { CdcJoinForm } from './CdcJoinForm';
import { CepForm } from './CepForm';
import { FilterForm } from './FilterForm';
import { IterativeForm } from './IterativeForm';
import { JoinForm } from './JoinForm';
import { MapForm } from './MapForm';
import { MlPredictForm } from './MlPredictForm';
import { WasmForm } from './WasmForm';
import { WindowForm } from './WindowForm';

interface Props {
  spec: StreamingSpec;
  onChange: (spec: StreamingSpec) => void;
  testid: string;
}

/** The subform of the StreamingSpec's kind, editing that kind's settings object. */
export function KindSettings({ spec, onChange, testid }: Props): ReactElement {
  const id = `${testid}-${spec.kind}`;
  switch (spec.kind) {
    case 'window':
      return (
        <WindowForm
          value={spec.window ?? defaultSettings('window')}
          onChange={(window) => onChange({ ...spec, window })}
          testid={id}
        />
      );
    case 'join':
      return (
        <JoinForm
          value={spec.join ?? defaultSettings('join')}
          onChange={(join) => onChange({ ...spec, join })}
          testid={id}
        />
      );
    case 'broadcastJoin':
      return (
        <BroadcastJoinForm
          value={spec.broadcastJoin ?? defaultSettings('broadcastJoin')}
          onChange={(broadcastJoin) => onChange({ ...spec, broadcastJoin })}
          testid={id}
        />
      );
    case 'cdcJoin':
      return (
        <CdcJoinForm
          value={spec.cdcJoin ?? defaultSettings('cdcJoin')}
          onChange={(cdcJoin) => onChange({ ...spec, cdcJoin })}
          testid={id}
        />
      );
    case 'aggregate':
      return (
        <AggregateForm
          value={spec.aggregate ?? defaultSettings('aggregate')}
          onChange={(aggregate) => onChange({ ...spec, aggregate })}
          testid={id}
        />
      );
    case 'map':
      return (
        <MapForm
          value={spec.map ?? defaultSettings('map')}
          onChange={(map) => onChange({ ...spec, map })}
          testid={id}
        />
      );
    case 'filter':
      return (
        <FilterForm
          value={spec.filter ?? defaultSettings('filter')}
          onChange={(filter) => onChange({ ...spec, filter })}
          testid={id}
        />
      );
    case 'cep':
      return (
        <CepForm
          value={spec.cep ?? defaultSettings('cep')}
          onChange={(cep) => onChange({ ...spec, cep })}
          testid={id}
        />
      );
    case 'iterative':
      return (
        <IterativeForm
          value={spec.iterative ?? defaultSettings('iterative')}
          onChange={(iterative) => onChange({ ...spec, iterative })}
          testid={id}
        />
      );
    case 'asyncEnrich':
      return (
        <AsyncEnrichForm
          value={spec.asyncEnrich ?? defaultSettings('asyncEnrich')}
          onChange={(asyncEnrich) => onChange({ ...spec, asyncEnrich })}
          testid={id}
        />
      );
    case 'bandit':
      return (
        <BanditForm
          value={spec.bandit ?? defaultSettings('bandit')}
          onChange={(bandit) => onChange({ ...spec, bandit })}
          testid={id}
        />
      );
    case 'mlPredict':
      return (
        <MlPredictForm
          value={spec.mlPredict ?? defaultSettings('mlPredict')}
          onChange={(mlPredict) => onChange({ ...spec, mlPredict })}
          testid={id}
        />
      );
    case 'wasm':
      return (
        <WasmForm
          value={spec.wasm ?? defaultSettings('wasm')}
          onChange={(wasm) => onChange({ ...spec, wasm })}
          testid={id}
        />
      );
  }
}

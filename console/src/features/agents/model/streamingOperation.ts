// The streaming operator model offered to the agent wizard and the node dialog:
// the editing spec, its defaults, the conversions to and from the stored configuration,
// and the wizard's validity check.

import type { StreamingSpec } from './streamingTypes';

export {
  STREAMING_KINDS,
  defaultSettings,
  defaultStreamingSpec,
  type StreamingConfig,
  type StreamingKind,
  type StreamingSpec,
} from './streamingTypes';
export { specToConfig, clampParallelism } from './operationToConfig';
export { configToSpec } from './configToOperation';

function filled(value: string | undefined): boolean {
  return (value ?? '').trim() !== '';
}

/** Whether the wizard may leave its configure step with this spec. */
export function streamingSpecValid(spec: StreamingSpec): boolean {
  if (spec.rawOperators) return spec.rawOperators.length > 0;
  switch (spec.kind) {
    case 'join':
      return (
        filled(spec.join?.leftTopic) && filled(spec.join?.rightTopic) && filled(spec.join?.joinKey)
      );
    case 'map':
      return (spec.map?.expressions ?? []).some(
        (row) => filled(row.outputField) && filled(row.expression),
      );
    case 'filter':
      return filled(spec.filter?.condition);
    default:
      return true;
  }
}

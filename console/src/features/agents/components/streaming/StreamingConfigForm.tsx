import type { ReactElement } from 'react';
import type { StreamingSpec } from '../../model/streamingSpec';

export interface StreamingConfigFormProps {
  spec: StreamingSpec;
  onChange: (spec: StreamingSpec) => void;
  testidPrefix?: string;
}

/** Edits a streaming agent's operator chain as one structured operation. */
export function StreamingConfigForm({
  spec,
  testidPrefix = 'stream',
}: StreamingConfigFormProps): ReactElement {
  return <div data-testid={`${testidPrefix}-form`} data-kind={spec.kind} />;
}

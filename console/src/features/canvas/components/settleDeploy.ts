import { fetchPipeline, type PipelineRecord } from '../../pipelines/api/pipelines';
import { deployOutcome, type DeployOutcome } from '../model/deployOutcome';

export const SETTLE_POLL_MS = 400;
export const SETTLE_TRIES = 25;

const pause = (ms: number): Promise<void> => new Promise((done) => setTimeout(done, ms));

/**
 * A deploy's answer says only that it began; the pipeline is read again until it runs or fails,
 * for about ten seconds. A read that fails does not end the wait.
 */
export async function settleDeploy(
  id: string,
  answer: unknown,
  tries: number = SETTLE_TRIES,
): Promise<DeployOutcome> {
  let outcome = deployOutcome(answer as PipelineRecord | null);
  for (let i = 0; outcome.kind === 'starting' && i < tries; i++) {
    await pause(SETTLE_POLL_MS);
    const record = await fetchPipeline(id).catch(() => undefined);
    if (record !== undefined) outcome = deployOutcome(record);
  }
  return outcome;
}

import { http, HttpResponse } from 'msw';
import { beforeEach, describe, expect, it } from 'vitest';
import { server } from '../../../testing/server';
import { inOneHour, signIn } from '../../../testing/session';
import { settleDeploy } from './settleDeploy';

const deploying = { lifecycleState: 'deploying' };
const running = { lifecycleState: 'running' };
const broken = 'read fails';

beforeEach(() => signIn(inOneHour()));

describe('settleDeploy', () => {
  it.each([
    ['gives up while still starting', [deploying, deploying, running], { kind: 'starting' }, 1],
    ['a failed read does not end the wait', [broken, running], { kind: 'running' }, 0],
    ['a pipeline gone meanwhile ends it', [null], { kind: 'accepted' }, 0],
  ])('%s', async (_name, answers, outcome, left) => {
    const reads: (object | string | null)[] = [...answers];
    server.use(
      http.get('*/api/orvex/pipelines/p1', () => {
        const next = reads.shift();
        if (next === broken) return HttpResponse.json({ error: 'locked' }, { status: 503 });
        return HttpResponse.json(next === null ? {} : { id: 'p1', ...(next as object) });
      }),
    );
    expect(await settleDeploy('p1', deploying, 2)).toEqual(outcome);
    expect(reads).toHaveLength(left);
  });
});

import type { Agent } from '../../agents/model/agentRecord';
import { matchingAgent } from './connectionRules';
import { explicitTopic } from './topics';
import { nodeConfig, type CanvasNode } from './types';

export interface Rebind {
  agent: Agent;
  side: 'input' | 'output';
  topic: string;
  body: {
    name: string;
    description: string;
    engineType: string;
    inputTopic: string;
    outputTopic: string;
    config: Record<string, unknown>;
  };
}

function bodyOf(
  agent: Agent,
  change: { inputTopic?: string; outputTopic?: string },
): Rebind['body'] {
  return {
    name: agent.name,
    description: agent.description,
    engineType: agent.engineType,
    inputTopic: agent.inputTopic,
    outputTopic: agent.outputTopic,
    config: agent.config,
    ...change,
  };
}

/**
 * Server agents whose topics follow a new edge: the target subscribes to the source's output
 * (unless its node pins an input topic), and a source agent without an output topic publishes
 * on the edge's topic.
 */
export function rebindsForEdge(
  source: CanvasNode,
  target: CanvasNode,
  topic: string,
  sourceOutputBefore: string | null,
  agents: readonly Agent[],
): Rebind[] {
  const out: Rebind[] = [];
  const targetAgent = matchingAgent(target, agents);
  if (targetAgent && !explicitTopic(nodeConfig(target).inputTopic)) {
    const followsPersona = targetAgent.config.topicsAreFromPersona === true;
    const input = sourceOutputBefore ?? topic;
    if ((targetAgent.inputTopic === '' || followsPersona) && input !== targetAgent.inputTopic)
      out.push({
        agent: targetAgent,
        side: 'input',
        topic: input,
        body: bodyOf(targetAgent, { inputTopic: input }),
      });
  }
  const sourceAgent = matchingAgent(source, agents);
  const pinned = explicitTopic(nodeConfig(source).outputTopic);
  if (
    sourceOutputBefore === null &&
    sourceAgent &&
    sourceAgent.outputTopic !== topic &&
    (pinned === null || pinned === topic)
  )
    out.push({
      agent: sourceAgent,
      side: 'output',
      topic,
      body: bodyOf(sourceAgent, { outputTopic: topic }),
    });
  return out;
}

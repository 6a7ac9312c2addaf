import type { Page } from '@playwright/test';
import { expect } from './fixtures';

export interface NewAgent {
  name: string;
  /** The data source typed as a new topic. */
  source: string;
  /** Instructions, for an LLM agent. */
  instructions?: string;
}

/**
 * Completes the "Deploy New Agent" wizard a dropped palette agent opened (its engine is already
 * chosen) and waits until it has closed.
 */
export async function finishDeployWizard(page: Page, agent: NewAgent): Promise<void> {
  const dialog = page.getByRole('dialog', { name: 'Deploy New Agent' });
  await dialog.getByTestId('wizard-name').fill(agent.name);
  await dialog.getByTestId('wizard-data-source').fill(agent.source);
  const next = dialog.getByRole('button', { name: 'Next' });
  await next.click();
  await next.click();
  if (agent.instructions !== undefined)
    await dialog.getByTestId('wizard-llm-instructions').fill(agent.instructions);
  await next.click();
  await dialog.getByRole('button', { name: 'Create Agent' }).click();
  await expect(dialog).toBeHidden();
}

/** The id of the only drawn node that is not a connector (an agent node takes its agent's id). */
export async function agentNodeId(page: Page): Promise<string> {
  const ids = await page
    .locator('.react-flow__node')
    .evaluateAll((els) => els.map((el) => el.getAttribute('data-id') ?? ''));
  const agents = ids.filter((id) => !id.startsWith('source-') && !id.startsWith('sink-'));
  expect(agents).toHaveLength(1);
  return agents[0]!;
}

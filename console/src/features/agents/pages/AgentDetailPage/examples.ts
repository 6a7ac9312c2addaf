// Ready texts offered under "Show examples", per engine.

export interface Example {
  titleKey: string;
  title: string;
  text: string;
}

export const LLM_EXAMPLES: readonly Example[] = [
  {
    titleKey: 'agents.detail.examples.fraud',
    title: 'Fraud detection',
    text: "You review payment events. Flag a payment as suspicious when the amount is far above the customer's usual spending, the country differs from the card's country, or several payments arrive within a minute. Answer with the decision, a confidence between 0 and 1, and a one-sentence reason.",
  },
  {
    titleKey: 'agents.detail.examples.support',
    title: 'Customer support',
    text: 'You triage customer support messages. Classify each message as billing, technical, account or other, rate its urgency from 1 to 5, and draft a short, friendly first reply. Never promise refunds or deadlines.',
  },
  {
    titleKey: 'agents.detail.examples.email',
    title: 'Email classifier',
    text: "You sort incoming emails. Label each one as invoice, order, complaint, newsletter or personal, extract the sender's company when present, and route invoices and orders to the finance topic.",
  },
];

export const MCP_EXAMPLES: readonly Example[] = [
  {
    titleKey: 'agents.detail.examples.local',
    title: 'Local development',
    text: 'http://localhost:3001/mcp',
  },
  {
    titleKey: 'agents.detail.examples.compose',
    title: 'Docker Compose service',
    text: 'http://mcp-server:3001/mcp',
  },
  {
    titleKey: 'agents.detail.examples.hosted',
    title: 'Hosted / remote',
    text: 'https://mcp.example.com/mcp',
  },
];

const json = (value: unknown): string => JSON.stringify(value, null, 2);

export const RULE_EXAMPLES: readonly Example[] = [
  {
    titleKey: 'agents.detail.examples.threshold',
    title: 'Simple threshold',
    text: json({
      stopOnFirstMatch: true,
      rules: [
        {
          condition: 'amount > 1000',
          label: 'Large amount',
          actions: [
            { type: 'emit', target: 'large-payments', data: { reason: 'amount above 1000' } },
          ],
        },
      ],
    }),
  },
  {
    titleKey: 'agents.detail.examples.routing',
    title: 'Conditional routing',
    text: json({
      stopOnFirstMatch: true,
      rules: [
        {
          condition: "region == 'EU'",
          label: 'Europe',
          actions: [{ type: 'emit', target: 'orders-eu' }],
        },
        {
          condition: "region == 'US'",
          label: 'Americas',
          actions: [{ type: 'emit', target: 'orders-us' }],
        },
        {
          condition: 'default',
          label: 'Everything else',
          actions: [{ type: 'emit', target: 'orders-other' }],
        },
      ],
    }),
  },
  {
    titleKey: 'agents.detail.examples.retry',
    title: 'Retry with state',
    text: json({
      stopOnFirstMatch: false,
      rules: [
        {
          condition: "status == 'failed'",
          label: 'Count failures',
          actions: [{ type: 'set_state', key: 'failures', operation: 'increment' }],
        },
        {
          condition: "status == 'failed' && attempts < 3",
          label: 'Retry',
          actions: [{ type: 'emit', target: 'jobs-retry' }],
        },
        {
          condition: "status == 'succeeded'",
          label: 'Reset',
          actions: [{ type: 'set_state', key: 'failures', operation: 'clear' }],
        },
      ],
    }),
  },
];

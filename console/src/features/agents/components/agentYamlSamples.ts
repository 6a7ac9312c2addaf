// Sample agent documents in the server's import format, offered by the YAML import dialog.

export interface AgentYamlSample {
  id: 'llm' | 'rules' | 'mcp';
  yaml: string;
}

const llm = `orvexVersion: 1
kind: agent
metadata:
  name: fraud-detector
  description: Scores each order for fraud and raises an alert for risky ones.
spec:
  engine: llm
  inputTopic: orders
  outputTopic: fraud-alerts
  config:
    provider: openai
    model: gpt-4o
    temperature: 0.3
    systemPrompt: |
      You review one order at a time. Look at the amount, the shipping and billing
      countries and how new the customer account is. When the order looks risky,
      answer with a short reason and a risk score from 0 to 100; otherwise answer "ok".
`;

const rules = `orvexVersion: 1
kind: agent
metadata:
  name: amount-threshold
  description: Sends large orders to the priority queue and the rest to the standard one.
spec:
  engine: rule-based
  inputTopic: orders
  outputTopic: standard-orders
  config:
    stopOnFirstMatch: true
    rules:
      - condition: amount > 1000
        label: Large order
        priority: 10
        actions:
          - type: emit
            target: priority-orders
            data: {}
      - condition: default
        label: Everything else
        priority: -1
        actions:
          - type: emit
            target: standard-orders
            data: {}
`;

const mcp = `orvexVersion: 1
kind: agent
metadata:
  name: pricing-agent
  description: Prices each quote request with the tools of a pricing MCP server.
spec:
  engine: mcp
  inputTopic: quote-requests
  outputTopic: quotes
  config:
    mcpServerUrl: http://localhost:8931/mcp
    mcpTools:
      - get_price
`;

export const AGENT_YAML_SAMPLES: readonly AgentYamlSample[] = [
  { id: 'llm', yaml: llm },
  { id: 'rules', yaml: rules },
  { id: 'mcp', yaml: mcp },
];

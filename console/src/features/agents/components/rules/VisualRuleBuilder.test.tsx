import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState, type ReactElement } from 'react';
import { describe, expect, it } from 'vitest';
import { toStoredRules, type EditingRule } from '../../model/rules';
import { VisualRuleBuilder } from './VisualRuleBuilder';

let latest: EditingRule[] = [];

function Harness({ start }: { start: EditingRule[] }): ReactElement {
  const [rules, setRules] = useState(start);
  const change = (next: EditingRule[]): void => {
    latest = next;
    setRules(next);
  };
  return <VisualRuleBuilder rules={rules} onChange={change} defaultOutputTopic="orders-output" />;
}

describe('VisualRuleBuilder', () => {
  it('builds the condition text from the rows as they are edited', async () => {
    const user = userEvent.setup();
    render(<Harness start={[]} />);
    await user.click(screen.getByTestId('rule-add'));
    await user.type(screen.getByTestId('rule-0-cond-field-0'), 'amount');
    await user.selectOptions(screen.getByTestId('rule-0-cond-operator-0'), '>');
    await user.type(screen.getByTestId('rule-0-cond-value-0'), '100');
    await user.click(screen.getByTestId('rule-0-cond-add'));
    await user.type(screen.getByTestId('rule-0-cond-field-1'), 'country');
    await user.type(screen.getByTestId('rule-0-cond-value-1'), 'FR');
    expect(screen.getByTestId('rule-0-condition')).toHaveValue('amount > 100 AND country == "FR"');
    expect(toStoredRules(latest)).toEqual([
      {
        condition: 'amount > 100 AND country == "FR"',
        label: '',
        priority: 0,
        actions: [{ type: 'emit', target: 'orders-output', data: {}, label: '' }],
      },
    ]);
  });

  it('offers one fallback rule only, and counts actions in the row heading', async () => {
    const user = userEvent.setup();
    render(<Harness start={[]} />);
    await user.click(screen.getByTestId('rule-add-default'));
    expect(screen.queryByTestId('rule-add-default')).toBeNull();
    const row = screen.getByTestId('rule-0');
    expect(row).toHaveTextContent('DEFAULT');
    expect(row).toHaveTextContent('Default (no other rule matched)');
    expect(row).toHaveTextContent('1 action');
    await user.click(screen.getByRole('button', { name: '+ Set State' }));
    expect(row).toHaveTextContent('2 actions');
    expect(latest[0]?.actions[1]).toEqual({
      type: 'set_state',
      key: '',
      value: '1',
      operation: 'increment',
      label: '',
    });
    await user.click(screen.getByRole('button', { name: 'Remove rule' }));
    expect(screen.getByTestId('rule-add-default')).toBeInTheDocument();
  });
});

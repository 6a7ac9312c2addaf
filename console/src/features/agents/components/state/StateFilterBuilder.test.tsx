import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState, type ReactElement } from 'react';
import { describe, expect, it } from 'vitest';
import { buildFilter, emptyFilter, type FilterDraft } from '../../model/stateFilter';
import { StateFilterBuilder } from './StateFilterBuilder';

const drafts: FilterDraft[] = [];

function Harness(): ReactElement {
  const [value, setValue] = useState<FilterDraft>(emptyFilter());
  const change = (next: FilterDraft) => {
    drafts.push(next);
    setValue(next);
  };
  return <StateFilterBuilder value={value} onChange={change} />;
}

describe('StateFilterBuilder', () => {
  it('builds an inverted ANY filter from the rows typed in', async () => {
    const user = userEvent.setup();
    render(<Harness />);
    await user.type(screen.getByLabelText('Field of clause 1'), 'amount');
    await user.selectOptions(screen.getByLabelText('Operator of clause 1'), 'gt');
    await user.type(screen.getByLabelText('Value of clause 1'), '100');
    await user.click(screen.getByRole('button', { name: 'Add clause' }));
    expect(screen.getByText('of 2 clause(s)')).toBeInTheDocument();
    await user.type(screen.getByLabelText('Field of clause 2'), 'tier');
    await user.selectOptions(screen.getByLabelText('Operator of clause 2'), 'in');
    await user.type(screen.getByLabelText('Value of clause 2'), 'gold, silver');
    await user.selectOptions(screen.getByLabelText('Combinator'), 'or');
    await user.click(screen.getByRole('checkbox', { name: 'NOT (invert)' }));
    expect(buildFilter(drafts.at(-1) as FilterDraft)).toEqual({
      not: {
        or: [
          { field: 'amount', op: 'gt', value: 100 },
          { field: 'tier', op: 'in', value: ['gold', 'silver'] },
        ],
      },
    });
  });

  it('hides the value of exists and resets the last removed clause', async () => {
    const user = userEvent.setup();
    render(<Harness />);
    await user.type(screen.getByLabelText('Field of clause 1'), 'region');
    await user.selectOptions(screen.getByLabelText('Operator of clause 1'), 'notexists');
    expect(screen.queryByLabelText('Value of clause 1')).toBeNull();
    await user.click(screen.getByRole('button', { name: 'Remove clause 1' }));
    expect(screen.getByLabelText('Field of clause 1')).toHaveValue('');
    expect(screen.getByLabelText('Operator of clause 1')).toHaveValue('eq');
    expect(screen.getByLabelText('Value of clause 1')).toHaveValue('');
  });
});

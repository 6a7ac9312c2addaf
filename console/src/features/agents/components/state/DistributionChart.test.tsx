import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { DistributionChart } from './DistributionChart';

describe('DistributionChart', () => {
  it('draws a negative bar left of the dashed zero line and a faded dashed fallback bar', () => {
    const { container } = render(
      <DistributionChart
        metric="AVG(delta)"
        countOnly={false}
        groups={[
          { groupKey: 'up', count: 1, value: 30 },
          { groupKey: 'down', count: 1, value: -10 },
          { groupKey: 'none', count: 4, value: null },
        ]}
      />,
    );
    const zero = screen.getByTestId('zero-line');
    expect(zero).toHaveAttribute('x1', '128');
    expect(zero).toHaveAttribute('stroke-dasharray');
    const bars = [...container.querySelectorAll('g rect')];
    expect(bars.map((b) => [b.getAttribute('x'), b.getAttribute('width')])).toEqual([
      ['128', '96'],
      ['96', '32'],
      ['128', '12.8'],
    ]);
    expect(bars[0]).not.toHaveAttribute('stroke-dasharray');
    expect(bars[2]).toHaveAttribute('stroke-dasharray');
    expect(bars[2]).toHaveAttribute('fill-opacity', '0.35');
    expect(screen.getByText('4*')).toBeInTheDocument();
    expect(screen.getByText(/bar shows row count instead/)).toBeInTheDocument();
  });

  it('says when there is nothing to plot', () => {
    render(<DistributionChart metric="COUNT" countOnly groups={[]} />);
    expect(screen.getByText('No groups to plot.')).toBeInTheDocument();
  });
});

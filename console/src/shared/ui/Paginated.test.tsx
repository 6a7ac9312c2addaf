import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { Paginated } from './Paginated';

describe('Paginated', () => {
  it.each([
    [1, 3, true, false],
    [2, 3, false, false],
    [3, 3, false, true],
  ])('on page %i of %i: previous disabled %s, next disabled %s', (page, count, first, last) => {
    render(<Paginated page={page} pageCount={count} onPage={() => undefined} />);
    expect(screen.getByText(`Page ${page} of ${count}`)).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Previous' }).hasAttribute('disabled')).toBe(first);
    expect(screen.getByRole('button', { name: 'Next' }).hasAttribute('disabled')).toBe(last);
  });

  it('asks for the neighbouring pages', async () => {
    const onPage = vi.fn();
    const user = userEvent.setup();
    render(<Paginated page={2} pageCount={3} onPage={onPage} />);
    await user.click(screen.getByRole('button', { name: 'Next' }));
    await user.click(screen.getByRole('button', { name: 'Previous' }));
    expect(onPage.mock.calls).toEqual([[3], [1]]);
  });

  it('shows nothing while one page holds everything', () => {
    const { container } = render(<Paginated page={1} pageCount={1} onPage={() => undefined} />);
    expect(container).toBeEmptyDOMElement();
  });
});

import { useState, type ReactElement, type ReactNode } from 'react';
import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { ConfirmDialog } from './ConfirmDialog';
import { Drawer } from './Drawer';
import { Modal } from './Modal';

type Frame = (props: { title: string; onClose: () => void; children: ReactNode }) => ReactElement;

const frames: [string, Frame][] = [
  ['Modal', (props) => <Modal {...props} />],
  ['Drawer', (props) => <Drawer {...props} side="right" closeLabel="Close" />],
];

/** A page with an opener, something outside the dialog, and a dialog with two controls. */
function Page({ frame: Frame, obeyClose = true }: { frame: Frame; obeyClose?: boolean }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button type="button">Before</button>
      <button type="button" onClick={() => setOpen(true)}>
        Rename
      </button>
      <button type="button">After</button>
      {open ? (
        <Frame title="Rename pipeline" onClose={() => obeyClose && setOpen(false)}>
          <label>
            Name
            <input />
          </label>
          <button type="button" onClick={() => setOpen(false)}>
            Save
          </button>
        </Frame>
      ) : null}
    </>
  );
}

describe.each(frames)('%s', (_, frame) => {
  it('takes focus on opening, keeps Tab and Shift+Tab inside, and is named by its title', async () => {
    const user = userEvent.setup();
    render(<Page frame={frame} />);
    await user.click(screen.getByRole('button', { name: 'Rename' }));
    const dialog = screen.getByRole('dialog', { name: 'Rename pipeline' });
    await waitFor(() => expect(screen.getByLabelText('Name')).toHaveFocus());
    for (let step = 0; step < 5; step += 1) {
      await user.tab();
      expect(dialog).toContainElement(document.activeElement as HTMLElement);
    }
    for (let step = 0; step < 5; step += 1) {
      await user.tab({ shift: true });
      expect(dialog).toContainElement(document.activeElement as HTMLElement);
    }
  });

  it.each([
    ['Escape', (user: ReturnType<typeof userEvent.setup>) => user.keyboard('{Escape}')],
    [
      'the close button',
      (user: ReturnType<typeof userEvent.setup>) =>
        user.click(screen.getByRole('button', { name: 'Close' })),
    ],
    [
      "the dialog's own button",
      (user: ReturnType<typeof userEvent.setup>) =>
        user.click(screen.getByRole('button', { name: 'Save' })),
    ],
  ])('closes on %s and gives focus back to the opener', async (_, close) => {
    const user = userEvent.setup();
    render(<Page frame={frame} />);
    await user.click(screen.getByRole('button', { name: 'Rename' }));
    await waitFor(() => expect(screen.getByLabelText('Name')).toHaveFocus());
    await close(user);
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    await waitFor(() => expect(screen.getByRole('button', { name: 'Rename' })).toHaveFocus());
  });

  it('stays open on Escape when its owner refuses to close', async () => {
    const user = userEvent.setup();
    render(<Page frame={frame} obeyClose={false} />);
    await user.click(screen.getByRole('button', { name: 'Rename' }));
    await waitFor(() => expect(screen.getByLabelText('Name')).toHaveFocus());
    await user.keyboard('{Escape}');
    expect(screen.getByRole('dialog', { name: 'Rename pipeline' })).toBeInTheDocument();
    expect(screen.getByLabelText('Name')).toHaveFocus();
  });
});

describe('Modal', () => {
  it('names the dialog by a hidden title too, and shows the heading otherwise', () => {
    const { rerender } = render(
      <Modal title="About" onClose={() => undefined} hideTitle>
        <p>body</p>
      </Modal>,
    );
    expect(screen.getByRole('dialog', { name: 'About' })).toBeInTheDocument();
    expect(screen.getByRole('heading', { name: 'About' })).toHaveClass('sr-only');
    rerender(
      <Modal title="About" onClose={() => undefined}>
        <p>body</p>
      </Modal>,
    );
    expect(screen.getByRole('heading', { name: 'About' })).not.toHaveClass('sr-only');
  });
});

describe('ConfirmDialog', () => {
  it('starts on the way back, not on the destructive answer', async () => {
    const onConfirm = vi.fn();
    const onCancel = vi.fn();
    const user = userEvent.setup();
    render(
      <ConfirmDialog
        title="Delete schedule"
        message="It stops firing."
        confirmLabel="Delete"
        cancelLabel="Cancel"
        onConfirm={onConfirm}
        onCancel={onCancel}
      />,
    );
    const dialog = screen.getByRole('dialog', { name: 'Delete schedule' });
    expect(dialog).toHaveTextContent('It stops firing.');
    await waitFor(() => expect(screen.getByRole('button', { name: 'Cancel' })).toHaveFocus());
    await user.keyboard('{Enter}');
    expect(onCancel).toHaveBeenCalledOnce();
    expect(onConfirm).not.toHaveBeenCalled();
  });
});

import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, Route, Routes } from 'react-router';
import { describe, expect, it, vi } from 'vitest';
import type { InstalledPlugin } from '../../api/mcpPlugins';
import { PluginRows } from './PluginRows';

const github: InstalledPlugin = { pluginId: 'github.issues', displayName: 'GitHub Issues' };
const slack: InstalledPlugin = { pluginId: 'slack', displayName: 'Slack', connected: true };

function showRows() {
  const onOpen = vi.fn();
  const onToggleSelect = vi.fn();
  render(
    <MemoryRouter initialEntries={['/settings/mcp-plugins']}>
      <Routes>
        <Route
          path="/settings/mcp-plugins"
          element={
            <PluginRows
              rows={[
                { kind: 'header', key: 'h', label: 'All plugins', count: 2 },
                { kind: 'plugin', key: 'g', plugin: github },
                { kind: 'plugin', key: 's', plugin: slack },
              ]}
              selected={new Set()}
              highlighted={null}
              collapsed={new Set()}
              onToggleGroup={() => undefined}
              onToggleSelect={onToggleSelect}
              onOpen={onOpen}
            />
          }
        />
        <Route path="/settings/credentials" element={<p>credentials page</p>} />
      </Routes>
    </MemoryRouter>,
  );
  return { onOpen, onToggleSelect, user: userEvent.setup() };
}

describe('plugin rows', () => {
  it('open a plugin from its named button, with no control nested in another', async () => {
    const { onOpen, user } = showRows();
    const open = screen.getByRole('button', { name: 'GitHub Issues' });
    expect(open).toHaveAccessibleDescription('github.issues');
    for (const control of screen.getAllByRole('button'))
      expect(control.querySelector('button, input, a, [tabindex]')).toBeNull();
    await user.click(open);
    expect(onOpen).toHaveBeenCalledWith(github);
    open.focus();
    await user.keyboard('{Enter}');
    expect(onOpen).toHaveBeenCalledTimes(2);
  });

  it('moves between rows with the arrow keys', async () => {
    const { user } = showRows();
    screen.getByRole('button', { name: 'GitHub Issues' }).focus();
    await user.keyboard('{ArrowDown}');
    expect(screen.getByRole('button', { name: 'Slack' })).toHaveFocus();
    await user.keyboard('{ArrowUp}{ArrowUp}');
    expect(screen.getByRole('button', { name: /All plugins/ })).toHaveFocus();
  });

  it('selects with the checkbox and configures with its button, without opening the plugin', async () => {
    const { onOpen, onToggleSelect, user } = showRows();
    await user.click(screen.getByRole('checkbox', { name: 'Select Slack' }));
    expect(onToggleSelect).toHaveBeenCalledWith('slack');
    await user.click(screen.getAllByRole('button', { name: /^(Configure|Edit)$/ })[0]!);
    expect(await screen.findByText('credentials page')).toBeInTheDocument();
    expect(onOpen).not.toHaveBeenCalled();
  });
});

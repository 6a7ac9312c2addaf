import { screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { ChatSession } from '../../agents/store/useAgentStore';
import { renderWithProviders } from '../../../testing/render';
import { SessionSidebar } from './SessionSidebar';

function session(id: string, createdAt: string): ChatSession {
  return {
    id,
    title: '',
    agentId: 'a1',
    agentName: 'Helper',
    createdAt,
    updatedAt: createdAt,
    lastMessage: '',
    lastAssistantPreview: '',
    messageCount: 0,
    hasNegativeFeedback: false,
  };
}

describe('SessionSidebar preview of an empty conversation', () => {
  it('says "ago" only after a span of time', () => {
    const now = Date.now();
    renderWithProviders(
      <SessionSidebar
        sessions={[
          session('s1', new Date(now - 5_000).toISOString()),
          session('s2', new Date(now - 5 * 60_000).toISOString()),
        ]}
        activeId={null}
        onOpen={() => undefined}
        onNew={() => undefined}
        onRename={() => undefined}
        onDelete={() => undefined}
      />,
    );
    expect(screen.getByText(/Started just now/)).toBeInTheDocument();
    expect(screen.queryByText(/just now ago/)).not.toBeInTheDocument();
    expect(screen.getByText(/Started 5m ago/)).toBeInTheDocument();
  });
});

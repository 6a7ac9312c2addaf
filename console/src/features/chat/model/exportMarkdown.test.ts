import { describe, expect, it } from 'vitest';
import type { ChatMessage } from '../../agents/store/useAgentStore';
import { conversationFileName, conversationMarkdown } from './exportMarkdown';

describe('conversationFileName', () => {
  it.each([
    { title: 'Q3 / Plan: final', name: 'Q3-Plan-final.md' },
    { title: 'a*b?c"d<e>f|g\\h', name: 'a-b-c-d-e-f-g-h.md' },
    { title: '  --spaced   out--  ', name: 'spaced-out.md' },
    { title: '', name: 'conversation.md' },
    { title: '///', name: 'conversation.md' },
    { title: 'x'.repeat(100), name: `${'x'.repeat(80)}.md` },
  ])('"$title" → $name', ({ title, name }) => {
    expect(conversationFileName(title)).toBe(name);
  });
});

describe('conversationMarkdown', () => {
  const base = { sessionId: 's', timestamp: '2026-07-10T09:15:30.250Z' };
  const messages: ChatMessage[] = [
    { ...base, id: 'u1', role: 'user', content: '# not a heading\nsecond' },
    {
      ...base,
      id: 'a1',
      role: 'assistant',
      content: 'Done.\n\n\n\n\nNext.',
      toolCalls: [
        { toolName: 'list_agents', status: 'executed' },
        { toolName: 'create_pipeline', status: 'failed' },
      ],
    },
    { ...base, id: 'e1', role: 'assistant', content: '', isError: true },
  ];

  it('writes the header, headings per role, escaped user headings, tools and no long gaps', () => {
    const text = conversationMarkdown(
      {
        title: '',
        agentName: 'Orvex Assistant',
        startedAt: '2026-07-10T09:00:00Z',
        exportedAt: new Date('2026-07-10T10:00:00Z'),
      },
      messages,
    );
    expect(text).toBe(
      [
        '# Orvex Assistant',
        '',
        '_Agent: Orvex Assistant_',
        '_Started: 2026-07-10 09:00:00 UTC_',
        '_Exported: 2026-07-10 10:00:00 UTC_',
        '_Messages: 3_',
        '',
        '---',
        '',
        '## You — 2026-07-10 09:15:30 UTC',
        '',
        '\\# not a heading',
        'second',
        '',
        '## Assistant — 2026-07-10 09:15:30 UTC',
        '',
        'Done.',
        '',
        'Next.',
        '',
        '> Tools: ✓ list_agents',
        '> Tools: ✗ create_pipeline',
        '',
        '## Assistant (error) — 2026-07-10 09:15:30 UTC',
        '',
        '_(empty)_',
        '',
      ].join('\n'),
    );
  });

  it('falls back to "Conversation" without title and agent', () => {
    const header = { title: '', agentName: '', startedAt: '', exportedAt: new Date(0) };
    expect(conversationMarkdown(header, []).split('\n')[0]).toBe('# Conversation');
  });
});

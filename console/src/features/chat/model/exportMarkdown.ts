// The conversation as a Markdown document and its file name.
import type { ChatMessage } from '../../agents/store/useAgentStore';

export interface ExportHeader {
  title: string;
  agentName: string;
  startedAt: string;
  exportedAt: Date;
}

function utc(value: string | Date): string {
  const date = typeof value === 'string' ? new Date(value) : value;
  if (Number.isNaN(date.getTime())) return typeof value === 'string' ? value : '';
  return `${date.toISOString().slice(0, 19).replace('T', ' ')} UTC`;
}

function heading(message: ChatMessage): string {
  if (message.role === 'user') return 'You';
  return message.isError === true ? 'Assistant (error)' : 'Assistant';
}

function body(message: ChatMessage): string {
  if (message.content.trim() === '') return '_(empty)_';
  // A user's own "# ..." lines must not become headings of the document.
  return message.role === 'user' ? message.content.replace(/^(\s*)#/gm, '$1\\#') : message.content;
}

function tools(message: ChatMessage): string[] {
  return (message.toolCalls ?? []).map(
    (call) => `> Tools: ${call.status === 'failed' ? '✗' : '✓'} ${call.toolName}`,
  );
}

export function conversationMarkdown(header: ExportHeader, messages: ChatMessage[]): string {
  const lines = [
    `# ${header.title || header.agentName || 'Conversation'}`,
    '',
    `_Agent: ${header.agentName}_`,
    `_Started: ${utc(header.startedAt)}_`,
    `_Exported: ${utc(header.exportedAt)}_`,
    `_Messages: ${messages.length}_`,
    '',
    '---',
    '',
  ];
  for (const message of messages) {
    lines.push(`## ${heading(message)} — ${utc(message.timestamp)}`, '', body(message));
    const toolLines = tools(message);
    if (toolLines.length > 0) lines.push('', ...toolLines);
    lines.push('');
  }
  return lines.join('\n').replace(/\n{3,}/g, '\n\n');
}

export function conversationFileName(title: string): string {
  const name = title
    .replace(/[\\/:*?"<>|]/g, '-')
    .replace(/\s+/g, '-')
    .replace(/-+/g, '-')
    .replace(/^-+|-+$/g, '')
    .slice(0, 80);
  return `${name || 'conversation'}.md`;
}

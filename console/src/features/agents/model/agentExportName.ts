// The file an exported agent is saved as.

export function agentSlug(name: string): string {
  return (
    name
      .toLowerCase()
      .replace(/[^a-z0-9]+/g, '-')
      .replace(/^-+|-+$/g, '') || 'agent'
  );
}

/** The server's suggested name when it gave one, else "{slug}-{id8}.orvex-agent.yaml". */
export function agentExportFileName(suggested: string | null, name: string, id: string): string {
  if (suggested !== null && suggested.trim() !== '') return suggested;
  return `${agentSlug(name)}-${id.slice(0, 8)}.orvex-agent.yaml`;
}

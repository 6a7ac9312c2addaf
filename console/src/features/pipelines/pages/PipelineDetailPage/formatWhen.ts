/** A date in the browser's locale form; "—" when empty, the text as received when unparsable. */
export function formatWhen(value: string | number | null | undefined): string {
  if (value === null || value === undefined || value === '') return '—';
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? String(value) : date.toLocaleString();
}

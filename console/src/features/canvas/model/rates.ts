/** Event rates as the canvas prints them. */

export function formatTotalRate(value: number): string {
  if (value >= 1000) return `${(value / 1000).toFixed(1)}k`;
  if (value >= 100) return String(Math.round(value));
  if (value < 10) return value.toFixed(1);
  return String(Math.round(value));
}

/** A node's rate: from 1000 on in thousands with one decimal and a "K". */
export function formatNodeRate(value: number): { value: string; thousands: boolean } {
  if (value >= 1000) return { value: (value / 1000).toFixed(1), thousands: true };
  return { value: String(Math.round(value)), thousands: false };
}

export function cutText(text: string, max: number): string {
  return text.length > max ? `${text.slice(0, max - 1)}…` : text;
}

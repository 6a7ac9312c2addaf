import AxeBuilder from '@axe-core/playwright';
import type { Page } from '@playwright/test';

/** WCAG 2.0 and 2.1, levels A and AA. */
const TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];
const FAILING_IMPACTS = new Set(['serious', 'critical']);
/** How long the page must stay on one address before it is checked. */
const SETTLE_MS = 600;

export interface AxeFinding {
  url: string;
  rule: string;
  impact: string;
  target: string;
  help: string;
}

/**
 * Runs axe over every page state a test reaches: once the page has stayed on an address for a
 * moment after each navigation (client-side route changes included), and at the end of the test.
 * Scans run one at a time; a scan cut short by a navigation is dropped, the next one covers it.
 */
export class AxeWatch {
  private readonly findings = new Map<string, AxeFinding>();
  private queue: Promise<void> = Promise.resolve();
  private timer: ReturnType<typeof setTimeout> | undefined;
  private stopped = false;

  constructor(private readonly page: Page) {
    page.on('framenavigated', (frame) => {
      if (frame === page.mainFrame()) this.scheduleScan();
    });
  }

  private scheduleScan(): void {
    if (this.stopped) return;
    clearTimeout(this.timer);
    this.timer = setTimeout(() => void this.enqueueScan(), SETTLE_MS);
  }

  private enqueueScan(): Promise<void> {
    this.queue = this.queue.then(() => this.scan());
    return this.queue;
  }

  private async scan(): Promise<void> {
    if (this.page.isClosed()) return;
    if (new URL(this.page.url()).protocol === 'about:') return;
    try {
      for (const finding of await axeFindings(this.page))
        this.findings.set(`${finding.rule} ${finding.target}`, finding);
    } catch (error) {
      // A navigation during the scan destroys its context; the next settle scans the new page.
      if (!/context was destroyed|Target .*closed|navigat/i.test(String(error))) throw error;
    }
  }

  /** Checks the page as it is now (e.g. with a dialog open), in turn with the other scans. */
  check(): Promise<AxeFinding[]> {
    const run = this.queue.then(() => axeFindings(this.page));
    this.queue = run.then(
      (found) => found.forEach((f) => this.findings.set(`${f.rule} ${f.target}`, f)),
      () => undefined,
    );
    return run;
  }

  /** The final scan; returns every serious or critical finding of the test. */
  async finish(): Promise<AxeFinding[]> {
    this.stopped = true;
    clearTimeout(this.timer);
    await this.enqueueScan();
    return [...this.findings.values()];
  }
}

/** The serious and critical violations on the page as it is now. */
export async function axeFindings(page: Page): Promise<AxeFinding[]> {
  const url = new URL(page.url());
  const results = await new AxeBuilder({ page }).withTags(TAGS).analyze();
  return results.violations
    .filter((violation) => FAILING_IMPACTS.has(violation.impact ?? ''))
    .flatMap((violation) =>
      violation.nodes.map((node) => ({
        url: url.pathname + url.search,
        rule: violation.id,
        impact: violation.impact ?? '',
        target: node.target.map(String).join(' '),
        help: violation.help,
      })),
    );
}

export function describeFindings(findings: readonly AxeFinding[]): string {
  const lines = findings.map(
    (f) => `  [${f.impact}] ${f.rule} at ${f.target} (${f.url}): ${f.help}`,
  );
  return `axe found ${findings.length} serious or critical violation(s):\n${lines.join('\n')}`;
}

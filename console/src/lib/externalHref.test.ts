import { describe, expect, it } from 'vitest';
import { isExternalHref, safeExternalHref } from './externalHref';

const PAGE = 'http://127.0.0.1:9090';

describe('isExternalHref', () => {
  it.each([
    ['', false],
    ['#section', false],
    ['/pipelines/list', false],
    ['?tab=2', false],
    ['mailto:ops@example.test', true],
    ['MAILTO:ops@example.test', true],
    ['tel:+4930123', true],
    ['Sms:+4930123', true],
    ['https://docs.example.test/guide', true],
    ['HTTP://docs.example.test', true],
    ['http://127.0.0.1:9090/agents', false],
    ['http://127.0.0.1:9091/agents', true],
    ['javascript:alert(1)', false],
    ['relative/path', false],
    ['https://', false],
  ])('%s → %s', (href, external) => {
    expect(isExternalHref(href, PAGE)).toBe(external);
  });
});

describe('safeExternalHref', () => {
  it.each<[string | null | undefined, string | undefined]>([
    [undefined, undefined],
    [null, undefined],
    ['', undefined],
    ['   ', undefined],
    ['/agents/a1', '/agents/a1'],
    ['#top', '#top'],
    ['?q=1', '?q=1'],
    ['https://github.test/releases/v2', 'https://github.test/releases/v2'],
    ['http://example.test', 'http://example.test'],
    ['mailto:ops@example.test', 'mailto:ops@example.test'],
    ['tel:+4930', 'tel:+4930'],
    ['sms:+4930', 'sms:+4930'],
    ['javascript:alert(1)', undefined],
    ['JaVaScRiPt:alert(1)', undefined],
    ['data:text/html,<b>x</b>', undefined],
    ['vbscript:msgbox', undefined],
    ['https://exa\tmple.test', undefined],
    ['https://example.test/\u0000', undefined],
    ['https://example.test/\u007f', undefined],
    ['java\nscript:alert(1)', undefined],
    ['https://exa\nmple.com', undefined],
    ['not a url', undefined],
  ])('%j → %j', (target, expected) => {
    expect(safeExternalHref(target)).toBe(expected);
  });
});

import { describe, expect, it } from 'vitest';
import {
  htmlFileName,
  isHtmlDocument,
  pipelineCard,
  readVariants,
  stripMarker,
} from './pipelineCard';

const id = '3f2a1b4c-1111-2222-3333-444455556666';

describe('pipelineCard', () => {
  it.each([
    {
      content: `<!-- pipeline:${id} -->\n**Orders Flow** is ready with these agents:\n- **Router** (llm)\n- **Audit** (rule-based)`,
      card: {
        pipelineId: id,
        name: 'Orders Flow',
        agents: [
          { name: 'Router', engine: 'llm' },
          { name: 'Audit', engine: 'rule-based' },
        ],
      },
    },
    {
      content: `Done <!--pipeline:${id}-->`,
      card: { pipelineId: id, name: 'Pipeline', agents: [] },
    },
    { content: '**Orders Flow** is ready', card: null },
  ])('$content', ({ content, card }) => {
    expect(pipelineCard(content)).toEqual(card);
  });

  it('removes the marker from what is shown', () => {
    expect(stripMarker(`Ready.\n<!-- pipeline:${id} -->`)).toBe('Ready.');
  });
});

describe('html blocks', () => {
  it.each([
    {
      html: '<!DOCTYPE html><title>Spring Sale: 20% off!</title>',
      name: 'spring-sale-20-off.html',
    },
    { html: '<html><head></head></html>', name: 'landing-page.html' },
    { html: `<html><title>${'a'.repeat(70)}</title></html>`, name: `${'a'.repeat(64)}.html` },
  ])('$name', ({ html, name }) => {
    expect(htmlFileName(html)).toBe(name);
  });

  it.each([
    { code: '  <!doctype html><p>x</p>', page: true },
    { code: '<HTML lang="en">', page: true },
    { code: '<div>fragment</div>', page: false },
  ])('$code is a page: $page', ({ code, page }) => {
    expect(isHtmlDocument(code)).toBe(page);
  });
});

describe('readVariants', () => {
  it.each([
    { code: '["https://a/1.png","https://a/2.png"]', urls: 2, title: '', selectedIndex: 0 },
    {
      code: '{"urls":["https://a/1.png",3],"title":"Logos","selectedIndex":1}',
      urls: 1,
      title: 'Logos',
      selectedIndex: 1,
    },
  ])('$code', ({ code, urls, title, selectedIndex }) => {
    const variants = readVariants(code);
    expect([variants?.urls.length, variants?.title, variants?.selectedIndex]).toEqual([
      urls,
      title,
      selectedIndex,
    ]);
  });

  it.each(['not json', '{"title":"no urls"}'])('%s is no variant list', (code) => {
    expect(readVariants(code)).toBe(null);
  });
});

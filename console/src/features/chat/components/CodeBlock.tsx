import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { CopyButton } from '../../../shared/ui/CopyButton';
import { safeExternalHref } from '../../../lib/externalHref';
import { saveFile } from '../../../desktop/saveFile';
import { htmlFileName, isHtmlDocument, readVariants } from '../model/pipelineCard';

const WIDTHS = [
  { key: 'mobile', label: 'Mobile', width: '375px' },
  { key: 'tablet', label: 'Tablet', width: '768px' },
  { key: 'desktop', label: 'Desktop', width: '100%' },
] as const;

function Variants({ code }: { code: string }): ReactElement | null {
  const { t } = useTranslation();
  const variants = readVariants(code);
  const [selected, setSelected] = useState(variants?.selectedIndex ?? 0);
  if (variants === null) return null;
  const urls = variants.urls.map((url) => safeExternalHref(url)).filter((u): u is string => !!u);
  return (
    <figure className="my-2 rounded border border-slate-700 p-2">
      {variants.title !== '' && (
        <figcaption className="mb-2 font-medium">{variants.title}</figcaption>
      )}
      <div className="flex flex-wrap gap-2">
        {urls.map((url, index) => (
          <div
            key={url}
            className={`rounded border p-1 ${index === selected ? 'border-indigo-400' : 'border-slate-700'}`}
          >
            <img
              src={url}
              alt={t('chat.variants.alt', 'Variant {{n}}', { n: index + 1 })}
              className="h-24 w-24 object-cover"
            />
            <div className="mt-1 flex gap-1 text-xs">
              <button
                type="button"
                onClick={() => setSelected(index)}
                aria-pressed={index === selected}
              >
                {t('chat.variants.select', 'Select')}
              </button>
              <CopyButton text={url} label={t('chat.variants.copy', 'Copy URL')} />
              <a href={url} target="_blank" rel="noopener noreferrer">
                {t('chat.variants.open', 'Open in new tab')}
              </a>
            </div>
          </div>
        ))}
      </div>
    </figure>
  );
}

function HtmlPreview({ code }: { code: string }): ReactElement {
  const { t } = useTranslation();
  const [view, setView] = useState<'preview' | 'code'>('preview');
  const [width, setWidth] = useState<string>('100%');
  const [source, setSource] = useState(code);
  const tab = 'rounded px-2 py-1 text-xs aria-pressed:bg-slate-700';
  return (
    <div className="my-2 rounded border border-slate-700">
      <div className="flex flex-wrap items-center gap-1 border-b border-slate-700 p-1">
        <button
          type="button"
          className={tab}
          aria-pressed={view === 'preview'}
          onClick={() => setView('preview')}
        >
          {t('chat.html.preview', 'Preview')}
        </button>
        <button
          type="button"
          className={tab}
          aria-pressed={view === 'code'}
          onClick={() => setView('code')}
        >
          {t('chat.html.code', 'Code')}
        </button>
        {view === 'preview' &&
          WIDTHS.map((w) => (
            <button
              key={w.key}
              type="button"
              className={tab}
              aria-pressed={width === w.width}
              onClick={() => setWidth(w.width)}
            >
              {t(`chat.html.${w.key}`, w.label)}
            </button>
          ))}
        <button
          type="button"
          className={`${tab} ml-auto`}
          onClick={() => void saveFile(htmlFileName(source), source, 'text/html;charset=utf-8')}
        >
          {t('chat.html.download', 'Download')}
        </button>
        <CopyButton text={source} label={t('chat.copy', 'Copy')} />
      </div>
      {view === 'preview' ? (
        <iframe
          title={t('chat.html.frameTitle', 'Page preview')}
          sandbox="allow-scripts"
          srcDoc={source}
          style={{ width }}
          className="h-96 bg-white"
        />
      ) : (
        <textarea
          aria-label={t('chat.html.code', 'Code')}
          value={source}
          onChange={(event) => setSource(event.target.value)}
          className="h-96 w-full bg-slate-950 p-2 font-mono text-xs"
        />
      )}
    </div>
  );
}

/** A fenced block: image variants, a previewable page, or plain code with a copy button. */
export function CodeBlock({ language, code }: { language: string; code: string }): ReactElement {
  const { t } = useTranslation();
  if (language === 'orvex-variants' && readVariants(code) !== null) return <Variants code={code} />;
  if (language === 'html' && isHtmlDocument(code)) return <HtmlPreview code={code} />;
  return (
    <div className="relative my-2">
      <pre
        // eslint-disable-next-line jsx-a11y/no-noninteractive-tabindex -- a scrolling block must be reachable by keyboard
        tabIndex={0}
        className="overflow-x-auto rounded bg-slate-950 p-3 text-xs"
        data-language={language || undefined}
      >
        <code>{code}</code>
      </pre>
      <div className="absolute right-1 top-1">
        <CopyButton text={code} label={t('chat.copy', 'Copy')} />
      </div>
    </div>
  );
}

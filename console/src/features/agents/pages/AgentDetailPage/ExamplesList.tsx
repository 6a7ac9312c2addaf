import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { CopyButton } from '../../../../shared/ui/CopyButton';
import type { Example } from './examples';

/** "Show examples": ready texts to copy, or to put in the field with "Use this". */
export function ExamplesList({
  examples,
  onUse,
}: {
  examples: readonly Example[];
  onUse: (text: string) => void;
}): ReactElement {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  return (
    <div className="text-sm">
      <button
        type="button"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
        className="text-xs text-indigo-300 hover:underline"
      >
        {open
          ? t('agents.detail.examples.hide', 'Hide examples')
          : t('agents.detail.examples.show', 'Show examples')}
      </button>
      {open ? (
        <ul className="mt-2 flex flex-col gap-2">
          {examples.map((example) => {
            const title = t(example.titleKey, example.title);
            return (
              <li
                key={example.titleKey}
                className="rounded-md border border-slate-800 bg-slate-950 p-2"
              >
                <div className="mb-1 flex items-center gap-2">
                  <span className="font-medium text-slate-100">{title}</span>
                  <CopyButton
                    text={example.text}
                    label={t('agents.detail.examples.copy', 'Copy {{title}}', { title })}
                  />
                  <button
                    type="button"
                    onClick={() => onUse(example.text)}
                    aria-label={t('agents.detail.examples.useNamed', 'Use {{title}}', { title })}
                    className="ml-auto rounded-md px-2 py-0.5 text-xs text-indigo-300 hover:bg-slate-800"
                  >
                    {t('agents.detail.examples.use', 'Use this')}
                  </button>
                </div>
                <pre
                  // eslint-disable-next-line jsx-a11y/no-noninteractive-tabindex -- a scrolling block must be reachable by keyboard
                  tabIndex={0}
                  className="max-h-40 overflow-auto whitespace-pre-wrap text-xs text-slate-400"
                >
                  {example.text}
                </pre>
              </li>
            );
          })}
        </ul>
      ) : null}
    </div>
  );
}

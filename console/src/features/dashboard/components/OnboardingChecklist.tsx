import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { CheckCircle2, ChevronDown, ChevronRight, Circle, X } from 'lucide-react';
import { useOnboarding } from '../../onboarding/hooks/useOnboarding';
import { checklistItems } from './checklist';

/** The getting-started list; gone for good once dismissed. */
export function OnboardingChecklist({ agentCount }: { agentCount: number }): ReactElement | null {
  const { t } = useTranslation();
  const { record, checklistDismissed, dismissChecklist } = useOnboarding();
  const [open, setOpen] = useState(true);
  if (checklistDismissed) return null;
  const items = checklistItems(record.tasks, agentCount);
  const done = items.filter((item) => item.done).length;
  const Chevron = open ? ChevronDown : ChevronRight;
  return (
    <section
      aria-label={t('dashboard.checklist.title', 'Getting started')}
      className="rounded-xl border border-indigo-800/60 bg-indigo-950/30 p-4"
    >
      <div className="flex items-center gap-2">
        <button
          type="button"
          onClick={() => setOpen((value) => !value)}
          aria-expanded={open}
          className="flex flex-1 items-center gap-2 text-left font-semibold text-slate-100"
        >
          <Chevron aria-hidden="true" className="h-4 w-4" />
          {t('dashboard.checklist.title', 'Getting started')}
          <span className="text-sm font-normal text-slate-400" data-testid="checklist-progress">
            {`${done} / ${items.length}`}
          </span>
        </button>
        <button
          type="button"
          onClick={dismissChecklist}
          aria-label={t('dashboard.checklist.dismiss', 'Dismiss getting started')}
          className="rounded-md p-1 text-slate-400 hover:bg-slate-800 hover:text-white"
        >
          <X aria-hidden="true" className="h-4 w-4" />
        </button>
      </div>
      {open && done === items.length ? (
        <p className="mt-3 text-sm text-emerald-300">
          {t('dashboard.checklist.allDone', 'You are all set up. Welcome to Orvex.')}
        </p>
      ) : null}
      {open && done < items.length ? (
        <ul className="mt-3 flex flex-col gap-1">
          {items.map((item) => (
            <li key={item.key}>
              <Link
                to={item.to}
                className="flex items-center gap-2 rounded-md px-2 py-1 text-sm text-slate-200 hover:bg-slate-800"
              >
                {item.done ? (
                  <CheckCircle2
                    aria-label={t('dashboard.checklist.done', 'Done')}
                    className="h-4 w-4 text-emerald-400"
                  />
                ) : (
                  <Circle aria-hidden="true" className="h-4 w-4 text-slate-400" />
                )}
                <span className={item.done ? 'text-slate-400 line-through' : ''}>
                  {t(item.labelKey, item.label)}
                </span>
              </Link>
            </li>
          ))}
        </ul>
      ) : null}
    </section>
  );
}

import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';

/** What an empty canvas shows: onboarding before the first pipeline, else a hint. */
export function EmptyCanvas({ firstRun }: { firstRun: boolean }): ReactElement {
  const { t } = useTranslation();
  const [dismissed, setDismissed] = useState(false);
  if (firstRun && !dismissed)
    return (
      <div className="pointer-events-none absolute inset-0 flex items-center justify-center">
        <div className="pointer-events-auto max-w-sm rounded-xl border border-slate-700 bg-slate-900 p-6 text-center shadow-xl">
          <h2 className="mb-3 text-lg font-semibold text-slate-100">
            {t('canvas.empty.onboardingTitle', "Let's ship your first pipeline")}
          </h2>
          <div className="flex justify-center gap-2">
            <Link
              to="/pipelines/templates"
              className="rounded bg-indigo-600 px-3 py-1.5 text-sm text-white hover:bg-indigo-600"
            >
              {t('canvas.empty.gallery', 'Browse template gallery')}
            </Link>
            <button
              type="button"
              onClick={() => setDismissed(true)}
              className="rounded bg-slate-800 px-3 py-1.5 text-sm text-slate-100 hover:bg-slate-700"
            >
              {t('canvas.empty.scratch', 'Start from scratch')}
            </button>
          </div>
        </div>
      </div>
    );
  return (
    <div className="pointer-events-none absolute inset-0 flex flex-col items-center justify-center text-center text-slate-400">
      <h2 className="mb-1 text-lg font-semibold text-slate-300">
        {t('canvas.empty.title', 'Build your pipeline')}
      </h2>
      <p className="max-w-sm text-sm">
        {t(
          'canvas.empty.text',
          'Drag sources, agents, and outputs from the sidebar, or deploy a template to get started.',
        )}
      </p>
    </div>
  );
}

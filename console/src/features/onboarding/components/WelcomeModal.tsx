import { useState, type ReactElement, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { BookOpen, Bot, LayoutTemplate, Loader2 } from 'lucide-react';
import { Modal } from '../../../shared/ui/Modal';
import { useOnboarding } from '../hooks/useOnboarding';
import { createFirstAgent } from './firstAgent';

interface ChoiceProps {
  icon: ReactNode;
  title: string;
  description: string;
  disabled: boolean;
  onClick: () => void;
}

function Choice({ icon, title, description, disabled, onClick }: ChoiceProps): ReactElement {
  return (
    <button
      type="button"
      onClick={onClick}
      disabled={disabled}
      className="flex w-full items-start gap-3 rounded-lg border border-slate-700 p-3 text-left hover:border-indigo-400 hover:bg-slate-800 disabled:opacity-60"
    >
      <span className="mt-0.5 text-indigo-300">{icon}</span>
      <span className="flex flex-col">
        <span className="text-sm font-medium text-slate-100">{title}</span>
        <span className="text-xs text-slate-400">{description}</span>
      </span>
    </button>
  );
}

/** The first-launch dialog: shown until it has been answered once, in any tab. */
export function WelcomeModal(): ReactElement | null {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { isFirstLaunch, completeTask } = useOnboarding();
  const [creating, setCreating] = useState(false);
  if (!isFirstLaunch) return null;

  const go = (path: string): void => {
    completeTask('welcomed');
    void navigate(path);
  };
  const onSkip = (): void => {
    if (!creating) completeTask('welcomed');
  };
  const onBuildAgent = async (): Promise<void> => {
    setCreating(true);
    const { created, path } = await createFirstAgent();
    if (created) completeTask('created.agent');
    setCreating(false);
    go(path);
  };

  return (
    <Modal title={t('welcome.title', 'Welcome to Orvex')} onClose={onSkip}>
      <p className="mb-4 text-sm text-slate-400">
        {t('welcome.subtitle', 'Pick a way to start. You can do the others any time later.')}
      </p>
      <div className="flex flex-col gap-2">
        <Choice
          icon={<LayoutTemplate aria-hidden="true" className="h-5 w-5" />}
          title={t('welcome.tryTemplate', 'Try a template')}
          description={t(
            'welcome.tryTemplateHint',
            'Deploy a ready-made pipeline in a few clicks.',
          )}
          disabled={creating}
          onClick={() => go('/pipelines/templates')}
        />
        <Choice
          icon={
            creating ? (
              <Loader2 aria-hidden="true" className="h-5 w-5 animate-spin" />
            ) : (
              <Bot aria-hidden="true" className="h-5 w-5" />
            )
          }
          title={t('welcome.buildAgent', 'Build my first agent')}
          description={
            creating
              ? t('welcome.creatingAgent', 'Creating your agent…')
              : t('welcome.buildAgentHint', 'Start with a simple rule-based agent you can edit.')
          }
          disabled={creating}
          onClick={() => void onBuildAgent()}
        />
        <Choice
          icon={<BookOpen aria-hidden="true" className="h-5 w-5" />}
          title={t('welcome.readGuide', 'Read the User Guide')}
          description={t(
            'welcome.readGuideHint',
            'Walk through the basics with a hello-world example.',
          )}
          disabled={creating}
          onClick={() => go('/help/hello-world')}
        />
      </div>
      <div className="mt-4 flex justify-end">
        <button
          type="button"
          onClick={onSkip}
          disabled={creating}
          className="rounded-md px-4 py-2 text-sm text-slate-300 hover:bg-slate-800 hover:text-white disabled:opacity-60"
        >
          {t('welcome.skip', 'Skip')}
        </button>
      </div>
    </Modal>
  );
}

import { lazy, Suspense, useMemo, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { RefreshCw } from 'lucide-react';
import { AgentList } from './AgentList';
import { isRunning } from './dashboardData';
import { Greeting } from './Greeting';
import { QuickActions } from './QuickActions';
import { QuickChat } from './QuickChat';
import { RecentActivity } from './RecentActivity';
import { StatCards } from './StatCards';
import { useDashboardData } from './useDashboardData';

// Tiles that show only where the server has the feature or the user has steps left load on their
// own, after the first render.
const ClusterHealthBanner = lazy(async () => ({
  default: (await import('../../components/ClusterHealthBanner')).ClusterHealthBanner,
}));
const OnboardingChecklist = lazy(async () => ({
  default: (await import('../../components/OnboardingChecklist')).OnboardingChecklist,
}));
const StreamingAgentsTile = lazy(async () => ({
  default: (await import('../../components/StreamingAgentsTile')).StreamingAgentsTile,
}));

function LoadError({ onRetry }: { onRetry: () => void }): ReactElement {
  const { t } = useTranslation();
  return (
    <div
      role="alert"
      className="flex items-center justify-between gap-3 rounded-lg border border-rose-800/60 bg-rose-950/40 px-4 py-2 text-sm text-rose-200"
    >
      <span>{t('dashboard.loadFailed', 'Failed to load dashboard data. Please refresh.')}</span>
      <button
        type="button"
        onClick={onRetry}
        className="inline-flex items-center gap-1 rounded-md border border-rose-700 px-3 py-1 hover:bg-rose-900/50"
      >
        <RefreshCw aria-hidden="true" className="h-4 w-4" />
        {t('dashboard.retry', 'Retry')}
      </button>
    </div>
  );
}

/** The start page: what is running, what happened lately and where to go next. */
export function DashboardPage(): ReactElement {
  const { loading, failed, agents: allAgents, stats, events, reload } = useDashboardData();
  // System agents are the platform's own and never listed.
  const agents = useMemo(() => allAgents.filter((agent) => !agent.system), [allAgents]);
  const running = agents.filter(isRunning).length;
  return (
    <div className="mx-auto flex max-w-7xl flex-col gap-6 p-6">
      <Suspense fallback={null}>
        <OnboardingChecklist agentCount={agents.length} />
        <ClusterHealthBanner />
      </Suspense>
      {failed ? <LoadError onRetry={reload} /> : null}
      <Greeting agentCount={agents.length} runningCount={running} />
      <StatCards
        loading={loading}
        activeAgents={stats.activeAgents || running}
        eventsToday={stats.eventsToday}
        notificationsSent={stats.notificationsSent}
        pipelines={agents.length}
      />
      <QuickActions />
      <div className="grid gap-6 lg:grid-cols-2">
        <RecentActivity events={events} />
        <AgentList agents={agents} />
      </div>
      <Suspense fallback={null}>
        <StreamingAgentsTile />
      </Suspense>
      <QuickChat />
    </div>
  );
}

export default DashboardPage;

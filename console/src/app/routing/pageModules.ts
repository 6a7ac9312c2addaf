import { lazy, type ComponentType, type LazyExoticComponent } from 'react';
import { loadEnglishPages } from '../../i18n/english';
import { DashboardPage } from '../../features/dashboard/pages/DashboardPage/DashboardPage';
import { LoginPage } from '../../features/auth/pages/LoginPage/LoginPage';

export type PageName =
  | 'LoginPage'
  | 'SetupPage'
  | 'DashboardPage'
  | 'ChatPage'
  | 'WorkspaceChatPage'
  | 'WorkspacesListPage'
  | 'CreateWorkspacePage'
  | 'WorkspaceHubPage'
  | 'AgentsPage'
  | 'AgentDetailPage'
  | 'StreamingMetricsPage'
  | 'AgentStateInspectorPage'
  | 'ObservabilityPage'
  | 'TopicsPage'
  | 'TopicDetailPage'
  | 'FlowPage'
  | 'PipelinePage'
  | 'TemplatesPage'
  | 'PipelineComposerPage'
  | 'WorkspacePacksPage'
  | 'ShadowsPage'
  | 'PipelineMonitorPage'
  | 'PipelinesPage'
  | 'CostDashboard'
  | 'PipelineDetailPage'
  | 'SchedulesPage'
  | 'AppConsolePage'
  | 'FleetConsolePage'
  | 'AppBuilderPage'
  | 'AppViewPage'
  | 'LearningPage'
  | 'LearningComparePage'
  | 'ApprovalsPage'
  | 'ApprovalDetailPage'
  | 'SourcesPage'
  | 'GuardiansPage'
  | 'DlqPage'
  | 'PublishDlqPage'
  | 'AuditPage'
  | 'UserGuidePage'
  | 'DevelopersPage'
  | 'JourneysPage'
  | 'SettingsPage'
  | 'SecuritySettingsPage'
  | 'RolesSettingsPage'
  | 'SsoSettingsPage'
  | 'CredentialsPage'
  | 'McpPluginsPage'
  | 'ModelsPage'
  | 'BackupsPage'
  | 'UpdatesPage'
  | 'DataPlaneSettingsPage'
  | 'StreamingAgentSettingsPage'
  | 'DeploymentSettingsPage'
  | 'GeoSettingsPage'
  | 'TenantClustersPage'
  | 'ClusterTopologyPage';

export type PageComponent = ComponentType | LazyExoticComponent<ComponentType>;

/**
 * The page behind each route. Feature pages register here as lazy modules, e.g.
 * `AgentsPage: lazyPage(() => import('../../features/agents/pages/AgentsPage/AgentsPage'))`;
 * the sign-in page and the dashboard are imported directly because they belong to the entry
 * module. A route whose page is not registered shows the not-found page.
 */
// A lazy page arrives together with the English of the lazily loaded areas (plural forms
// live only there), so it never renders before its texts.
function lazyPage(load: () => Promise<{ default: ComponentType }>): PageComponent {
  return lazy(() => Promise.all([load(), loadEnglishPages()]).then(([page]) => page));
}

export const pageModules: Partial<Record<PageName, PageComponent>> = {
  LoginPage,
  DashboardPage,
  SetupPage: lazyPage(() => import('../../features/auth/pages/SetupPage/SetupPage')),
  PipelinesPage: lazyPage(
    () => import('../../features/pipelines/pages/PipelinesPage/PipelinesPage'),
  ),
  PipelinePage: lazyPage(() => import('../../features/canvas/pages/PipelinePage/PipelinePage')),
  PipelineDetailPage: lazyPage(
    () => import('../../features/pipelines/pages/PipelineDetailPage/PipelineDetailPage'),
  ),
  SchedulesPage: lazyPage(
    () => import('../../features/schedules/pages/SchedulesPage/SchedulesPage'),
  ),
  PipelineMonitorPage: lazyPage(
    () => import('../../features/pipelines/pages/PipelineMonitorPage/PipelineMonitorPage'),
  ),
  UpdatesPage: lazyPage(() => import('../../features/updates/pages/UpdatesPage/UpdatesPage')),
  McpPluginsPage: lazyPage(
    () => import('../../features/plugins/pages/McpPluginsPage/McpPluginsPage'),
  ),
  AgentsPage: lazyPage(() => import('../../features/agents/pages/AgentsPage/AgentsPage')),
  ChatPage: lazyPage(() => import('../../features/chat/pages/ChatPage/ChatPage')),
  AgentDetailPage: lazyPage(
    () => import('../../features/agents/pages/AgentDetailPage/AgentDetailPage'),
  ),
  AgentStateInspectorPage: lazyPage(
    () => import('../../features/agents/pages/AgentStateInspectorPage/AgentStateInspectorPage'),
  ),
  StreamingMetricsPage: lazyPage(
    () => import('../../features/agents/pages/StreamingMetricsPage/StreamingMetricsPage'),
  ),
  WorkspacePacksPage: lazyPage(
    () => import('../../features/plugins/pages/WorkspacePacksPage/WorkspacePacksPage'),
  ),
};

import { lazy, type ComponentType, type LazyExoticComponent } from 'react';
import { DashboardPage } from '../pages/DashboardPage/DashboardPage';
import { LoginPage } from '../pages/LoginPage/LoginPage';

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
 * `AgentsPage: lazy(() => import('../pages/AgentsPage/AgentsPage'))`; the sign-in page and the
 * dashboard are imported directly because they belong to the entry module. A route whose page is
 * not registered shows the not-found page.
 */
export const pageModules: Partial<Record<PageName, PageComponent>> = {
  LoginPage,
  DashboardPage,
  SetupPage: lazy(() => import('../pages/SetupPage/SetupPage')),
  PipelinesPage: lazy(() => import('../pages/PipelinesPage/PipelinesPage')),
  PipelinePage: lazy(() => import('../pages/PipelinePage/PipelinePage')),
  PipelineDetailPage: lazy(() => import('../pages/PipelineDetailPage/PipelineDetailPage')),
  SchedulesPage: lazy(() => import('../pages/SchedulesPage/SchedulesPage')),
  PipelineMonitorPage: lazy(() => import('../pages/PipelineMonitorPage/PipelineMonitorPage')),
  UpdatesPage: lazy(() => import('../pages/UpdatesPage/UpdatesPage')),
  McpPluginsPage: lazy(() => import('../pages/McpPluginsPage/McpPluginsPage')),
  WorkspacePacksPage: lazy(() => import('../pages/WorkspacePacksPage/WorkspacePacksPage')),
};

import type { PageName } from './pageModules';

export interface GuardedRoute {
  paths: readonly string[];
  page: PageName;
  admin?: true;
}

/** Routes inside the sign-in guard and the side-bar layout. */
export const guardedRoutes: readonly GuardedRoute[] = [
  { paths: ['/'], page: 'DashboardPage' },
  { paths: ['/chat', '/chat/:agentId'], page: 'ChatPage' },
  { paths: ['/workspace/chat'], page: 'WorkspaceChatPage', admin: true },
  { paths: ['/workspace'], page: 'WorkspacesListPage' },
  { paths: ['/workspace/new'], page: 'CreateWorkspacePage' },
  { paths: ['/workspace/:orgId'], page: 'WorkspaceHubPage' },
  { paths: ['/agents'], page: 'AgentsPage' },
  { paths: ['/agents/:id'], page: 'AgentDetailPage' },
  { paths: ['/agents/:agentId/metrics'], page: 'StreamingMetricsPage' },
  { paths: ['/agents/:agentId/state'], page: 'AgentStateInspectorPage' },
  { paths: ['/observability', '/observability/:tab'], page: 'ObservabilityPage' },
  { paths: ['/topics'], page: 'TopicsPage' },
  { paths: ['/topics/:topic'], page: 'TopicDetailPage' },
  { paths: ['/flow'], page: 'FlowPage' },
  { paths: ['/pipelines', '/pipelines/:id'], page: 'PipelinePage' },
  { paths: ['/pipelines/templates'], page: 'TemplatesPage' },
  { paths: ['/pipelines/compose'], page: 'PipelineComposerPage' },
  { paths: ['/pipelines/workspace'], page: 'WorkspacePacksPage' },
  { paths: ['/pipelines/shadows'], page: 'ShadowsPage' },
  { paths: ['/pipelines/monitor'], page: 'PipelineMonitorPage' },
  { paths: ['/pipelines/list'], page: 'PipelinesPage' },
  { paths: ['/cost', '/pipelines/:id/cost'], page: 'CostDashboard' },
  { paths: ['/pipelines/:id/details'], page: 'PipelineDetailPage' },
  { paths: ['/schedules'], page: 'SchedulesPage' },
  { paths: ['/apps'], page: 'AppConsolePage', admin: true },
  { paths: ['/fleet'], page: 'FleetConsolePage', admin: true },
  { paths: ['/apps/builder'], page: 'AppBuilderPage', admin: true },
  { paths: ['/apps/:appId/view'], page: 'AppViewPage' },
  { paths: ['/learning'], page: 'LearningPage' },
  { paths: ['/learning/compare'], page: 'LearningComparePage' },
  { paths: ['/approvals'], page: 'ApprovalsPage' },
  { paths: ['/approvals/:id'], page: 'ApprovalDetailPage' },
  { paths: ['/sources'], page: 'SourcesPage' },
  { paths: ['/guardians'], page: 'GuardiansPage' },
  { paths: ['/dlq'], page: 'DlqPage', admin: true },
  { paths: ['/publish-dlq'], page: 'PublishDlqPage', admin: true },
  { paths: ['/audit'], page: 'AuditPage', admin: true },
  { paths: ['/help', '/help/:sectionId'], page: 'UserGuidePage' },
  { paths: ['/journeys', '/journeys/:runId'], page: 'JourneysPage' },
  { paths: ['/settings'], page: 'SettingsPage', admin: true },
  { paths: ['/settings/security'], page: 'SecuritySettingsPage' },
  { paths: ['/settings/roles'], page: 'RolesSettingsPage', admin: true },
  { paths: ['/settings/sso'], page: 'SsoSettingsPage', admin: true },
  { paths: ['/settings/credentials'], page: 'CredentialsPage', admin: true },
  { paths: ['/settings/mcp-plugins'], page: 'McpPluginsPage', admin: true },
  { paths: ['/settings/models'], page: 'ModelsPage', admin: true },
  { paths: ['/settings/backups'], page: 'BackupsPage' },
  { paths: ['/settings/updates'], page: 'UpdatesPage', admin: true },
  { paths: ['/settings/data-plane'], page: 'DataPlaneSettingsPage', admin: true },
  { paths: ['/settings/streaming'], page: 'StreamingAgentSettingsPage', admin: true },
  { paths: ['/settings/deployment'], page: 'DeploymentSettingsPage', admin: true },
  { paths: ['/settings/geo'], page: 'GeoSettingsPage', admin: true },
  { paths: ['/settings/tenant'], page: 'TenantClustersPage', admin: true },
  { paths: ['/settings/cluster'], page: 'ClusterTopologyPage', admin: true },
];

export const DEVELOPERS_PATHS = ['/developers', '/developers/:sectionId'] as const;

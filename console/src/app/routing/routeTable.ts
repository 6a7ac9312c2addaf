import type { PageName } from './pageModules';

/** A route with the title its page gives the window ("<title> · Orvex"). */
export interface TitledRoute {
  paths: readonly string[];
  page: PageName;
  titleKey: string;
  title: string;
}

export interface GuardedRoute extends TitledRoute {
  admin?: true;
}

/** Routes inside the sign-in guard and the side-bar layout. */
export const guardedRoutes: readonly GuardedRoute[] = [
  { paths: ['/'], page: 'DashboardPage', titleKey: 'pageTitle.dashboard', title: 'Dashboard' },
  {
    paths: ['/chat', '/chat/:agentId'],
    page: 'ChatPage',
    titleKey: 'pageTitle.chat',
    title: 'Chat',
  },
  {
    paths: ['/workspace/chat'],
    page: 'WorkspaceChatPage',
    admin: true,
    titleKey: 'pageTitle.workspaceChat',
    title: 'Workspace chat',
  },
  {
    paths: ['/workspace'],
    page: 'WorkspacesListPage',
    titleKey: 'pageTitle.workspaces',
    title: 'Workspaces',
  },
  {
    paths: ['/workspace/new'],
    page: 'CreateWorkspacePage',
    titleKey: 'pageTitle.newWorkspace',
    title: 'New workspace',
  },
  {
    paths: ['/workspace/:orgId'],
    page: 'WorkspaceHubPage',
    titleKey: 'pageTitle.workspace',
    title: 'Workspace',
  },
  { paths: ['/agents'], page: 'AgentsPage', titleKey: 'pageTitle.agents', title: 'Agents' },
  { paths: ['/agents/:id'], page: 'AgentDetailPage', titleKey: 'pageTitle.agent', title: 'Agent' },
  {
    paths: ['/agents/:agentId/metrics'],
    page: 'StreamingMetricsPage',
    titleKey: 'pageTitle.streamingMetrics',
    title: 'Streaming metrics',
  },
  {
    paths: ['/agents/:agentId/state'],
    page: 'AgentStateInspectorPage',
    titleKey: 'pageTitle.agentState',
    title: 'Agent state',
  },
  {
    paths: ['/observability', '/observability/:tab'],
    page: 'ObservabilityPage',
    titleKey: 'pageTitle.observability',
    title: 'Observability',
  },
  { paths: ['/topics'], page: 'TopicsPage', titleKey: 'pageTitle.topics', title: 'Topics' },
  {
    paths: ['/topics/:topic'],
    page: 'TopicDetailPage',
    titleKey: 'pageTitle.topic',
    title: 'Topic',
  },
  { paths: ['/flow'], page: 'FlowPage', titleKey: 'pageTitle.flow', title: 'Flow' },
  {
    paths: ['/pipelines', '/pipelines/:id'],
    page: 'PipelinePage',
    titleKey: 'pageTitle.canvas',
    title: 'Pipeline canvas',
  },
  {
    paths: ['/pipelines/templates'],
    page: 'TemplatesPage',
    titleKey: 'pageTitle.templates',
    title: 'Templates',
  },
  {
    paths: ['/pipelines/compose'],
    page: 'PipelineComposerPage',
    titleKey: 'pageTitle.composer',
    title: 'Pipeline composer',
  },
  {
    paths: ['/pipelines/workspace'],
    page: 'WorkspacePacksPage',
    titleKey: 'pageTitle.packs',
    title: 'Workspace packs',
  },
  {
    paths: ['/pipelines/shadows'],
    page: 'ShadowsPage',
    titleKey: 'pageTitle.shadows',
    title: 'Shadows',
  },
  {
    paths: ['/pipelines/monitor'],
    page: 'PipelineMonitorPage',
    titleKey: 'pageTitle.monitor',
    title: 'Pipeline monitor',
  },
  {
    paths: ['/pipelines/list'],
    page: 'PipelinesPage',
    titleKey: 'pageTitle.pipelines',
    title: 'Pipelines',
  },
  {
    paths: ['/cost', '/pipelines/:id/cost'],
    page: 'CostDashboard',
    titleKey: 'pageTitle.cost',
    title: 'Cost',
  },
  {
    paths: ['/pipelines/:id/details'],
    page: 'PipelineDetailPage',
    titleKey: 'pageTitle.pipelineDetails',
    title: 'Pipeline details',
  },
  {
    paths: ['/schedules'],
    page: 'SchedulesPage',
    titleKey: 'pageTitle.schedules',
    title: 'Schedules',
  },
  {
    paths: ['/apps'],
    page: 'AppConsolePage',
    admin: true,
    titleKey: 'pageTitle.apps',
    title: 'Apps',
  },
  {
    paths: ['/fleet'],
    page: 'FleetConsolePage',
    admin: true,
    titleKey: 'pageTitle.fleet',
    title: 'Fleet Console',
  },
  {
    paths: ['/apps/builder'],
    page: 'AppBuilderPage',
    admin: true,
    titleKey: 'pageTitle.appBuilder',
    title: 'App Builder',
  },
  { paths: ['/apps/:appId/view'], page: 'AppViewPage', titleKey: 'pageTitle.app', title: 'App' },
  { paths: ['/learning'], page: 'LearningPage', titleKey: 'pageTitle.learning', title: 'Learning' },
  {
    paths: ['/learning/compare'],
    page: 'LearningComparePage',
    titleKey: 'pageTitle.learningCompare',
    title: 'Learning comparison',
  },
  {
    paths: ['/approvals'],
    page: 'ApprovalsPage',
    titleKey: 'pageTitle.approvals',
    title: 'Approvals',
  },
  {
    paths: ['/approvals/:id'],
    page: 'ApprovalDetailPage',
    titleKey: 'pageTitle.approval',
    title: 'Approval',
  },
  { paths: ['/sources'], page: 'SourcesPage', titleKey: 'pageTitle.sources', title: 'Sources' },
  {
    paths: ['/guardians'],
    page: 'GuardiansPage',
    titleKey: 'pageTitle.guardians',
    title: 'Guardians',
  },
  {
    paths: ['/dlq'],
    page: 'DlqPage',
    admin: true,
    titleKey: 'pageTitle.dlq',
    title: 'Dead Letters',
  },
  {
    paths: ['/publish-dlq'],
    page: 'PublishDlqPage',
    admin: true,
    titleKey: 'pageTitle.publishDlq',
    title: 'Publish Failures',
  },
  {
    paths: ['/audit'],
    page: 'AuditPage',
    admin: true,
    titleKey: 'pageTitle.audit',
    title: 'Audit log',
  },
  {
    paths: ['/help', '/help/:sectionId'],
    page: 'UserGuidePage',
    titleKey: 'pageTitle.guide',
    title: 'User Guide',
  },
  {
    paths: ['/journeys', '/journeys/:runId'],
    page: 'JourneysPage',
    titleKey: 'pageTitle.journeys',
    title: 'Journeys',
  },
  {
    paths: ['/settings'],
    page: 'SettingsPage',
    admin: true,
    titleKey: 'pageTitle.settings',
    title: 'Settings',
  },
  {
    paths: ['/settings/security'],
    page: 'SecuritySettingsPage',
    titleKey: 'pageTitle.security',
    title: 'Security',
  },
  {
    paths: ['/settings/roles'],
    page: 'RolesSettingsPage',
    admin: true,
    titleKey: 'pageTitle.roles',
    title: 'Roles',
  },
  {
    paths: ['/settings/sso'],
    page: 'SsoSettingsPage',
    admin: true,
    titleKey: 'pageTitle.sso',
    title: 'SSO',
  },
  {
    paths: ['/settings/credentials'],
    page: 'CredentialsPage',
    admin: true,
    titleKey: 'pageTitle.credentials',
    title: 'Credentials',
  },
  {
    paths: ['/settings/mcp-plugins'],
    page: 'McpPluginsPage',
    admin: true,
    titleKey: 'pageTitle.mcpPlugins',
    title: 'MCP Plugins',
  },
  {
    paths: ['/settings/models'],
    page: 'ModelsPage',
    admin: true,
    titleKey: 'pageTitle.models',
    title: 'WASM & Models',
  },
  {
    paths: ['/settings/backups'],
    page: 'BackupsPage',
    titleKey: 'pageTitle.backups',
    title: 'Backups',
  },
  {
    paths: ['/settings/updates'],
    page: 'UpdatesPage',
    admin: true,
    titleKey: 'pageTitle.updates',
    title: 'Updates',
  },
  {
    paths: ['/settings/data-plane'],
    page: 'DataPlaneSettingsPage',
    admin: true,
    titleKey: 'pageTitle.dataPlane',
    title: 'Data plane',
  },
  {
    paths: ['/settings/streaming'],
    page: 'StreamingAgentSettingsPage',
    admin: true,
    titleKey: 'pageTitle.streaming',
    title: 'Streaming agents',
  },
  {
    paths: ['/settings/deployment'],
    page: 'DeploymentSettingsPage',
    admin: true,
    titleKey: 'pageTitle.deployment',
    title: 'Deployment',
  },
  {
    paths: ['/settings/geo'],
    page: 'GeoSettingsPage',
    admin: true,
    titleKey: 'pageTitle.geo',
    title: 'Geo-distribution',
  },
  {
    paths: ['/settings/tenant'],
    page: 'TenantClustersPage',
    admin: true,
    titleKey: 'pageTitle.tenant',
    title: 'Tenant clusters',
  },
  {
    paths: ['/settings/cluster'],
    page: 'ClusterTopologyPage',
    admin: true,
    titleKey: 'pageTitle.cluster',
    title: 'Cluster topology',
  },
];

/** Routes outside the guard and the layout. */
export const bareRoutes: readonly TitledRoute[] = [
  { paths: ['/login'], page: 'LoginPage', titleKey: 'pageTitle.signIn', title: 'Sign in' },
  { paths: ['/setup'], page: 'SetupPage', titleKey: 'pageTitle.setup', title: 'Setup' },
];

/** The developer hub is public: inside the layout when signed in, bare otherwise. */
export const developersRoute: TitledRoute = {
  paths: ['/developers', '/developers/:sectionId'],
  page: 'DevelopersPage',
  titleKey: 'pageTitle.developers',
  title: 'Developers',
};

export const notFoundTitle = { titleKey: 'pageTitle.notFound', title: 'Page not found' };

import {
  Activity,
  AppWindow,
  BookOpen,
  Bot,
  Briefcase,
  CalendarClock,
  CircleCheck,
  Code,
  Copy,
  Cpu,
  DollarSign,
  Eye,
  GraduationCap,
  Hammer,
  Inbox,
  KeyRound,
  LayoutDashboard,
  LayoutTemplate,
  Lock,
  Radio,
  Send,
  Server,
  Settings,
  Shield,
  Users,
  Waypoints,
  Workflow,
  type LucideIcon,
} from 'lucide-react';
import type { NavKey } from '../../lib/session/navigationProfile';

export interface NavItem {
  key: NavKey;
  path: string;
  labelKey: string;
  label: string;
  icon: LucideIcon;
}

export interface NavSection {
  id: string;
  titleKey: string;
  title: string;
  items: readonly NavItem[];
}

export const navSections: readonly NavSection[] = [
  {
    id: 'overview',
    titleKey: 'sidebar.section.overview',
    title: 'Overview',
    items: [
      {
        key: 'dashboard',
        path: '/',
        labelKey: 'nav.dashboard',
        label: 'Dashboard',
        icon: LayoutDashboard,
      },
      {
        key: 'workspaces',
        path: '/workspace',
        labelKey: 'nav.workspaces',
        label: 'Workspaces',
        icon: Briefcase,
      },
    ],
  },
  {
    id: 'build',
    titleKey: 'sidebar.section.build',
    title: 'Build',
    items: [
      { key: 'agents', path: '/agents', labelKey: 'nav.agents', label: 'Agents', icon: Bot },
      {
        key: 'pipelines',
        path: '/pipelines/list',
        labelKey: 'nav.pipelines',
        label: 'Pipelines',
        icon: Workflow,
      },
      { key: 'flow', path: '/flow', labelKey: 'nav.flow', label: 'Flow', icon: Waypoints },
      {
        key: 'templates',
        path: '/pipelines/templates',
        labelKey: 'nav.templates',
        label: 'Templates',
        icon: LayoutTemplate,
      },
      {
        key: 'shadows',
        path: '/pipelines/shadows',
        labelKey: 'nav.shadows',
        label: 'Shadows',
        icon: Copy,
      },
      {
        key: 'monitor',
        path: '/pipelines/monitor',
        labelKey: 'nav.monitor',
        label: 'Monitor',
        icon: Activity,
      },
      { key: 'apps', path: '/apps', labelKey: 'nav.apps', label: 'Apps', icon: AppWindow },
      {
        key: 'appBuilder',
        path: '/apps/builder',
        labelKey: 'nav.appBuilder',
        label: 'App Builder',
        icon: Hammer,
      },
    ],
  },
  {
    id: 'streams',
    titleKey: 'sidebar.section.streams',
    title: 'Streams',
    items: [
      { key: 'topics', path: '/topics', labelKey: 'nav.topics', label: 'Topics', icon: Radio },
      {
        key: 'schedules',
        path: '/schedules',
        labelKey: 'nav.schedules',
        label: 'Schedules',
        icon: CalendarClock,
      },
    ],
  },
  {
    id: 'quality',
    titleKey: 'sidebar.section.quality',
    title: 'Quality',
    items: [
      {
        key: 'approvals',
        path: '/approvals',
        labelKey: 'nav.approvals',
        label: 'Approvals',
        icon: CircleCheck,
      },
      {
        key: 'learning',
        path: '/learning',
        labelKey: 'nav.learning',
        label: 'Learning',
        icon: GraduationCap,
      },
      {
        key: 'guardians',
        path: '/guardians',
        labelKey: 'nav.guardians',
        label: 'Guardians',
        icon: Shield,
      },
      { key: 'dlq', path: '/dlq', labelKey: 'nav.dlq', label: 'Dead Letters', icon: Inbox },
      {
        key: 'publish-dlq',
        path: '/publish-dlq',
        labelKey: 'nav.publish-dlq',
        label: 'Publish Failures',
        icon: Send,
      },
      { key: 'cost', path: '/cost', labelKey: 'nav.cost', label: 'Cost', icon: DollarSign },
    ],
  },
  {
    id: 'observability',
    titleKey: 'sidebar.section.observability',
    title: 'Observability',
    items: [
      {
        key: 'observability',
        path: '/observability',
        labelKey: 'nav.observability',
        label: 'Observability',
        icon: Eye,
      },
    ],
  },
  {
    id: 'help',
    titleKey: 'sidebar.section.help',
    title: 'Help',
    items: [
      { key: 'guide', path: '/help', labelKey: 'nav.guide', label: 'User Guide', icon: BookOpen },
      {
        key: 'developers',
        path: '/developers',
        labelKey: 'nav.developers',
        label: 'Developers',
        icon: Code,
      },
    ],
  },
];

export interface SystemItem {
  id: string;
  path: string;
  labelKey: string;
  label: string;
  icon: LucideIcon;
  adminOnly: boolean;
}

export const systemItems: readonly SystemItem[] = [
  {
    id: 'settings',
    path: '/settings',
    labelKey: 'nav.settings',
    label: 'Settings',
    icon: Settings,
    adminOnly: true,
  },
  {
    id: 'security',
    path: '/settings/security',
    labelKey: 'nav.security',
    label: 'Security',
    icon: Lock,
    adminOnly: false,
  },
  {
    id: 'roles',
    path: '/settings/roles',
    labelKey: 'nav.roles',
    label: 'Roles',
    icon: Users,
    adminOnly: true,
  },
  {
    id: 'sso',
    path: '/settings/sso',
    labelKey: 'nav.sso',
    label: 'SSO',
    icon: KeyRound,
    adminOnly: true,
  },
  {
    id: 'models',
    path: '/settings/models',
    labelKey: 'nav.models',
    label: 'WASM & Models',
    icon: Cpu,
    adminOnly: true,
  },
  {
    id: 'fleet',
    path: '/fleet',
    labelKey: 'nav.fleet',
    label: 'Fleet Console',
    icon: Server,
    adminOnly: true,
  },
];

/** An entry is active when the path starts with its own; the dashboard only on exactly "/". */
export function isEntryActive(entryPath: string, pathname: string): boolean {
  if (entryPath === '/') return pathname === '/';
  return pathname.startsWith(entryPath);
}

/** Settings stays lit on its sub-pages, except the security page that has its own entry. */
export function isSystemEntryActive(item: SystemItem, pathname: string): boolean {
  if (item.id === 'settings') {
    return pathname.startsWith('/settings') && !pathname.startsWith('/settings/security');
  }
  return pathname.startsWith(item.path);
}

const WORKSPACE_TABS = ['pipeline', 'composer', 'workspace-pack', 'chat'];

/** The workspaces entry opens the active organisation's hub on its last tab. */
export function workspaceEntryPath(orgId: string | null, lastTab: string | null): string {
  if (orgId === null) return '/workspace';
  const tab = lastTab !== null && WORKSPACE_TABS.includes(lastTab) ? lastTab : 'pipeline';
  return `/workspace/${orgId}?tab=${tab}`;
}

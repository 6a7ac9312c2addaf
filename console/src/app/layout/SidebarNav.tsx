import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, useLocation } from 'react-router';
import type { LucideIcon } from 'lucide-react';
import { useAuthStore } from '../../lib/session/authStore';
import {
  isAdministrator,
  navigationProfile,
  profileAllows,
} from '../../lib/session/navigationProfile';
import { readStorage } from '../../lib/storage';
import {
  isEntryActive,
  isSystemEntryActive,
  navSections,
  systemItems,
  workspaceEntryPath,
} from './navSections';
import { badgeText, usePendingApprovals } from './usePendingApprovals';

interface EntryProps {
  to: string;
  label: string;
  icon: LucideIcon;
  active: boolean;
  collapsed: boolean;
  badge?: string | null;
  onNavigate: () => void;
}

function Entry({
  to,
  label,
  icon: Icon,
  active,
  collapsed,
  badge,
  onNavigate,
}: EntryProps): ReactElement {
  return (
    <li>
      <Link
        to={to}
        onClick={onNavigate}
        aria-current={active ? 'page' : undefined}
        title={collapsed ? label : undefined}
        className={`flex items-center gap-3 rounded-md px-3 py-1.5 text-sm ${
          active
            ? 'bg-indigo-500/20 text-indigo-200'
            : 'text-slate-300 hover:bg-slate-800 hover:text-white'
        }`}
      >
        <Icon aria-hidden="true" className="h-4 w-4 shrink-0" />
        <span className={collapsed ? 'sr-only' : 'flex-1 truncate'}>{label}</span>
        {badge ? (
          <span
            className="rounded-full bg-amber-500 px-1.5 text-xs font-semibold text-slate-950"
            data-testid="approvals-badge"
          >
            {badge}
          </span>
        ) : null}
      </Link>
    </li>
  );
}

interface Props {
  collapsed: boolean;
  onNavigate: () => void;
}

/** The sections of the side bar, filtered by the user's navigation profile. */
export function SidebarNav({ collapsed, onNavigate }: Props): ReactElement {
  const { t } = useTranslation();
  const { pathname } = useLocation();
  const user = useAuthStore((state) => state.user);
  const pending = usePendingApprovals();
  const roles = user?.roles ?? [];
  const profile = navigationProfile(roles);
  const admin = isAdministrator(roles);
  const orgId = user?.activeOrg?.id ?? null;
  const workspacePath = workspaceEntryPath(
    orgId,
    orgId === null ? null : readStorage(`orvex.workspace.lastTab.${orgId}`),
  );
  const heading = (title: string): ReactElement => (
    <h2
      className={
        collapsed
          ? 'sr-only'
          : 'px-3 pb-1 text-xs font-semibold uppercase tracking-wide text-slate-400'
      }
    >
      {title}
    </h2>
  );
  const sections = navSections
    .map((section) => ({
      section,
      items: section.items.filter((item) => profileAllows(profile, item.key)),
    }))
    .filter(({ items }) => items.length > 0);
  const system = systemItems.filter((item) => admin || !item.adminOnly);
  return (
    <nav
      aria-label={t('sidebar.navigation', 'Main navigation')}
      className="flex-1 space-y-4 overflow-y-auto px-2 py-3"
    >
      {sections.map(({ section, items }) => (
        <section key={section.id} aria-label={t(section.titleKey, section.title)}>
          {heading(t(section.titleKey, section.title))}
          <ul className="space-y-0.5">
            {items.map((item) => (
              <Entry
                key={item.key}
                to={item.key === 'workspaces' ? workspacePath : item.path}
                label={t(item.labelKey, item.label)}
                icon={item.icon}
                active={isEntryActive(item.path, pathname)}
                collapsed={collapsed}
                badge={item.key === 'approvals' ? badgeText(pending) : null}
                onNavigate={onNavigate}
              />
            ))}
          </ul>
        </section>
      ))}
      <section aria-label={t('sidebar.section.system', 'System')}>
        {heading(t('sidebar.section.system', 'System'))}
        <ul className="space-y-0.5">
          {system.map((item) => (
            <Entry
              key={item.id}
              to={item.path}
              label={t(item.labelKey, item.label)}
              icon={item.icon}
              active={isSystemEntryActive(item, pathname)}
              collapsed={collapsed}
              onNavigate={onNavigate}
            />
          ))}
        </ul>
      </section>
    </nav>
  );
}

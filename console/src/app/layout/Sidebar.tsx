import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { CircleHelp, PanelLeftClose, PanelLeftOpen } from 'lucide-react';
import { InstallAppButton } from '../../shared/ui/InstallAppButton';
import { OrgSwitcher } from './OrgSwitcher';
import { SidebarNav } from './SidebarNav';
import { UserBlock } from './UserBlock';

interface Props {
  collapsed: boolean;
  onToggleCollapsed?: () => void;
  onNavigate: () => void;
  onOpenAbout: () => void;
}

export function Sidebar({
  collapsed,
  onToggleCollapsed,
  onNavigate,
  onOpenAbout,
}: Props): ReactElement {
  const { t } = useTranslation();
  const CollapseIcon = collapsed ? PanelLeftOpen : PanelLeftClose;
  return (
    <div
      className={`flex h-full flex-col border-r border-slate-800 bg-slate-900 ${collapsed ? 'w-16' : 'w-60'}`}
    >
      <div className="flex items-center gap-2 px-3 py-3">
        <Link to="/" onClick={onNavigate} className="flex min-w-0 flex-1 items-center gap-2">
          <img src="/kestravane-logo-icon.png" alt="" className="h-7 w-7" />
          <span className={collapsed ? 'sr-only' : 'truncate text-base font-semibold text-white'}>
            {t('brand.name', 'Orvex')}
          </span>
        </Link>
        {onToggleCollapsed ? (
          <button
            type="button"
            onClick={onToggleCollapsed}
            aria-label={
              collapsed
                ? t('sidebar.expand', 'Expand sidebar')
                : t('sidebar.collapse', 'Collapse sidebar')
            }
            aria-expanded={!collapsed}
            className="rounded-md p-1 text-slate-400 hover:bg-slate-800 hover:text-white"
          >
            <CollapseIcon aria-hidden="true" className="h-4 w-4" />
          </button>
        ) : null}
      </div>
      <OrgSwitcher collapsed={collapsed} />
      <SidebarNav collapsed={collapsed} onNavigate={onNavigate} />
      <div className="border-t border-slate-800 px-2 py-2">
        <InstallAppButton collapsed={collapsed} />
        <button
          type="button"
          onClick={onOpenAbout}
          className="flex w-full items-center gap-3 rounded-md px-3 py-1.5 text-sm text-slate-300 hover:bg-slate-800 hover:text-white"
        >
          <CircleHelp aria-hidden="true" className="h-4 w-4 shrink-0" />
          <span className={collapsed ? 'sr-only' : ''}>
            {t('sidebar.helpAbout', 'Help & About')}
          </span>
        </button>
        <UserBlock collapsed={collapsed} />
      </div>
    </div>
  );
}

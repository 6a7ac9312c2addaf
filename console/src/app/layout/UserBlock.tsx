import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { LogOut } from 'lucide-react';
import { useAuthStore } from '../../lib/session/authStore';
import { cancelScheduledRefresh } from '../../lib/http/tokenRefresh';
import { isAdministrator } from '../../lib/session/navigationProfile';

export function UserBlock({ collapsed }: { collapsed: boolean }): ReactElement {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const user = useAuthStore((state) => state.user);
  const logout = useAuthStore((state) => state.logout);
  const name = user?.username ?? '';
  const initial = name !== '' ? name.charAt(0).toUpperCase() : '?';
  const onSignOut = (): void => {
    cancelScheduledRefresh();
    logout();
    void navigate('/login');
  };
  return (
    <div className="flex items-center gap-2 px-2 py-2">
      <span
        aria-hidden="true"
        className="flex h-8 w-8 shrink-0 items-center justify-center rounded-full bg-indigo-600 text-sm font-semibold text-white"
      >
        {initial}
      </span>
      {collapsed ? null : (
        <div className="min-w-0 flex-1">
          <p className="truncate text-sm text-slate-100" data-testid="user-name">
            {name}
          </p>
          <p className="text-xs text-slate-400">
            {isAdministrator(user?.roles)
              ? t('sidebar.roleAdmin', 'Admin')
              : t('sidebar.roleMember', 'Member')}
          </p>
        </div>
      )}
      <button
        type="button"
        onClick={onSignOut}
        aria-label={t('sidebar.signOut', 'Sign out')}
        title={t('sidebar.signOut', 'Sign out')}
        className="rounded-md p-1.5 text-slate-400 hover:bg-slate-800 hover:text-white"
      >
        <LogOut aria-hidden="true" className="h-4 w-4" />
      </button>
    </div>
  );
}

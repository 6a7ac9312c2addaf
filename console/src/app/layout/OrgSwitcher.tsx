import { useState, type ChangeEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useAuthStore } from '../../lib/session/authStore';
import { pageNavigation } from '../../lib/pageNavigation';
import { showToast } from '../../shared/toast/useToastStore';

/** The active organisation; a drop-down when the user belongs to more than one. */
export function OrgSwitcher({ collapsed }: { collapsed: boolean }): ReactElement | null {
  const { t } = useTranslation();
  const user = useAuthStore((state) => state.user);
  const switchOrg = useAuthStore((state) => state.switchOrg);
  const [busy, setBusy] = useState(false);
  const active = user?.activeOrg;
  if (!user || !active || collapsed) return null;
  const onChange = async (event: ChangeEvent<HTMLSelectElement>): Promise<void> => {
    setBusy(true);
    const ok = await switchOrg(event.target.value);
    if (ok) pageNavigation.reload();
    else {
      setBusy(false);
      showToast(t('sidebar.switchOrgFailed', 'Could not switch organisation.'), 'error');
    }
  };
  if (user.organizations.length <= 1) {
    return (
      <p className="truncate px-3 text-xs text-slate-400" title={active.name}>
        {active.name}
      </p>
    );
  }
  return (
    <label className="block px-3">
      <span className="sr-only">{t('sidebar.organization', 'Organisation')}</span>
      <select
        value={active.id}
        disabled={busy}
        onChange={(event) => void onChange(event)}
        className="w-full rounded-md border border-slate-700 bg-slate-900 px-2 py-1 text-xs text-slate-200"
      >
        {user.organizations.map((org) => (
          <option key={org.id} value={org.id}>
            {org.name}
          </option>
        ))}
      </select>
    </label>
  );
}

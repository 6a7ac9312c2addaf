import type { ReactElement, ReactNode } from 'react';
import { Navigate, Outlet } from 'react-router';
import { useAuthStore } from '../../lib/session/authStore';
import { isAdministrator } from '../../lib/session/navigationProfile';

interface Props {
  admin?: boolean;
  children?: ReactNode;
}

/** Without a session: to the sign-in page; an administrator row without the role: to the dashboard. */
export function RequireAuth({ admin = false, children }: Props): ReactElement {
  const token = useAuthStore((state) => state.token);
  const user = useAuthStore((state) => state.user);
  if (token === null || user === null) return <Navigate to="/login" replace />;
  if (admin && !isAdministrator(user.roles)) return <Navigate to="/" replace />;
  return <>{children ?? <Outlet />}</>;
}

import type { ReactElement } from 'react';
import { BackendStatusBanner } from './layout/BackendStatusBanner';
import { useBackendStatus } from './layout/useBackendStatus';
import { AppRoutes } from './routes';

export function App(): ReactElement {
  const backend = useBackendStatus();
  return (
    <>
      {backend === 'unreachable' ? <BackendStatusBanner /> : null}
      <AppRoutes />
    </>
  );
}

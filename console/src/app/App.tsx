import type { ReactElement } from 'react';
import { DesktopIntegration } from '../desktop/DesktopIntegration';
import { DesktopUpdateBanner } from '../desktop/DesktopUpdateBanner';
import { BackendStatusBanner } from './layout/BackendStatusBanner';
import { useBackendStatus } from './layout/useBackendStatus';
import { AppRoutes } from './routes';

export function App(): ReactElement {
  const backend = useBackendStatus();
  return (
    <>
      <DesktopIntegration />
      {backend === 'unreachable' ? <BackendStatusBanner /> : null}
      <DesktopUpdateBanner />
      <AppRoutes />
    </>
  );
}

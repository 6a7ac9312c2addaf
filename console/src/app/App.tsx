import { lazy, Suspense, type ReactElement } from 'react';
import { isDesktopShell } from '../desktop/bridge';
import { DesktopIntegration } from '../desktop/DesktopIntegration';
import { BackendStatusBanner } from './layout/BackendStatusBanner';
import { useBackendStatus } from './layout/useBackendStatus';
import { AppRoutes } from './routes';

// Only the desktop shell offers desktop updates; a browser never loads the banner.
const DesktopUpdateBanner = lazy(async () => ({
  default: (await import('../desktop/DesktopUpdateBanner')).DesktopUpdateBanner,
}));

export function App(): ReactElement {
  const backend = useBackendStatus();
  return (
    <>
      <DesktopIntegration />
      {backend === 'unreachable' ? <BackendStatusBanner /> : null}
      {isDesktopShell() ? (
        <Suspense fallback={null}>
          <DesktopUpdateBanner />
        </Suspense>
      ) : null}
      <AppRoutes />
    </>
  );
}

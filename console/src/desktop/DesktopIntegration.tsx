import { useEffect, useRef } from 'react';
import { useNavigate } from 'react-router';
import { isDesktopShell } from './bridge';
import { followDeepLink } from './deepLinks';
import { installLinkCapture } from './linkCapture';
import { openExternal } from './openExternal';
import { listenToShell } from './shellEvents';
import { takeDeferredVersion } from './updateStorage';

// The update flow loads when the shell asks for it, not with the first page.
const runUpdateCheck = async (options?: { silent?: boolean }): Promise<unknown> =>
  (await import('./runUpdateCheck')).runUpdateCheck(options);

/** Link capture, the page-global opener, the deferred install and the shell's events. */
export function DesktopIntegration(): null {
  const navigate = useNavigate();
  // The navigate function changes with the location; the shell listeners should not.
  const navigateRef = useRef(navigate);
  useEffect(() => {
    navigateRef.current = navigate;
  }, [navigate]);

  useEffect(() => {
    window.__orvexOpener = openExternal;
    const removeCapture = installLinkCapture(openExternal);
    return () => {
      removeCapture();
      if (window.__orvexOpener === openExternal) delete window.__orvexOpener;
    };
  }, []);

  useEffect(() => {
    if (takeDeferredVersion() !== null) void runUpdateCheck({ silent: true });
  }, []);

  useEffect(() => {
    if (!isDesktopShell()) return undefined;
    const stops = [
      listenToShell('desktop://check-updates', () => void runUpdateCheck()),
      listenToShell('orvex-deep-link', (payload) =>
        followDeepLink(payload, (path) => void navigateRef.current(path)),
      ),
    ];
    return () => stops.forEach((stop) => stop());
  }, []);

  return null;
}

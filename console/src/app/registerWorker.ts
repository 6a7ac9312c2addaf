import { captureInstallOffer } from '../lib/installOffer';
import { pageNavigation } from '../lib/pageNavigation';

// Registers the offline worker when the browser is idle; reloads only hidden pages on activation.
function reloadIfHidden(): void {
  if (document.visibilityState === 'hidden') pageNavigation.reload();
}

async function register(): Promise<void> {
  try {
    const registration = await navigator.serviceWorker.register('/sw.js', { scope: '/' });
    registration.addEventListener('updatefound', () => {
      const installing = registration.installing;
      installing?.addEventListener('statechange', () => {
        if (installing.state === 'activated' && navigator.serviceWorker.controller)
          reloadIfHidden();
      });
    });
  } catch (error) {
    console.warn('[pwa] service-worker registration failed:', error);
  }
}

export function registerOfflineWorker(): void {
  captureInstallOffer();
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.addEventListener(
    'message',
    (event: MessageEvent<{ type?: unknown } | null>) => {
      if (event.data?.type === 'sw-activated') reloadIfHidden();
    },
  );
  const run = (): void => void register();
  if ('requestIdleCallback' in window) window.requestIdleCallback(run);
  else setTimeout(run, 0);
}

// Keeps the browser's offer to install the console as an application, so that our own button
// can show the prompt later instead of the browser's banner.
interface InstallPromptEvent extends Event {
  prompt: () => Promise<unknown>;
  userChoice?: Promise<unknown>;
}

let offer: InstallPromptEvent | null = null;
let capturing = false;
const listeners = new Set<() => void>();

function setOffer(next: InstallPromptEvent | null): void {
  offer = next;
  for (const listener of [...listeners]) listener();
}

/** Starts listening for install offers; called once at start-up. */
export function captureInstallOffer(): void {
  if (capturing) return;
  capturing = true;
  window.addEventListener('beforeinstallprompt', (event) => {
    event.preventDefault();
    setOffer(event as InstallPromptEvent);
  });
  window.addEventListener('appinstalled', () => setOffer(null));
}

export function hasInstallOffer(): boolean {
  return offer !== null;
}

export function subscribeInstallOffer(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Shows the browser's install prompt; an offer can be used once, so it is forgotten after. */
export async function promptInstall(): Promise<void> {
  const held = offer;
  if (held === null) return;
  try {
    await held.prompt();
    await held.userChoice;
  } catch (error) {
    console.warn('[pwa] install prompt failed:', error);
  } finally {
    setOffer(null);
  }
}

const INSTALLED_MODES = ['standalone', 'fullscreen', 'window-controls-overlay'];

/** True when the console already runs as an installed application. */
export function runsAsApp(): boolean {
  if (typeof window.matchMedia !== 'function') return false;
  return INSTALLED_MODES.some((mode) => window.matchMedia(`(display-mode: ${mode})`).matches);
}

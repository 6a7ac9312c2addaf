// Listening to events the shell sends, through its event facility.
import { bridgeInvoke } from './bridge';
import { shellCallbacks } from './shellCallbacks';

/** Listens until the returned function is called; a page outside the shell never hears anything. */
export function listenToShell(event: string, handler: (payload: unknown) => void): () => void {
  const invoke = bridgeInvoke();
  const callbacks = shellCallbacks();
  if (invoke === null || callbacks === null) return () => undefined;
  const callbackId = callbacks.register((message) => {
    const payload =
      message !== null && typeof message === 'object' && 'payload' in message
        ? (message as { payload: unknown }).payload
        : message;
    handler(payload);
  });
  let stopped = false;
  const listening = invoke('plugin:event|listen', {
    event,
    target: { kind: 'Any' },
    handler: callbackId,
  }).catch(() => null);
  return () => {
    if (stopped) return;
    stopped = true;
    callbacks.unregister(callbackId);
    void listening.then((eventId) => {
      if (typeof eventId === 'number')
        invoke('plugin:event|unlisten', { event, eventId }).catch(() => undefined);
    });
  };
}

// Runs in the shell's isolated script world, which page scripts can neither see nor patch.
// It takes each call from the page-side shim, adds this frame's own address, its effective
// origin ("null" in a sandboxed frame) and whether it is the top frame, hands it to the shell
// and returns the answer by event.
(() => {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers.orvexBridge;
  if (!handler) return;
  const post = handler.postMessage.bind(handler);
  const { parse, stringify } = JSON;
  const isTop = window === window.top;
  const origin = String(self.origin);

  const reply = (id, body) =>
    document.dispatchEvent(new CustomEvent('orvex-bridge:reply', { detail: stringify({ id, ...body }) }));

  document.addEventListener('orvex-bridge:request', (event) => {
    if (typeof event.detail !== 'string') return;
    let request;
    try {
      request = parse(event.detail);
    } catch {
      return;
    }
    if (!request || typeof request.id !== 'number') return;
    event.preventDefault();
    const message = stringify({ cmd: request.cmd, args: request.args, url: location.href, origin, top: isTop });
    let answer;
    try {
      answer = post(message);
    } catch (error) {
      reply(request.id, { ok: false, error: String((error && error.message) || error) });
      return;
    }
    answer.then(
      (text) => {
        let body;
        try {
          body = parse(text);
        } catch {
          body = { ok: false, error: 'malformed answer from the shell' };
        }
        reply(request.id, body);
      },
      (error) => reply(request.id, { ok: false, error: String((error && error.message) || error) }),
    );
  });
})();

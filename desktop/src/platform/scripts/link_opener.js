// Links that open a new window (target "_blank", or clicked with Ctrl or Shift) and lead to
// another origin go to the system's handler instead of a second web view.
(() => {
  'use strict';
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = event.composedPath().find((node) => node instanceof Element && node.nodeName === 'A');
    if (!anchor || !anchor.href) return;
    if (!(anchor.target === '_blank' || event.ctrlKey || event.shiftKey)) return;
    let url;
    try {
      url = new URL(anchor.href, window.location.href);
    } catch {
      return;
    }
    if (url.origin === window.location.origin) return;
    if (!['http:', 'https:', 'mailto:', 'tel:'].includes(url.protocol)) return;
    event.preventDefault();
    window.__DESKTOP_INTERNALS__.invoke('plugin:opener|open_url', { url: url.href }).catch(() => {});
  });
})();

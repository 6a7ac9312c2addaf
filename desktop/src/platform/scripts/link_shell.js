// Links with target "_blank" to web, mail or phone addresses open with the system's default
// program.
(() => {
  'use strict';
  document.addEventListener('DOMContentLoaded', () => {
    if (!document.body) return;
    document.body.addEventListener('click', (event) => {
      if (event.defaultPrevented) return;
      const anchor = event.target instanceof Element ? event.target.closest('a') : null;
      if (!anchor || anchor.target !== '_blank') return;
      const href = anchor.href;
      if (!['http://', 'https://', 'mailto:', 'tel:'].some((prefix) => href.startsWith(prefix))) return;
      event.preventDefault();
      window.__DESKTOP_INTERNALS__.invoke('plugin:shell|open', { path: href }).catch(() => {});
    });
  });
})();

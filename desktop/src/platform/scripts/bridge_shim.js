// The page side of the command bridge: window.__DESKTOP_INTERNALS__.invoke(command, args)
// gives a promise of the command's JSON answer. Arguments travel as JSON text; the relay in
// the shell's isolated world stamps each call with this frame's address and answers by event.
(() => {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, '__DESKTOP_INTERNALS__')) return;
  const REQUEST = 'orvex-bridge:request';
  const REPLY = 'orvex-bridge:reply';
  const EVENT = 'orvex-bridge:event';
  const pending = new Map();
  const callbacks = new Map();
  let nextId = 1;

  const parse = (text) => {
    try {
      return typeof text === 'string' ? JSON.parse(text) : null;
    } catch {
      return null;
    }
  };

  document.addEventListener(REPLY, (event) => {
    const reply = parse(event.detail);
    const call = reply && pending.get(reply.id);
    if (!call) return;
    pending.delete(reply.id);
    if (reply.ok) call.resolve(reply.value);
    else call.reject(typeof reply.error === 'string' ? reply.error : 'desktop bridge call failed');
  });

  document.addEventListener(EVENT, (event) => {
    const message = parse(event.detail);
    const callback = message && callbacks.get(message.handler);
    if (callback) callback(message.event);
  });

  function invoke(command, args = {}) {
    return new Promise((resolve, reject) => {
      if (typeof command !== 'string') return reject('invoke: the command name must be a string');
      const id = nextId++;
      let detail;
      try {
        detail = JSON.stringify({ id, cmd: command, args });
      } catch (error) {
        return reject(`invoke ${command}: the arguments are not JSON (${error && error.message})`);
      }
      if (typeof detail !== 'string') return reject(`invoke ${command}: the arguments are not JSON`);
      pending.set(id, { resolve, reject });
      // The relay cancels the event when it takes the call over; otherwise nobody will answer.
      if (document.dispatchEvent(new CustomEvent(REQUEST, { detail, cancelable: true }))) {
        pending.delete(id);
        reject('the desktop bridge is not available in this frame');
      }
    });
  }

  function transformCallback(callback, once = false) {
    const id = nextId++;
    callbacks.set(id, (payload) => {
      if (once) callbacks.delete(id);
      callback(payload);
    });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  Object.defineProperty(window, '__DESKTOP_INTERNALS__', {
    value: Object.freeze({ invoke, transformCallback, unregisterCallback }),
    configurable: false,
    enumerable: false,
    writable: false,
  });
})();

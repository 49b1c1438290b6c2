// The page's messaging object `shell`, injected into every page of the window before the
// page's own scripts run. Messages travel over the Qt web channel as one JSON string each, so
// that a message without "payload" stays apart from one whose payload is null.
(() => {
  'use strict';
  if (window.shell !== undefined) return;

  let bridge = null;      // the program's side, once the channel is up
  let handler = null;     // the page's one handler; only the first registration counts
  let nextId = 1;
  const callbacks = new Map();  // request id -> reply callback
  const outbox = [];            // requests made before the channel was up

  const post = (id, text) => {
    if (bridge) bridge.fromPage(id, text);
    else outbox.push([id, text]);
  };

  // A message from the program; `id` is 0 when it asks for no answer.
  const receive = (id, text) => {
    let message;
    try {
      message = JSON.parse(text);
    } catch (error) {
      console.error('shell: undecodable message from the program', error);
      return;
    }
    Promise.resolve()
      .then(() => handler(message))
      .then((answer) => {
        if (id !== 0 && answer !== undefined && answer !== null) bridge.answer(id, JSON.stringify(answer));
      })
      .catch((error) => console.error('shell: the page handler failed', error));
  };

  const reply = (id, text) => {
    const callback = callbacks.get(id);
    if (!callback) return;
    callbacks.delete(id);
    callback(JSON.parse(text));
  };

  const shell = Object.freeze({
    onMessage(fn) {
      if (handler !== null || typeof fn !== 'function') return;
      handler = fn;
      if (bridge) bridge.handlerRegistered();
    },
    sendMessage(message, replyCallback) {
      const text = JSON.stringify(message);
      let id = 0;
      if (typeof replyCallback === 'function') {
        id = nextId++;
        callbacks.set(id, replyCallback);
      }
      post(id, text);
    },
  });
  Object.defineProperty(window, 'shell', { value: shell, writable: false, configurable: false });

  new QWebChannel(qt.webChannelTransport, (channel) => {
    bridge = channel.objects.sorvaniBridge;
    bridge.toPage.connect(receive);
    bridge.replyToPage.connect(reply);
    for (const [id, text] of outbox.splice(0)) bridge.fromPage(id, text);
    if (handler !== null) bridge.handlerRegistered();
    const ready = () => document.dispatchEvent(new Event('shell-ready'));
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', ready, { once: true });
    else ready();
  });
})();

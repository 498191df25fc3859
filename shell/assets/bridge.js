// Script bridge: exposes the desktop program's command channel as window.__ovix.
// The desktop program injects its channel before any page script runs, as either
//   window.__OVIX_CHANNEL__.invoke(cmd, args) -> Promise, or
//   window.webkit.messageHandlers.ovix.postMessage({ cmd, args }) -> Promise (a handler with reply).
// In an ordinary browser neither exists and window.__ovix is null: the shell then runs the web edition.
(function () {
  'use strict';
  var channel = null;
  var injected = window.__OVIX_CHANNEL__;
  if (injected && typeof injected.invoke === 'function') {
    channel = function (cmd, args) { return injected.invoke(cmd, args); };
  } else {
    var handlers = window.webkit && window.webkit.messageHandlers;
    var handler = handlers && handlers.ovix;
    if (handler && typeof handler.postMessage === 'function') {
      channel = function (cmd, args) { return handler.postMessage({ cmd: cmd, args: args }); };
    }
  }
  if (!channel) {
    window.__ovix = null;
    return;
  }
  window.__ovix = {
    invoke: function (cmd, args) {
      return channel(cmd, args === undefined || args === null ? {} : args);
    }
  };
})();

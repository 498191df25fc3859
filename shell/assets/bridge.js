// Script bridge: exposes the desktop program's command channel as window.__ovix.
// The desktop program defines window.__OVIX_CHANNEL__.invoke(cmd, args) -> Promise before any
// page script runs. In an ordinary browser it does not exist and window.__ovix is null: the
// shell then runs the web edition.
(function () {
  'use strict';
  var injected = window.__OVIX_CHANNEL__;
  if (!injected || typeof injected.invoke !== 'function') {
    window.__ovix = null;
    return;
  }
  window.__ovix = {
    invoke: function (cmd, args) {
      return injected.invoke(cmd, args === undefined || args === null ? {} : args);
    }
  };
})();

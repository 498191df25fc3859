// The edition the shell runs in, decided once: the desktop program's command channel
// (window.__ovix) or, without it, the engine module in the page.
export function createHost(win) {
  const desktop = win.__ovix !== null && win.__ovix !== undefined;

  // Through a promise, so that a channel that throws at once fails like one that rejects.
  function invoke(cmd, args) {
    return Promise.resolve().then(() => win.__ovix.invoke(cmd, args));
  }

  function invokeQuietly(cmd, args) {
    invoke(cmd, args).catch(() => {});
  }

  return { desktop, invoke, invokeQuietly };
}

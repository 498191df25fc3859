// F11: the shell's document full screen. In an ordinary browser that is the document; the
// desktop's web view, asked for full screen, makes its whole window full screen.
// deps: toast(text, isError).
export function createFullScreen(deps) {
  function current() {
    return document.fullscreenElement || document.webkitFullscreenElement || null;
  }

  function toggle() {
    const root = document.documentElement;
    try {
      const asked = current()
        ? (document.exitFullscreen || document.webkitExitFullscreen).call(document)
        : (root.requestFullscreen || root.webkitRequestFullscreen).call(root);
      if (asked && asked.catch) asked.catch(() => deps.toast('无法切换全屏', true));
    } catch (_) {
      deps.toast('无法切换全屏', true);
    }
  }

  return { toggle, isOn: () => !!current() };
}

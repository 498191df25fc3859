// The maximise button of the desktop edition shows "restore" while the window is maximised. The
// state is asked of the desktop program at start, after the button is used and after a resize.
// deps: host, btnMax.
const MAXIMIZE_ICON = '<svg viewBox="0 0 12 12"><rect x="2" y="2" width="8" height="8" rx="1.5"/></svg>';
const RESTORE_ICON = '<svg viewBox="0 0 12 12"><rect x="2" y="4" width="6" height="6" rx="1.2"/><path d="M4.5 4V3.2c0-.66.54-1.2 1.2-1.2h3.1c.66 0 1.2.54 1.2 1.2v3.1c0 .66-.54 1.2-1.2 1.2H8"/></svg>';

export function createWindowState(deps) {
  const { host, btnMax } = deps;
  let maximized = false;
  let timer = 0;

  function show(on) {
    maximized = on;
    btnMax.classList.toggle('restore', on);
    btnMax.title = on ? '还原' : '最大化';
    btnMax.setAttribute('aria-label', btnMax.title);
    btnMax.innerHTML = on ? RESTORE_ICON : MAXIMIZE_ICON;
  }

  async function refresh() {
    try {
      const v = await host.invoke('ovixSR_window_is_maximized');
      const on = v === true || v === 'true';
      if (on !== maximized) show(on);
    } catch (_) { /* an older host: the icon stays as it is */ }
  }

  function bind() {
    if (!host.desktop) return;
    btnMax.addEventListener('click', () => setTimeout(refresh, 0));
    window.addEventListener('resize', () => {
      clearTimeout(timer);
      timer = setTimeout(refresh, 80);
    });
    refresh();
  }

  return { bind, isMaximized: () => maximized };
}

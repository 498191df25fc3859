// The window chrome around the page: title bar with the window buttons and version, the
// configured links and placeholder, and the menu panel.
// deps: el, config, host, navigate(url), openModal(id), checkUpdate(), openExternal(url), openFile(), print().
export function createChrome(deps) {
  const { el, config, host } = deps;

  function applyConfig() {
    el.tbBack.href = config.portalUrl;
    el.forum.href = config.forumUrl;
    el.addr.placeholder = '输入网址或搜索词，回车前往（支持 ' + config.siteDomain + ' 及基础静态网页）';
  }

  function bindTitleBar() {
    if (host.desktop) {
      const call = (cmd) => () => host.invokeQuietly(cmd);
      el.btnMin.addEventListener('click', call('ovixSR_window_minimize'));
      el.btnMax.addEventListener('click', call('ovixSR_window_toggle_maximize'));
      el.btnClose.addEventListener('click', call('ovixSR_window_close'));
      el.tbBack.addEventListener('click', (e) => {
        e.preventDefault();
        host.invokeQuietly('ovixSR_open_external', { url: el.tbBack.href });
      });
    } else {
      el.tbWin.hidden = true;
    }
  }

  async function readVersion() {
    if (!host.desktop) return;
    try {
      const v = await host.invoke('ovixSR_app_version');
      if (typeof v === 'string' && v) {
        el.tbVer.textContent = v;
        el.abVer.textContent = v;
      }
    } catch (_) { /* keep the built-in version */ }
  }

  function hideMenu() {
    el.menu.hidden = true;
  }

  function menuOpen() {
    return !el.menu.hidden;
  }

  function menuAction(act) {
    hideMenu();
    switch (act) {
      case 'start': deps.navigate('about:start'); break;
      case 'history': deps.openModal('modal-history'); break;
      case 'favorites': deps.openModal('modal-favorites'); break;
      case 'downloads': deps.openModal('modal-downloads'); break;
      case 'settings': deps.openModal('modal-settings'); break;
      case 'about': deps.openModal('modal-about'); break;
      case 'update': deps.checkUpdate(); break;
      case 'toolbox': deps.openExternal(config.portalUrl); break;
      case 'open-file': deps.openFile(); break;
      case 'print': deps.print(); break;
    }
  }

  function bindMenu() {
    el.btnMenu.addEventListener('click', (e) => {
      e.stopPropagation();
      el.menu.hidden = !el.menu.hidden;
    });
    document.addEventListener('click', (e) => {
      if (el.menu.hidden) return;
      if (el.menu.contains(e.target) || el.btnMenu.contains(e.target)) return;
      hideMenu();
    });
    el.menu.addEventListener('click', (e) => {
      const item = e.target.closest('.menu-item');
      if (item) menuAction(item.dataset.act);
    });
  }

  return { applyConfig, bindTitleBar, readVersion, hideMenu, menuOpen, bindMenu };
}

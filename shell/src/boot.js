// Boot: the parts are made and wired here, then the shell starts in a fixed order.
async function boot() {
  const el = shellElements();
  const notices = createNotices(el.status, el.toast);
  window.addEventListener('error', (e) => {
    notices.setStatus('页面异常：' + ((e && e.error && e.error.message) || (e && e.message) || '未知错误'));
  });
  window.addEventListener('unhandledrejection', (e) => {
    const r = e.reason;
    notices.setStatus('页面异常：' + (r && r.message ? r.message : String(r)));
  });

  // Parts that call each other both ways reach the later one through `tabs`, set below.
  let tabs = null;
  const config = loadConfig();
  const host = createHost(window);
  const store = createStore({
    host,
    notice: (text) => { notices.setStatus(text); notices.toast(text, true); }
  });
  const loader = createLoader({
    config, host, store, toast: notices.toast,
    isDark: () => document.body.classList.contains('dark'),
    openTab: () => tabs.newTab(),
    pageWidth: () => Math.max(200, el.pagebox.clientWidth)
  });
  const dialogs = createDialogs({
    store, toast: notices.toast, mask: el.mask, btnStar: el.btnStar,
    activeTab: () => tabs.activeTab(),
    navigate: (url) => tabs.navigate(url),
    repaintActive: () => tabs.repaintActive()
  });
  const update = createUpdateCheck({ config, openModal: dialogs.openModal, openExternal: loader.openExternal });
  let pageText = null;
  let positions = null;
  let linkActions = null;
  const painter = createPainter({
    pagebox: el.pagebox, viewclip: el.viewclip, view: el.view,
    resolveRef: (ref) => tabs.resolveRef(ref),
    pageWidth: (pic) => pageText.pageWidth(pic),
    startScroll: (entry, pic) => positions.startScroll(entry, pic),
    leaving: (entry) => positions.leaving(entry),
    marksOf: (i) => pageText.marksOf(i),
    imageNeedsProxy: loader.imageNeedsProxy,
    proxiedImage: loader.proxiedImage
  });
  pageText = createPageText({ painter, viewclip: el.viewclip });
  const hitLayer = createHitLayer({
    layer: el.hitlayer, pagebox: el.pagebox,
    follow: (href, e) => linkActions.follow(href, e)
  });
  const zoom = createPageZoom({
    badge: el.zoomBadge,
    activeUrl: () => { const t = tabs.activeTab(); return t ? t.url : ''; },
    repaint: () => tabs.repaintActive()
  });
  const renderer = createRenderer({
    host, store, painter, hitLayer, zoom, setStatus: notices.setStatus, pagebox: el.pagebox, view: el.view,
    isOpen: (tab) => tabs.isOpen(tab),
    narrowed: () => setTimeout(() => tabs.repaintActive(), 0)
  });
  tabs = createTabs({
    el, store, loader, dialogs, checkUpdate: update.checkUpdate, renderToCanvas: renderer.renderToCanvas,
    cancelRender: renderer.cancel, setStatus: notices.setStatus
  });
  tabs.onClose((tab) => renderer.closed(tab));
  const chrome = createChrome({
    el, config, host, navigate: tabs.navigate, openModal: dialogs.openModal,
    checkUpdate: update.checkUpdate, openExternal: loader.openExternal
  });
  const shortcuts = createShortcuts({ tabs, addr: el.addr, chrome, dialogs, zoom });
  positions = createPositions({
    pagebox: el.pagebox, addr: el.addr, painter, pageText, anyModalOpen: dialogs.anyOpen
  });
  const selection = createSelection({ pagebox: el.pagebox, painter, pageText, toast: notices.toast });
  const find = createFind({
    bar: el.findbar, input: el.findInput, count: el.findCount, prev: el.findPrev, next: el.findNext,
    close: el.findClose, pagebox: el.pagebox, painter, pageText
  });
  linkActions = createLinkActions({ layer: el.hitlayer, pagebox: el.pagebox, painter, tabs, setHover: notices.setHover });
  const contextMenu = createContextMenu({
    pagebox: el.pagebox, hits: hitLayer, pageText, selection, tabs, resolveRef: tabs.resolveRef,
    openInNewTab: linkActions.openInNewTab, openImage: linkActions.openImage,
    viewSource: linkActions.viewSource, toast: notices.toast
  });
  const session = createSession({ tabs, store });
  const windowState = createWindowState({ host, btnMax: el.btnMax });

  await store.load();
  zoom.load();
  chrome.applyConfig();
  chrome.bindTitleBar();
  await chrome.readVersion();
  dialogs.applyTheme();
  dialogs.bind();
  tabs.bind();
  chrome.bindMenu();
  hitLayer.bind();
  painter.bind();
  zoom.bind();
  shortcuts.bind();
  positions.bind();
  contextMenu.bind(); // before the find bar, so that Escape closes the menu first
  selection.bind();
  find.bind();
  linkActions.bind();
  session.bind();
  windowState.bind();

  try {
    await renderer.init();
  } catch (e) {
    notices.setStatus('内核加载失败：' + strings.errorText(e));
    return;
  }
  session.start();
}

boot();

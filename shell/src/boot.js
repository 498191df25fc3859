import { createBookmarkFiles } from './bookmark_files.js';
import { createChrome } from './chrome.js';
import { createCaret } from './caret.js';
import { createClearData } from './clear_data.js';
import { loadConfig } from './config.js';
import { createFaces } from './faces.js';
import { createContextMenu } from './context_menu.js';
import { createDialogs } from './dialogs.js';
import { createDownloads } from './downloads.js';
import { shellElements } from './elements.js';
import { failures } from './failures.js';
import { createFind } from './find.js';
import { createFormActions } from './form_actions.js';
import { createFormOverlay } from './form_overlay.js';
import { createFullScreen } from './full_screen.js';
import { createHitLayer } from './hits.js';
import { createHost } from './host.js';
import { createImageReflow } from './image_reflow.js';
import { createLinkActions } from './link_actions.js';
import { createLoader } from './loader.js';
import { createLocalFiles } from './local_files.js';
import { createNotices } from './notices.js';
import { createPageFocus } from './page_focus.js';
import { createPageText } from './page_text.js';
import { createPainter } from './painter.js';
import { createPrintView } from './print_view.js';
import { createPositions } from './positions.js';
import { createRenderer } from './render.js';
import { createResendDialog } from './resend_dialog.js';
import { createSelection, relayPrimarySelection } from './selection.js';
import { createSession } from './session.js';
import { createShortcuts } from './shortcuts.js';
import { createStore } from './store.js';
import { strings } from './strings.js';
import { createTabSwitch } from './tab_switch.js';
import { createTabs } from './tabs.js';
import { createUpdateCheck } from './update.js';
import { createWindowState } from './window_state.js';
import { createPageZoom } from './zoom.js';

// Start-up steps as performance marks ("ovix-…"), which the desktop bench reads.
function mark(step) {
  if (typeof performance !== 'undefined' && performance.mark) performance.mark('ovix-' + step);
}

// Boot: the parts are made and wired here, then the shell starts in a fixed order.
async function boot() {
  mark('boot');
  document.addEventListener('ovix-painted', () => {
    mark('start-painted');
    requestAnimationFrame(() => setTimeout(() => mark('start-frame'), 0));
  }, { once: true });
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
    pageWidth: () => Math.max(200, el.pagebox.clientWidth),
    download: (url, opts) => downloads.start(url, opts)
  });
  const dialogs = createDialogs({
    store, toast: notices.toast, mask: el.mask, btnStar: el.btnStar,
    activeTab: () => tabs.activeTab(),
    navigate: (url) => tabs.navigate(url),
    repaintActive: () => tabs.repaintActive()
  });
  const downloads = createDownloads({
    host, loader, toast: notices.toast, openModal: dialogs.openModal, list: document.getElementById('downloads-body'),
    activeEntry: () => { const t = tabs.activeTab(); return t ? t.entries[t.ei] || null : null; }
  });
  const update = createUpdateCheck({ config, openModal: dialogs.openModal, openExternal: loader.openExternal, proxyFetch: loader.proxyFetch });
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
  const faces = createFaces(document);
  pageText = createPageText({ painter, viewclip: el.viewclip, measuringContext: faces.measuringContext });
  const hitLayer = createHitLayer({
    layer: el.hitlayer, pagebox: el.pagebox,
    follow: (href, e) => linkActions.follow(href, e),
    resolveRef: (ref) => tabs.resolveRef(ref),
    readyModel: pageText.readyModel, onModelReady: pageText.onModelReady,
    pageWidth: (pic) => pageText.pageWidth(pic)
  });
  let formActions = null;
  const formOverlay = createFormOverlay({
    layer: el.formlayer,
    submit: (ev) => formActions.submit(ev),
    anyModalOpen: () => dialogs.anyOpen(),
    say: (text) => notices.setStatus(text),
    pageWidth: (pic) => pageText.pageWidth(pic)
  });
  pageText.onWidth((pic, w) => {
    painter.widthChanged(pic, w);
    hitLayer.widthChanged(pic, w);
    formOverlay.widthChanged(pic, w);
  });
  const pageFocus = createPageFocus({ hits: hitLayer, forms: formOverlay });
  const resendDialog = createResendDialog({ openModal: dialogs.openModal, closeModals: () => dialogs.closeModals() });
  const zoom = createPageZoom({
    badge: el.zoomBadge,
    activeUrl: () => { const t = tabs.activeTab(); return t ? t.url : ''; },
    repaint: () => tabs.repaintActive()
  });
  const tabSwitch = createTabSwitch({ pagebox: el.pagebox });
  const renderer = createRenderer({
    host, store, painter, hitLayer, formOverlay, zoom, tabSwitch, setStatus: notices.setStatus, pagebox: el.pagebox, view: el.view,
    isOpen: (tab) => tabs.isOpen(tab),
    narrowed: () => tabs.repaintActive(),
    // A fetched page's history entry takes the page's title once the engine has read it.
    laidOut: (entry, title) => {
      if ((entry.fetched || entry.post) && !entry.secret) store.setHistoryTitle(entry.url, strings.laidOutTitle(title));
    },
    renderLimitMs: (Number(config.renderLimit) > 0 ? Number(config.renderLimit) : 20) * 1000,
    wholePixelAdvances: faces.wholePixelAdvances
  });
  const localFiles = createLocalFiles({
    host, toast: notices.toast,
    show: (url, html, name) => tabs.showLocal(url, html, name)
  });
  tabs = createTabs({
    el, store, loader, dialogs, checkUpdate: update.checkUpdate, renderToCanvas: renderer.renderToCanvas,
    layOutStart: renderer.layOutStart,
    confirmResend: resendDialog.ask,
    cancelRender: renderer.cancel, whenQuiet: renderer.whenQuiet, setStatus: notices.setStatus,
    openLocal: (url) => localFiles.open(url)
  });
  // The shown page is laid out again as its images arrive, unless its tab is busy with another.
  const imageReflow = createImageReflow({
    painter, pagebox: el.pagebox, resolveRef: (ref) => tabs.resolveRef(ref),
    relayout: (entry) => {
      const tab = tabs.activeTab();
      if (!tab || tabs.busy(tab) || tab.entries[tab.ei] !== entry) return null;
      const html = loader.entryHtml(entry);
      return html === null ? null : renderer.renderToCanvas(tab, html, entry, { anchored: true });
    }
  });
  // For tests: no render running, waiting or due (images' layouts too), and no tab loading.
  window.__ovixRendersIdle = () => renderer.idle() && !imageReflow.pending() && !tabs.list().some(tabs.busy);
  tabs.onClose((tab) => renderer.closed(tab));
  // A closed tab's picture goes with it, and so does one whose tab moved to another entry.
  tabs.onClose((tab) => tabSwitch.closed(tab));
  tabs.onChange(() => tabSwitch.prune(tabs.list()));
  formActions = createFormActions({ tabs, setStatus: notices.setStatus });
  const printView = createPrintView({
    host, container: document.getElementById('print-view'), renderer,
    activeTab: () => tabs.activeTab(), entryHtml: loader.entryHtml,
    resolveRef: (ref) => tabs.resolveRef(ref),
    imageNeedsProxy: loader.imageNeedsProxy, proxiedImage: loader.proxiedImage,
    setStatus: notices.setStatus, toast: notices.toast, print: () => window.print(),
    shownPicture: () => { const c = painter.current(); return c ? c.pic : null; }
  });
  window.addEventListener('beforeprint', printView.beforePrint);
  const chrome = createChrome({
    el, config, host, navigate: tabs.navigate, openModal: dialogs.openModal,
    checkUpdate: update.checkUpdate, openExternal: loader.openExternal, openFile: () => localFiles.open(''),
    print: printView.print
  });
  positions = createPositions({
    pagebox: el.pagebox, addr: el.addr, painter, pageText, anyModalOpen: dialogs.anyOpen
  });
  const selection = createSelection({ pagebox: el.pagebox, painter, pageText, toast: notices.toast });
  const caret = createCaret({ pagebox: el.pagebox, pageText, selection, painter, toast: notices.toast });
  if (host.desktop) relayPrimarySelection(selection, host);
  const find = createFind({
    bar: el.findbar, input: el.findInput, count: el.findCount, prev: el.findPrev, next: el.findNext,
    close: el.findClose, pagebox: el.pagebox, painter, pageText
  });
  linkActions = createLinkActions({
    layer: el.hitlayer, pagebox: el.pagebox, painter, tabs, setHover: notices.setHover, toast: notices.toast,
    openExternal: loader.openExternal, download: (url, opts) => downloads.start(url, opts)
  });
  const contextMenu = createContextMenu({
    pagebox: el.pagebox, hits: hitLayer, pageText, selection, tabs, resolveRef: tabs.resolveRef,
    openLink: linkActions.open, openImage: linkActions.openImage,
    viewSource: linkActions.viewSource, download: (url) => downloads.start(url)
  });
  const session = createSession({ tabs, store });
  const clearData = createClearData({
    modal: el.clearModal, button: el.clearGo, toast: notices.toast, closeModals: () => dialogs.closeModals(),
    clearers: {
      history: () => store.clearHistory(), session: () => session.forget(), zoom: () => zoom.forgetAll(),
      pages: () => tabs.forgetCachedPages(), cookies: () => loader.clearProxyCookies()
    }
  });
  const fullScreen = createFullScreen({ toast: notices.toast });
  const shortcuts = createShortcuts({
    tabs, addr: el.addr, chrome, dialogs, zoom, contextMenu, find, selection, session, caret,
    links: { hasFocus: hitLayer.hasFocus, step: pageFocus.step, follow: hitLayer.followFocused, controlFocus: pageFocus.hasFocus },
    pages: {
      viewSource: linkActions.viewSource, fullScreen: fullScreen.toggle, openFile: () => localFiles.open(''),
      savePage: downloads.savePage, print: printView.print, openDownloads: downloads.openPanel
    },
    linux: /Linux/i.test(navigator.platform || navigator.userAgent || '')
  });
  const windowState = createWindowState({ host, btnMax: el.btnMax });
  const bookmarkFiles = createBookmarkFiles({
    host, store, toast: notices.toast,
    importButton: document.getElementById('bookmarks-import'),
    exportButton: document.getElementById('bookmarks-export'),
    fileInput: document.getElementById('bookmarks-file')
  });

  mark('parts');
  // The engine side and the reading faces get ready while the stored lists are read.
  const engineReady = Promise.all([renderer.init().then(() => mark('renderer')), faces.ready().then(() => mark('faces'))]);
  engineReady.catch(() => null); // reported below, once awaited
  await store.load();
  mark('lists');
  zoom.load();
  chrome.applyConfig();
  chrome.bindTitleBar();
  await chrome.readVersion();
  dialogs.applyTheme();
  dialogs.bind();
  clearData.bind();
  tabs.bind();
  chrome.bindMenu();
  hitLayer.bind();
  formOverlay.bind();
  resendDialog.bind();
  painter.bind();
  imageReflow.bind();
  zoom.bind();
  shortcuts.bind();
  positions.bind();
  contextMenu.bind();
  selection.bind();
  caret.bind();
  find.bind();
  linkActions.bind();
  session.bind();
  windowState.bind();
  localFiles.bind();
  bookmarkFiles.bind();
  downloads.show();
  mark('bound');

  try {
    await engineReady;
  } catch (e) {
    notices.setStatus('内核加载失败：' + failures.describeRequest(e));
    return;
  }
  session.start();
  mark('session');
  faces.warm();
}

boot();

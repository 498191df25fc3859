import { addresses } from './addresses.js';
import { budget } from './budget.js';
import { APP_NAME } from './config.js';
import { content } from './content.js';
import { failures } from './failures.js';
import { fragments } from './fragments.js';
import { strings } from './strings.js';
import { createTabStrip } from './tab_strip.js';

// Tabs and their entries, the tab strip, and navigation: every address the user reaches goes
// through navigate(), which turns it into an entry of the active tab (or opens a panel, or runs
// an action). Entries keep their HTML within a budget shared by all tabs, so back and forward
// mostly repaint without fetching; an entry whose HTML was given up is fetched again.
//
// A tab is busy (tab.nav) from the start of a navigation until its page is painted: first
// loading (the fetch, which can be stopped), then rendering (which can be stopped too, putting
// back the entries as they were, so the previous page stays).
// deps: el (tabs, addr, btnBack, btnForward, btnNewTab, btnReload, btnHome, btnGo), store,
// loader, dialogs (openModal, updateStarState), confirmResend() (a promise of the user's yes or no
// to sending a form again), checkUpdate(), renderToCanvas(tab, html, entry)
// (a promise settled once painted or dropped), layOutStart(tab, url, text, coming) (lays out the
// start of a page still arriving and shows it as coming.entry while coming.wanted(); true once it
// wants no more), cancelRender() (true when the start of the
// page it stopped was already shown), whenQuiet(fn, ms) (the renderer's
// quiet timer for repaints), setStatus(text), openLocal(url) (asks the user for the local file of a
// typed file: address).
// Entries may carry: scroll (where the page was left, kept by the page box), stay (where a
// same-document jump without a target stays), failed (an error page), generated (a page made by
// the shell under another address, which reload repaints instead of fetching), made (how a
// built-in page was made, to make it again after a theme change), fetched (a web page whose HTML
// may be given up and fetched again), raw (a fetched page's bytes and type as received, for saving;
// given up with the HTML), post (the answer to a form's POST: { url, body, contentType } to send it
// again after asking, or { url } alone when a password was in it; its HTML is never given up),
// secret (its address carries a password a form sent: kept out of the history list and the
// session record), formState (what the user typed into its controls).
const UNTITLED = strings.titleFromHtml(''); // what the strip calls a page without a title

export function createTabs(deps) {
  const { el, store, loader, dialogs } = deps;
  const strip = createTabStrip(el.tabs);
  let tabs = [];
  let activeId = 0;
  let tabSeq = 0;
  let navSeq = 0;
  let addrTyped = false; // the user edited the address since the shell last wrote it
  const changeListeners = [];
  const closeListeners = [];

  // The window's title (the desktop shows it on the window): the page's, then the program's name;
  // the name alone for a page without a title.
  function showWindowTitle(title) {
    document.title = title && title !== UNTITLED ? title + ' - ' + APP_NAME : APP_NAME;
  }

  // Writes the address input, unless the user is typing there and this is not their own doing.
  function showAddress(text, force) {
    if (!force && addrTyped) return;
    el.addr.value = text;
    addrTyped = false;
  }

  function busy(tab) {
    return !!(tab && tab.nav);
  }

  // The reload button stops the active tab while it is busy.
  function updateStop() {
    const stopping = busy(activeTab());
    el.btnReload.classList.toggle('stop', stopping);
    el.btnReload.title = stopping ? '停止' : '刷新';
    el.btnReload.setAttribute('aria-label', el.btnReload.title);
  }

  function beginNav(tab) {
    if (tab.nav) tab.nav.abort.abort(); // superseded: the older load ends without an entry
    // The start of the page it was loading was shown: the tab's own page comes back (unless its
    // HTML was given up: then the new page replaces the start).
    const own = tab.entries[tab.ei];
    if (tab.nav && tab.nav.phase === 'load' && tab.nav.startShown && tab.id === activeId && deps.cancelRender() &&
      own && loader.entryHtml(own) !== null) {
      tab.nav = null;
      applyEntry(tab, true);
    }
    tab.nav = { seq: ++navSeq, abort: new AbortController(), phase: 'load', undo: null };
    updateStop();
    return tab.nav;
  }

  function endNav(tab, nav) {
    if (tab.nav !== nav) return;
    tab.nav = null;
    updateStop();
  }

  // Status line while a load takes longer than a moment: connecting, then bytes received.
  function watchLoad(tab, nav) {
    let last = null;
    let shown = false;
    const show = () => {
      if (!last || tab.nav !== nav || tab.id !== activeId) return;
      deps.setStatus(last.phase === 'connect'
        ? '正在连接 ' + last.host + '…'
        : '正在接收 ' + last.host + '… ' + content.byteSize(last.bytes));
    };
    const timer = setTimeout(() => { shown = true; show(); }, 300);
    return {
      report(p) { last = p; if (shown) show(); },
      end() {
        clearTimeout(timer);
        if (shown && tab.nav === nav && tab.id === activeId) deps.setStatus('正在排版…');
      }
    };
  }

  // Stops the active tab's load or the render of its new page; the previous page stays.
  function stop() {
    const tab = activeTab();
    if (!tab || !tab.nav) return;
    const nav = tab.nav;
    tab.nav = null;
    nav.abort.abort();
    let startShown = false;
    if (nav.phase === 'load' && nav.startShown) startShown = deps.cancelRender();
    if (nav.phase === 'render') {
      startShown = deps.cancelRender();
      if (nav.undo) {
        tab.entries = nav.undo.entries;
        tab.ei = nav.undo.ei;
        tab.url = nav.undo.url;
        tab.title = nav.undo.title;
        const entry = tab.entries[tab.ei];
        showWindowTitle(entry ? entry.title : tab.title);
      }
    }
    // The start of the stopped page was painted already: the previous page comes back.
    if (startShown && tab.entries[tab.ei]) applyEntry(tab, true);
    tab.loading = false;
    showAddress(tab.url, true);
    updateNavButtons(tab);
    dialogs.updateStarState();
    renderTabs();
    updateStop();
    deps.setStatus('已停止');
  }

  let closedTabs = () => []; // the closed tabs kept for reopening, which share the budget

  // Gives up the HTML of entries beyond the shared budget.
  function trimHistory() {
    for (const e of budget.entriesToDrop(tabs, budget.HISTORY_BUDGET, closedTabs())) {
      e.html = null;
      e.raw = null;
    }
  }

  // "Cached pages" of clearing browsing data: the kept HTML of every page that can be fetched
  // again, except what the open tabs show; back and forward fetch those pages anew.
  function forgetCachedPages() {
    for (const e of budget.entriesToDrop(tabs, 0, closedTabs())) {
      e.html = null;
      e.raw = null;
    }
  }

  function activeTab() {
    return getTab(activeId);
  }

  function getTab(id) {
    for (const t of tabs) if (t.id === id) return t;
    return null;
  }

  function isOpen(tab) {
    return tabs.indexOf(tab) >= 0;
  }

  // Link targets and image sources resolve against the active tab's address.
  function resolveRef(ref) {
    const tab = activeTab();
    return addresses.resolve(ref, tab ? tab.url : undefined);
  }

  // at: position in the strip (the end when absent); background: leave the active tab as it is.
  function freshTab(url, at, background) {
    const tab = { id: ++tabSeq, url: url, title: '新标签页', entries: [], ei: -1, loading: false };
    if (at === undefined || at < 0 || at > tabs.length) tabs.push(tab);
    else tabs.splice(at, 0, tab);
    renderTabs();
    if (!background) setActive(tab.id);
    return tab;
  }

  // opts: background (open behind the active tab), title (shown until the page arrives), lazy
  // (a background tab loads `url` only when it is first shown), nav (navigate's options).
  function newTab(url, opts) {
    const o = opts || {};
    const tab = freshTab('about:blank', undefined, o.background);
    if (o.title) { tab.title = o.title; renderTabs(); }
    if (url && o.lazy && o.background) {
      tab.url = url;
      tab.pending = url;
      changed();
    } else if (url) navigate(url, Object.assign({}, o.nav, { tab: tab }));
    else navigate(store.setting('start') === 'ntp' ? 'about:start' : 'about:blank', { tab: tab });
    return tab;
  }

  // A tab holding one page the shell made (source view, an image) under `url`.
  function openPage(url, title, html, opts) {
    const tab = freshTab(url, undefined, opts && opts.background);
    pushEntry(tab, url, title, html);
    tab.entries[tab.ei].generated = true;
    renderTabs();
    applyEntry(tab, false);
    return tab;
  }

  // A closed tab back at its place with its entries: { entries, ei, index }.
  function restoreTab(rec) {
    const tab = freshTab(rec.entries[rec.ei].url, rec.index, true);
    tab.entries = rec.entries;
    tab.ei = rec.ei;
    tab.title = rec.entries[rec.ei].title;
    renderTabs();
    setActive(tab.id);
    return tab;
  }

  function closeTab(id) {
    const idx = tabs.findIndex((t) => t.id === id);
    if (idx < 0) return;
    const closing = tabs[idx];
    for (const fn of closeListeners) fn(closing, idx);
    if (closing.nav) closing.nav.abort.abort();
    closing.nav = null;
    tabs.splice(idx, 1);
    trimHistory(); // the closed tab may be kept for reopening, within the budget
    if (!tabs.length) {
      freshTab('about:start');
      navigate('about:start');
      return;
    }
    if (id === activeId) setActive(tabs[Math.max(0, idx - 1)].id);
    renderTabs();
  }

  function updateNavButtons(tab) {
    el.btnBack.disabled = !(tab.ei > 0);
    el.btnForward.disabled = !(tab.ei >= 0 && tab.ei < tab.entries.length - 1);
  }

  function setActive(id) {
    const tab = getTab(id);
    activeId = id;
    for (const node of el.tabs.children) {
      node.classList.toggle('active', +node.dataset.id === id);
      node.setAttribute('aria-selected', String(+node.dataset.id === id));
    }
    strip.revealActive();
    if (!tab) return;
    showAddress(tab.url, true);
    updateNavButtons(tab);
    updateStop();
    dialogs.updateStarState();
    if (tab.pending) {
      const url = tab.pending;
      tab.pending = null;
      navigate(url, { tab: tab });
    } else if (!tab.loading) applyEntry(tab, true);
    changed();
  }

  // opts: tab (another tab than the active one), scroll (where the new entry opens), reload (fetch
  // again even when only the fragment would differ), byUser (the user typed the address or clicked a
  // local page's link to it), post ({ body, contentType, keep }: send a form's POST; keep: its data
  // may be kept for sending again), secret (a form put a password into the address).
  async function navigate(url, opts) {
    const o = opts || {};
    const tab = o.tab || activeTab();
    if (!tab || !isOpen(tab)) return;
    const u = loader.normalizeUrl(url);
    const nav = beginNav(tab);
    tab.loading = true;
    renderTabs();
    if (tab.id === activeId) showAddress(u, true);

    const panel = loader.panelFor(u);
    if (panel) {
      tab.loading = false;
      endNav(tab, nav);
      renderTabs();
      if (u === 'about:update') deps.checkUpdate();
      else dialogs.openModal(panel);
      return;
    }
    if (u === 'about:newtab') {
      endNav(tab, nav);
      navigate('about:start', { tab: tab });
      return;
    }
    // A local file opens only when the user asked for it, and only through the file the user then
    // picks; any other way here (a stored address, a page's doing) is refused. Another fragment of
    // the local page shown is a jump within it.
    const shown = tab.entries[tab.ei];
    const sameLocal = !!shown && typeof shown.html === 'string' && fragments.sameDocument(shown.url, u);
    if (addresses.isFileAddress(u) && !sameLocal) {
      tab.loading = false;
      endNav(tab, nav);
      renderTabs();
      if (tab.id === activeId) showAddress(tab.url, true);
      if (o.byUser) deps.openLocal(u);
      else deps.setStatus('已拦截：本地文件只能从地址栏或“打开文件”打开');
      return;
    }
    if (u.startsWith('action:')) {
      tab.loading = false;
      endNav(tab, nav);
      renderTabs();
      // The action leaves the page as it was, and its address with it.
      if (tab.id === activeId) showAddress(tab.url, true);
      loader.handleAction(u);
      return;
    }

    // Another fragment of the page already shown: no fetch, a new entry of the same page.
    const here = tab.entries[tab.ei];
    if (!o.reload && !o.post && here && typeof here.html === 'string' && fragments.sameDocument(here.url, u)) {
      const undo = snapshot(tab);
      pushEntry(tab, u, here.title, here.html, here.made, here.fetched);
      tab.entries[tab.ei].stay = here.scroll;
      if (here.raw) tab.entries[tab.ei].raw = here.raw;
      tab.loading = false;
      renderTabs();
      await paintNav(tab, nav, undo);
      return;
    }

    let html = o.post ? null : loader.builtinHtml(u);
    const made = o.post ? null : loader.builtinMade(u);
    let fetched = false;
    let raw = null; // the page's bytes as received, for saving
    let landed = u; // where a POST's redirects ended
    const coming = {}; // the new entry, shown from its start while the page arrives
    if (html === null) {
      const watch = watchLoad(tab, nav);
      try {
        html = await loader.fetchPage(u, {
          signal: nav.abort.signal, progress: watch.report, received: (bytes, type) => { raw = { bytes, type }; },
          post: o.post, landed: (at) => { landed = at; },
          // A long page's start is laid out and shown while the rest arrives, when it opens at its top.
          early: o.post || o.scroll || !deps.layOutStart ? null : (text) => tab.nav !== nav || tab.id !== activeId ||
            deps.layOutStart(tab, landed, text, {
              entry: coming,
              wanted: () => tab.nav === nav && nav.phase === 'load' && tab.id === activeId,
              shown: () => { nav.startShown = true; }
            })
        });
        fetched = !o.post;
      } catch (e) {
        watch.end();
        if (tab.nav !== nav) return; // stopped or superseded: nothing of it stays
        const title = (e && e.pageTitle) || '无法打开页面';
        tab.loading = false;
        const undo = snapshot(tab);
        const heading = (e && e.pageTitle) || '无法打开此页面';
        const msg = failures.describeRequest(e, addresses.hostOf(u));
        const offer = !!(e && e.downloadable);
        pushEntry(tab, u, title, loader.errorHtml(heading, msg, u, offer), loader.errorMade(heading, msg, u, offer));
        tab.entries[tab.ei].failed = true;
        renderTabs(); // after the push, so that the strip shows the error entry's title
        await paintNav(tab, nav, undo);
        return;
      }
      watch.end();
      if (tab.nav !== nav) return;
      if (!o.secret) store.recordHistory(landed, '');
    }
    const undo = snapshot(tab);
    pushEntry(tab, landed, loader.titleFromHtml(html), html, made, fetched, coming);
    if (raw) tab.entries[tab.ei].raw = raw;
    if (o.post) tab.entries[tab.ei].post = o.post.keep ? { url: u, body: o.post.body, contentType: o.post.contentType, keep: true } : { url: u };
    if (o.secret) tab.entries[tab.ei].secret = true;
    if (o.scroll) tab.entries[tab.ei].scroll = o.scroll;
    tab.loading = false;
    renderTabs();
    await paintNav(tab, nav, undo);
  }

  // A local file the user picked, shown in the active tab as a page the shell holds (reload
  // repaints it; nothing fetches it again).
  async function showLocal(url, html, name) {
    const tab = activeTab();
    if (!tab) return;
    const nav = beginNav(tab);
    const undo = snapshot(tab);
    const title = loader.titleFromHtml(html);
    pushEntry(tab, url, title === UNTITLED && name ? name : title, html);
    tab.entries[tab.ei].generated = true;
    tab.loading = false;
    renderTabs();
    await paintNav(tab, nav, undo);
  }

  function snapshot(tab) {
    return { entries: tab.entries.slice(), ei: tab.ei, url: tab.url, title: tab.title };
  }

  // The render of a navigation's new entry; stopping it puts `undo` back.
  async function paintNav(tab, nav, undo) {
    nav.phase = 'render';
    nav.undo = undo;
    try {
      await applyEntry(tab, false);
    } finally {
      endNav(tab, nav);
    }
  }

  // made: how a generated page was made (the loader makes it again after a theme change);
  // fetched: a web page, whose HTML the history budget may give up; into: the object to make the
  // entry of (one whose start is shown already).
  function pushEntry(tab, url, title, html, made, fetched, into) {
    tab.entries.length = tab.ei + 1;
    const entry = Object.assign(into || {}, { url: url, title: title, html: html, fetched: fetched === true });
    if (made) entry.made = made;
    tab.entries.push(entry);
    tab.ei = tab.entries.length - 1;
    tab.url = url;
    tab.title = title;
    trimHistory();
    if (tab.id !== activeId) return; // a background tab shows its page when activated
    showAddress(url, false);
    updateNavButtons(tab);
    dialogs.updateStarState();
  }

  // Paints the current entry; a promise settled once it is painted or dropped.
  function applyEntry(tab, silent) {
    const entry = tab.entries[tab.ei];
    if (!entry) return Promise.resolve();
    tab.url = entry.url;
    tab.title = entry.title;
    if (tab.id !== activeId) return Promise.resolve();
    if (!silent) showAddress(entry.url, false);
    updateNavButtons(tab);
    showWindowTitle(entry.title);
    dialogs.updateStarState();
    const html = loader.entryHtml(entry);
    if (html === null) return reviveEntry(tab, entry);
    return deps.renderToCanvas(tab, html, entry);
  }

  // An entry that gave up its HTML is fetched again, then painted if it is still shown.
  async function reviveEntry(tab, entry) {
    const nav = beginNav(tab);
    tab.loading = true;
    renderTabs();
    const watch = watchLoad(tab, nav);
    let html;
    let failed = null;
    try {
      html = await loader.fetchPage(entry.url, { signal: nav.abort.signal, progress: watch.report, received: (bytes, type) => { entry.raw = { bytes, type }; } });
    } catch (e) {
      failed = e;
    }
    watch.end();
    if (tab.nav !== nav) return;
    tab.loading = false;
    renderTabs();
    if (failed) {
      // Shown for now; the entry stays without HTML, so a later visit tries again.
      html = loader.errorHtml(failed.pageTitle || '无法打开此页面', failures.describeRequest(failed, addresses.hostOf(entry.url)), entry.url);
    } else {
      entry.html = html;
      entry.title = loader.titleFromHtml(html);
      tab.title = entry.title;
      trimHistory();
      renderTabs();
    }
    try {
      if (tab.entries[tab.ei] === entry && tab.id === activeId) {
        showWindowTitle(entry.title);
        nav.phase = 'render';
        await deps.renderToCanvas(tab, html, entry);
      }
    } finally {
      endNav(tab, nav);
    }
  }

  function goBack() {
    const tab = activeTab();
    if (tab && tab.nav) stop();
    if (!tab || tab.ei <= 0) return;
    tab.ei -= 1;
    tab.url = tab.entries[tab.ei].url;
    showAddress(tab.url, true);
    applyEntry(tab, false);
  }

  function goForward() {
    const tab = activeTab();
    if (tab && tab.nav) stop();
    if (!tab || tab.ei < 0 || tab.ei >= tab.entries.length - 1) return;
    tab.ei += 1;
    tab.url = tab.entries[tab.ei].url;
    showAddress(tab.url, true);
    applyEntry(tab, false);
  }

  // The answer to a form's POST is fetched again only by sending the form again, and only when
  // the user says so; without its data (it held a password) it is shown again as kept.
  async function resend(tab, entry) {
    if (!entry.post.keep) {
      await applyEntry(tab, false);
      deps.setStatus('此页面由含密码的表单提交得到，不会重新发送');
      return;
    }
    if (!(await deps.confirmResend())) return;
    if (!isOpen(tab) || tab.entries[tab.ei] !== entry) return;
    navigate(entry.post.url, { tab: tab, scroll: entry.scroll, reload: true, post: entry.post });
  }

  function reload() {
    const tab = activeTab();
    if (!tab) return;
    if (tab.url === 'about:start') {
      navigate('about:start');
      return;
    }
    const entry = tab.entries[tab.ei];
    if (entry && entry.post) {
      resend(tab, entry);
      return;
    }
    if (entry && addresses.isWebAddress(entry.url) && !entry.generated) navigate(entry.url, { scroll: entry.scroll, reload: true });
    else applyEntry(tab, false);
  }

  function closeActive() {
    closeTab(activeId);
  }

  function cycleTab(step) {
    if (tabs.length < 2) return;
    const idx = tabs.findIndex((t) => t.id === activeId);
    const next = tabs[(idx + step + tabs.length) % tabs.length];
    setActive(next.id);
  }

  // The tab at strip position n; a negative n counts from the end (-1 the last).
  function selectAt(n) {
    const tab = tabs[n < 0 ? tabs.length + n : n];
    if (tab && tab.id !== activeId) setActive(tab.id);
  }

  function repaintActive() {
    const tab = activeTab();
    if (!tab || tab.loading) return;
    const entry = tab.entries[tab.ei];
    const html = entry ? loader.entryHtml(entry) : null;
    if (html !== null) deps.renderToCanvas(tab, html, entry);
  }

  function renderTabs() {
    let h = '';
    for (const t of tabs) {
      const on = t.id === activeId;
      h += '<div class="tab' + (on ? ' active' : '') + '" data-id="' + t.id + '" role="tab" aria-selected="' + on + '"' +
        (t.loading ? ' aria-busy="true"' : '') + '>' +
        (t.loading ? '<span class="spinner"></span>' : '') +
        '<span class="tab-title">' + strings.esc(t.title || '新标签页') + '</span>' +
        '<button class="tab-close" type="button" title="关闭标签页" aria-label="关闭标签页">×</button></div>';
    }
    el.tabs.innerHTML = h;
    strip.revealActive();
    changed();
  }

  function changed() {
    for (const fn of changeListeners) fn();
  }

  function list() {
    return tabs.slice();
  }

  function bind() {
    strip.bind();
    el.btnNewTab.addEventListener('click', () => newTab());
    el.tabs.addEventListener('click', (e) => {
      const node = e.target.closest('.tab');
      if (!node) return;
      const id = +node.dataset.id;
      if (e.target.closest('.tab-close')) closeTab(id);
      else setActive(id);
    });
    el.btnBack.addEventListener('click', goBack);
    el.btnForward.addEventListener('click', goForward);
    el.btnReload.addEventListener('click', () => (busy(activeTab()) ? stop() : reload()));
    el.addr.addEventListener('input', () => { addrTyped = true; });
    el.btnHome.addEventListener('click', () => navigate('about:start'));
    el.btnGo.addEventListener('click', () => navigate(el.addr.value, { byUser: true }));
    el.addr.addEventListener('keydown', (e) => {
      if (e.key !== 'Enter' || e.isComposing) return;
      e.preventDefault();
      navigate(el.addr.value, { byUser: true });
    });
    // A resize repaints the current entry at the new width once resizing has been quiet a while.
    window.addEventListener('resize', deps.whenQuiet(repaintActive, 250));
  }

  return {
    activeTab, getTab, isOpen, resolveRef, newTab, openPage, restoreTab, closeTab, closeActive, setActive,
    navigate, showLocal, goBack, goForward, reload, stop, busy, cycleTab, selectAt, repaintActive, bind, list,
    forgetCachedPages,
    keepClosed: (fn) => { closedTabs = fn; },
    onChange: (fn) => { changeListeners.push(fn); },
    onClose: (fn) => { closeListeners.push(fn); }
  };
}

// Tabs and their entries, the tab strip, and navigation: every address the user reaches goes
// through navigate(), which turns it into an entry of the active tab (or opens a panel, or runs
// an action). Entries keep their HTML, so back and forward repaint without fetching.
// deps: el (tabs, addr, btnBack, btnForward, btnNewTab, btnReload, btnHome, btnGo), store,
// loader, dialogs (openModal, updateStarState), checkUpdate(), renderToCanvas(tab, html, entry).
// Entries may carry: scroll (where the page was left, kept by the page box), stay (where a
// same-document jump without a target stays), failed (an error page), generated (a page made by
// the shell under another address, which reload repaints instead of fetching).
function createTabs(deps) {
  const { el, store, loader, dialogs } = deps;
  let tabs = [];
  let activeId = 0;
  let tabSeq = 0;
  const changeListeners = [];
  const closeListeners = [];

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

  // opts: background (open behind the active tab), title (shown until the page arrives).
  function newTab(url, opts) {
    const o = opts || {};
    const tab = freshTab('about:blank', undefined, o.background);
    if (o.title) { tab.title = o.title; renderTabs(); }
    if (url) navigate(url, { tab: tab });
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
    for (const fn of closeListeners) fn(tabs[idx], idx);
    tabs.splice(idx, 1);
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
    for (const node of el.tabs.children) node.classList.toggle('active', +node.dataset.id === id);
    if (!tab) return;
    el.addr.value = tab.url;
    updateNavButtons(tab);
    dialogs.updateStarState();
    if (!tab.loading) applyEntry(tab, true);
    changed();
  }

  // opts: tab (another tab than the active one), scroll (where the new entry opens), reload (fetch
  // again even when only the fragment would differ).
  async function navigate(url, opts) {
    const o = opts || {};
    const tab = o.tab || activeTab();
    if (!tab || !isOpen(tab)) return;
    const u = loader.normalizeUrl(url);
    tab.loading = true;
    renderTabs();
    if (tab.id === activeId) el.addr.value = u;

    const panel = loader.panelFor(u);
    if (panel) {
      tab.loading = false;
      renderTabs();
      if (u === 'about:update') deps.checkUpdate();
      else dialogs.openModal(panel);
      return;
    }
    if (u === 'about:newtab') {
      navigate('about:start', { tab: tab });
      return;
    }
    if (u.startsWith('action:')) {
      tab.loading = false;
      renderTabs();
      loader.handleAction(u);
      return;
    }

    // Another fragment of the page already shown: no fetch, a new entry of the same page.
    const here = tab.entries[tab.ei];
    if (!o.reload && here && typeof here.html === 'string' && fragments.sameDocument(here.url, u)) {
      pushEntry(tab, u, here.title, here.html, here.made);
      tab.entries[tab.ei].stay = here.scroll;
      tab.loading = false;
      renderTabs();
      applyEntry(tab, false);
      return;
    }

    let html = loader.builtinHtml(u);
    const made = loader.builtinMade(u);
    if (html === null) {
      try {
        html = await loader.fetchPage(u);
      } catch (e) {
        tab.loading = false;
        const msg = (e && e.message) || '网络请求失败';
        pushEntry(tab, u, '无法打开页面', loader.errorHtml('无法打开此页面', msg, u), loader.errorMade('无法打开此页面', msg, u));
        tab.entries[tab.ei].failed = true;
        renderTabs(); // after the push, so that the strip shows the error entry's title
        applyEntry(tab, false);
        return;
      }
      store.recordHistory(u, '');
    }
    pushEntry(tab, u, loader.titleFromHtml(html), html, made);
    if (o.scroll) tab.entries[tab.ei].scroll = o.scroll;
    tab.loading = false;
    renderTabs();
    applyEntry(tab, false);
  }

  // made: how a generated page was made (the loader makes it again after a theme change).
  function pushEntry(tab, url, title, html, made) {
    tab.entries.length = tab.ei + 1;
    const entry = { url: url, title: title, html: html };
    if (made) entry.made = made;
    tab.entries.push(entry);
    tab.ei = tab.entries.length - 1;
    tab.url = url;
    tab.title = title;
    if (tab.id !== activeId) return; // a background tab shows its page when activated
    el.addr.value = url;
    updateNavButtons(tab);
    dialogs.updateStarState();
  }

  function applyEntry(tab, silent) {
    const entry = tab.entries[tab.ei];
    if (!entry) return;
    tab.url = entry.url;
    tab.title = entry.title;
    if (tab.id !== activeId) return;
    if (!silent) el.addr.value = entry.url;
    updateNavButtons(tab);
    document.title = entry.title + ' - ' + APP_NAME;
    dialogs.updateStarState();
    deps.renderToCanvas(tab, loader.entryHtml(entry), entry);
  }

  function goBack() {
    const tab = activeTab();
    if (!tab || tab.ei <= 0) return;
    tab.ei -= 1;
    tab.url = tab.entries[tab.ei].url;
    el.addr.value = tab.url;
    applyEntry(tab, false);
  }

  function goForward() {
    const tab = activeTab();
    if (!tab || tab.ei < 0 || tab.ei >= tab.entries.length - 1) return;
    tab.ei += 1;
    tab.url = tab.entries[tab.ei].url;
    el.addr.value = tab.url;
    applyEntry(tab, false);
  }

  function reload() {
    const tab = activeTab();
    if (!tab) return;
    if (tab.url === 'about:start') {
      navigate('about:start');
      return;
    }
    const entry = tab.entries[tab.ei];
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

  function repaintActive() {
    const tab = activeTab();
    if (!tab || tab.loading) return;
    const entry = tab.entries[tab.ei];
    if (entry) deps.renderToCanvas(tab, loader.entryHtml(entry), entry);
  }

  function renderTabs() {
    let h = '';
    for (const t of tabs) {
      h += '<div class="tab' + (t.id === activeId ? ' active' : '') + '" data-id="' + t.id + '">' +
        (t.loading ? '<span class="spinner"></span>' : '') +
        '<span class="tab-title">' + strings.esc(t.title || '新标签页') + '</span>' +
        '<button class="tab-close" type="button" title="关闭标签页">×</button></div>';
    }
    el.tabs.innerHTML = h;
    const active = el.tabs.querySelector('.tab.active');
    if (active && active.scrollIntoView) active.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    changed();
  }

  function changed() {
    for (const fn of changeListeners) fn();
  }

  function list() {
    return tabs.slice();
  }

  function bind() {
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
    el.btnReload.addEventListener('click', reload);
    el.btnHome.addEventListener('click', () => navigate('about:start'));
    el.btnGo.addEventListener('click', () => navigate(el.addr.value));
    el.addr.addEventListener('keydown', (e) => {
      if (e.key !== 'Enter' || e.isComposing) return;
      e.preventDefault();
      navigate(el.addr.value);
    });
    // A resize repaints the current entry at the new width once resizing has been quiet a while.
    let resizeTimer = 0;
    window.addEventListener('resize', () => {
      clearTimeout(resizeTimer);
      resizeTimer = setTimeout(repaintActive, 250);
    });
  }

  return {
    activeTab, getTab, isOpen, resolveRef, newTab, openPage, restoreTab, closeTab, closeActive, setActive,
    navigate, goBack, goForward, reload, cycleTab, repaintActive, bind, list,
    onChange: (fn) => { changeListeners.push(fn); },
    onClose: (fn) => { closeListeners.push(fn); }
  };
}

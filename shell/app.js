// 澄屿浏览器 shell: chrome, tabs, navigation, page loading and the canvas painter.
// Plain script, no build step. Runs unchanged in the desktop web view and in an ordinary browser.
(function () {
  'use strict';

  // ---------------------------------------------------------------------------
  // Configuration.
  //
  // Origins that belong to the maker and the search engine. Production values:
  //   proxyUrl     page proxy; relative addresses resolve against the shell's own origin, which the
  //                web edition's file server and the desktop program answer themselves.
  //   apiUrl       the maker's service interface (update check).
  //   searchOrigin web search, results at <origin>/search?q=<text>.
  //   portalUrl    the maker's portal (toolbox link, default target of external opening).
  //   forumUrl     the maker's feedback forum.
  //   siteDomain   the maker's site domain as shown in the address placeholder and the start page.
  //
  // Override for tests and local set-ups: a JSON object stored in localStorage under "ovixms.config"
  // whose string members replace the values below. It is read once, at boot.
  // ---------------------------------------------------------------------------
  const DEFAULT_CONFIG = {
    proxyUrl: '/corsproxy.php',
    apiUrl: 'https://vantreo.example/api/index.php',
    searchOrigin: 'https://www.bing.com',
    portalUrl: 'https://vantreo.example/',
    forumUrl: 'https://vantreo.example/forum',
    siteDomain: 'vantreo.example'
  };
  const CONFIG_KEY = 'ovixms.config';

  const VERSION = '0.1.0';
  const APP_NAME = '澄屿浏览器';
  const KEYS = { settings: 'ovixms.settings', favorites: 'ovixms.favorites', history: 'ovixms.history' };
  const DEFAULT_SETTINGS = { theme: 'light', font: 'normal', start: 'ntp', anim: 'on' };
  const HISTORY_CAP = 200;
  const FAVORITES_CAP = 100;
  const APP_KEY = 'OVIX_Browser';
  const PANEL_ADDRESSES = {
    'about:settings': 'modal-settings',
    'about:history': 'modal-history',
    'about:favorites': 'modal-favorites',
    'about:about': 'modal-about',
    'about:update': 'modal-update'
  };
  const OPENABLE_SCHEMES = ['http:', 'https:', 'mailto:'];

  const config = loadConfig();

  function loadConfig() {
    const cfg = Object.assign({}, DEFAULT_CONFIG);
    try {
      const raw = localStorage.getItem(CONFIG_KEY);
      const over = raw ? JSON.parse(raw) : null;
      if (over && typeof over === 'object') {
        for (const k of Object.keys(DEFAULT_CONFIG)) {
          if (typeof over[k] === 'string' && over[k]) cfg[k] = over[k];
        }
      }
    } catch (_) { /* a broken override leaves the defaults */ }
    return cfg;
  }

  // ---------------------------------------------------------------------------
  // Elements and shell-wide state.
  // ---------------------------------------------------------------------------
  const $ = (id) => document.getElementById(id);
  const el = {
    tbBack: $('tb-back'), tbWin: $('tb-win'), tbVer: $('tb-ver-num'), abVer: $('ab-ver-num'),
    btnMin: $('btn-min'), btnMax: $('btn-max'), btnClose: $('btn-close'),
    btnNewTab: $('btn-newtab'), tabs: $('tabs'),
    btnBack: $('btn-back'), btnForward: $('btn-forward'), btnReload: $('btn-reload'), btnHome: $('btn-home'),
    addr: $('addr-input'), btnGo: $('btn-go'), btnStar: $('btn-star'), btnMenu: $('btn-menu'),
    pagebox: $('pagebox'), viewclip: $('viewclip'), view: $('view'), hitlayer: $('hitlayer'),
    status: $('page-status'), menu: $('menu-panel'), mask: $('modal-mask'), toast: $('toast'),
    forum: $('ab-forum')
  };

  let desktop = false; // decided once at start from window.__ovix
  let settings = Object.assign({}, DEFAULT_SETTINGS);
  let favorites = [];
  let history = [];
  let tabs = [];
  let activeId = 0;
  let tabSeq = 0;

  // ---------------------------------------------------------------------------
  // Storage.
  // ---------------------------------------------------------------------------
  function readStore(key, fallback) {
    try {
      const raw = localStorage.getItem(key);
      if (!raw) return fallback;
      const v = JSON.parse(raw);
      return v === null || v === undefined ? fallback : v;
    } catch (_) {
      return fallback;
    }
  }

  function writeStore(key, value) {
    try { localStorage.setItem(key, JSON.stringify(value)); } catch (_) { /* full or unavailable */ }
  }

  function isWebAddress(url) {
    return /^https?:/i.test(String(url || ''));
  }

  function hostOf(url) {
    try { return new URL(url).hostname; } catch (_) { return String(url); }
  }

  const pad2 = (n) => (n < 10 ? '0' : '') + n;

  function fmtTime(ts) {
    const d = new Date(ts);
    if (isNaN(d.getTime())) return '';
    return d.getFullYear() + '-' + pad2(d.getMonth() + 1) + '-' + pad2(d.getDate()) + ' ' +
      pad2(d.getHours()) + ':' + pad2(d.getMinutes());
  }

  // Stored values come from an earlier run or from anyone with access to the profile: a settings
  // value that is not an object gives the defaults, list records without a text address are dropped,
  // and titles or times of the wrong type are read as absent.
  function asSettings(v) {
    return v && typeof v === 'object' && !Array.isArray(v) ? v : Object.assign({}, DEFAULT_SETTINGS);
  }

  function asList(v, cap) {
    if (!Array.isArray(v)) return [];
    const out = [];
    for (const r of v) {
      if (out.length >= cap) break;
      if (!r || typeof r !== 'object' || typeof r.url !== 'string' || !r.url) continue;
      out.push({
        url: r.url,
        title: typeof r.title === 'string' ? r.title : '',
        ts: typeof r.ts === 'number' && Number.isFinite(r.ts) ? r.ts : 0
      });
    }
    return out;
  }

  function fontScale() {
    switch (settings && settings.font) {
      case 'small': return 0.875;
      case 'large': return 1.15;
      default: return 1;
    }
  }

  // ---------------------------------------------------------------------------
  // History and favorites.
  // ---------------------------------------------------------------------------
  function recordHistory(url, title) {
    if (!isWebAddress(url)) return;
    history = history.filter((h) => h.url !== url);
    history.unshift({ url: url, title: title || hostOf(url), ts: Date.now() });
    if (history.length > HISTORY_CAP) history.length = HISTORY_CAP;
    writeStore(KEYS.history, history);
    refreshOpenLists();
  }

  function isFav(url) {
    return favorites.some((f) => f.url === url);
  }

  function updateStarState() {
    const tab = activeTab();
    const on = !!tab && isWebAddress(tab.url) && isFav(tab.url);
    el.btnStar.classList.toggle('on', on);
  }

  function toggleFavorite() {
    const tab = activeTab();
    if (!tab || !isWebAddress(tab.url)) {
      toast('仅支持收藏网页地址', true);
      return;
    }
    const url = tab.url;
    if (isFav(url)) {
      favorites = favorites.filter((f) => f.url !== url);
      toast('已取消收藏');
    } else {
      favorites.unshift({ url: url, title: tab.title || hostOf(url), ts: Date.now() });
      if (favorites.length > FAVORITES_CAP) favorites.length = FAVORITES_CAP;
      toast('已收藏');
    }
    writeStore(KEYS.favorites, favorites);
    updateStarState();
    refreshOpenLists();
  }

  function applyTheme() {
    const theme = settings && settings.theme;
    let dark = theme === 'dark';
    if (theme === 'auto' && window.matchMedia) {
      dark = window.matchMedia('(prefers-color-scheme: dark)').matches;
    }
    document.body.classList.toggle('dark', dark);
  }

  // ---------------------------------------------------------------------------
  // Status line, toast, menu and dialogs.
  // ---------------------------------------------------------------------------
  function setStatus(text) {
    el.status.textContent = text || '';
  }

  function errorText(e) {
    if (e && e.message) return e.message;
    return String(e);
  }

  let toastTimer = 0;
  function toast(msg, isErr) {
    el.toast.textContent = msg;
    el.toast.classList.toggle('err', !!isErr);
    el.toast.classList.add('show');
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => el.toast.classList.remove('show'), 3200);
  }

  function hideMenu() {
    el.menu.hidden = true;
  }

  function modals() {
    return document.querySelectorAll('.modal');
  }

  function openModal(id) {
    closeModals(true);
    const m = $(id);
    if (!m) return;
    el.mask.hidden = false;
    m.hidden = false;
    prepareModal(id);
  }

  function closeModals(keepMask) {
    modals().forEach((m) => { m.hidden = true; });
    if (!keepMask) el.mask.hidden = true;
  }

  function menuAction(act) {
    hideMenu();
    switch (act) {
      case 'start': navigate('about:start'); break;
      case 'history': openModal('modal-history'); break;
      case 'favorites': openModal('modal-favorites'); break;
      case 'settings': openModal('modal-settings'); break;
      case 'about': openModal('modal-about'); break;
      case 'update': checkUpdate(); break;
      case 'toolbox': openExternal(config.portalUrl); break;
    }
  }

  // ---------------------------------------------------------------------------
  // Settings, history and favorites dialogs.
  // ---------------------------------------------------------------------------
  const SETTING_ROWS = [
    { key: 'theme', label: '界面主题', options: [['light', '浅色'], ['dark', '深色'], ['auto', '跟随系统']] },
    { key: 'font', label: '页面字号', options: [['small', '小'], ['normal', '标准'], ['large', '大']] },
    { key: 'start', label: '起始页', options: [['ntp', '新标签页'], ['blank', '空白页']] },
    { key: 'anim', label: '动画效果', options: [['on', '开'], ['off', '关']] }
  ];

  function prepareModal(id) {
    if (id === 'modal-settings') markSettings();
    else if (id === 'modal-history') buildHistoryList();
    else if (id === 'modal-favorites') buildFavoritesList();
  }

  function isShown(id) {
    const m = $(id);
    return !!m && !m.hidden;
  }

  // The lists are rebuilt whenever they change while their dialog is visible.
  function refreshOpenLists() {
    if (isShown('modal-history')) buildHistoryList();
    if (isShown('modal-favorites')) buildFavoritesList();
  }

  function buildSettings() {
    const body = $('settings-body');
    body.textContent = '';
    for (const row of SETTING_ROWS) {
      const line = document.createElement('div');
      line.className = 'set-row';
      const label = document.createElement('span');
      label.className = 'set-label';
      label.textContent = row.label;
      const seg = document.createElement('div');
      seg.className = 'seg';
      for (const [value, text] of row.options) {
        const b = document.createElement('button');
        b.type = 'button';
        b.className = 'seg-btn';
        b.dataset.key = row.key;
        b.dataset.value = value;
        b.textContent = text;
        seg.appendChild(b);
      }
      line.appendChild(label);
      line.appendChild(seg);
      body.appendChild(line);
    }
    body.addEventListener('click', (e) => {
      const b = e.target.closest('.seg-btn');
      if (b) chooseSetting(b.dataset.key, b.dataset.value);
    });
  }

  function markSettings() {
    document.querySelectorAll('#settings-body .seg-btn').forEach((b) => {
      b.classList.toggle('active', settings[b.dataset.key] === b.dataset.value);
    });
  }

  function chooseSetting(key, value) {
    settings[key] = value;
    writeStore(KEYS.settings, settings);
    markSettings();
    applyTheme();
    if (key === 'font' || key === 'theme') repaintActive();
    toast('设置已保存');
  }

  function textSpan(cls, text) {
    const s = document.createElement('span');
    s.className = cls;
    s.textContent = text;
    return s;
  }

  // One list row; every text goes in as text, never as markup.
  function listRow(rec, mark, meta, delTitle, onDelete) {
    const row = document.createElement('div');
    row.className = 'list-row';
    row.title = rec.url;
    row.appendChild(textSpan('row-mark' + (mark === '★' ? ' fav' : ''), mark));
    row.appendChild(textSpan('row-title', rec.title || hostOf(rec.url)));
    row.appendChild(textSpan('row-meta', meta));
    const del = document.createElement('button');
    del.type = 'button';
    del.className = 'row-del';
    del.title = delTitle;
    del.textContent = '×';
    row.appendChild(del);
    row.addEventListener('click', (e) => {
      if (e.target.closest('.row-del')) {
        onDelete(rec);
        return;
      }
      closeModals();
      navigate(rec.url);
    });
    return row;
  }

  function fillList(body, records, empty, makeRow) {
    const list = document.createElement('div');
    list.className = 'list';
    if (!records.length) list.appendChild(textSpan('list-empty', empty));
    for (const rec of records) list.appendChild(makeRow(rec));
    body.appendChild(list);
  }

  function buildHistoryList() {
    const body = $('history-body');
    body.textContent = '';
    fillList(body, history, '暂无浏览记录', (rec) =>
      listRow(rec, isFav(rec.url) ? '★' : '·', hostOf(rec.url) + ' · ' + fmtTime(rec.ts), '删除', (r) => {
        history = history.filter((h) => h !== r);
        writeStore(KEYS.history, history);
        buildHistoryList();
      }));
    const clear = document.createElement('button');
    clear.type = 'button';
    clear.className = 'list-clear';
    clear.textContent = '清空历史记录';
    clear.addEventListener('click', () => {
      history = [];
      writeStore(KEYS.history, history);
      buildHistoryList();
      toast('历史记录已清空');
    });
    body.appendChild(clear);
  }

  function buildFavoritesList() {
    const body = $('favorites-body');
    body.textContent = '';
    fillList(body, favorites, '还没有收藏，点击地址栏星标收藏页面', (rec) =>
      listRow(rec, '★', hostOf(rec.url), '取消收藏', (r) => {
        favorites = favorites.filter((f) => f !== r);
        writeStore(KEYS.favorites, favorites);
        buildFavoritesList();
        updateStarState();
      }));
  }

  // ---------------------------------------------------------------------------
  // Update check against the maker's service.
  // ---------------------------------------------------------------------------
  async function api(action, params) {
    const form = new URLSearchParams();
    for (const k of Object.keys(params || {})) form.append(k, params[k]);
    form.append('action', action);
    const res = await fetch(config.apiUrl, {
      method: 'POST',
      credentials: 'include',
      cache: 'no-store',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      body: form.toString()
    });
    const data = JSON.parse(await res.text());
    if (!data || data.ok !== true) {
      const msg = data && data.msg !== undefined && data.msg !== null ? String(data.msg) : '';
      throw new Error(msg || '请求失败');
    }
    return data;
  }

  let updateSeq = 0; // a later check wins over an earlier answer still on its way

  async function checkUpdate() {
    const seq = ++updateSeq;
    openModal('modal-update');
    const result = $('upd-result');
    const detail = $('upd-detail');
    result.className = '';
    result.textContent = '正在检查更新…';
    detail.textContent = '';
    try {
      const data = await api('tool_detail', { key: APP_KEY });
      const tool = data.tool && typeof data.tool === 'object' ? data.tool : {};
      const has = (v) => v !== undefined && v !== null && v !== '';
      const version = has(tool.version) ? String(tool.version) : VERSION;
      if (seq !== updateSeq) return;
      result.className = 'ok';
      if (version !== VERSION) {
        result.textContent = '发现新版本 V' + version + '（当前 V' + VERSION + '）';
        const link = document.createElement('a');
        link.href = config.portalUrl;
        link.target = '_blank';
        link.rel = 'noopener';
        link.textContent = hostOf(config.portalUrl);
        link.addEventListener('click', (e) => {
          e.preventDefault();
          openExternal(config.portalUrl);
        });
        detail.append('请前往 ', link, ' 下载最新版。');
      } else {
        result.textContent = '已是最新版本 V' + VERSION;
        if (has(tool.build_no)) detail.textContent = '构建号：' + String(tool.build_no);
      }
    } catch (e) {
      if (seq !== updateSeq) return;
      result.className = 'err';
      result.textContent = '检查失败：' + ((e && e.message) || '网络异常');
    }
  }

  // ---------------------------------------------------------------------------
  // Addresses, fetching and generated pages.
  // ---------------------------------------------------------------------------
  function normalizeUrl(input) {
    const s = String(input === undefined || input === null ? '' : input).trim();
    if (!s) return 'about:start';
    if (/^about:/i.test(s)) return s.toLowerCase();
    if (/^action:/i.test(s)) {
      const q = s.indexOf('?');
      return q < 0 ? s.toLowerCase() : s.slice(0, q).toLowerCase() + s.slice(q);
    }
    if (/^(https?|ftp):\/\//i.test(s)) return s;
    if (/^[A-Za-z0-9-]+\./.test(s)) return 'https://' + s;
    return searchUrl(s);
  }

  function searchUrl(text) {
    return config.searchOrigin.replace(/\/+$/, '') + '/search?q=' + encodeURIComponent(text);
  }

  function proxyUrl(url) {
    let base;
    try { base = new URL(config.proxyUrl, location.href).href; } catch (_) { base = config.proxyUrl; }
    return base + (base.indexOf('?') < 0 ? '?' : '&') + 'u=' + encodeURIComponent(url);
  }

  async function fetchPage(url) {
    let res;
    try {
      res = await fetch(url, { redirect: 'follow', cache: 'no-cache' });
    } catch (_) {
      // No response at all (network, cross-origin or policy refusal): the proxy carries it.
      res = await fetch(proxyUrl(url), { redirect: 'follow', cache: 'no-cache' });
    }
    if (!res.ok) throw new Error('HTTP ' + res.status);
    const bytes = await res.arrayBuffer();
    return new TextDecoder('utf-8').decode(bytes);
  }

  function titleFromHtml(html) {
    const m = /<title(?:\s[^>]*)?>([\s\S]*?)<\/title\s*>/i.exec(String(html));
    if (m) {
      const t = m[1].replace(/<[^>]*>/g, '').replace(/\s+/g, ' ').trim();
      if (t) return t.slice(0, 80);
    }
    return '加载页面';
  }

  function esc(s) {
    return String(s).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
  }

  // Page-provided text inside HTML that our engine paints. The engine never decodes character
  // references, so escaping would show "&lt;" to the user: angle brackets become their full-width
  // forms instead, which read the same and cannot open a tag. "&" and quotes are harmless in text.
  function engineText(s) {
    return String(s).replace(/</g, '\uff1c').replace(/>/g, '\uff1e');
  }

  // An address inside a double-quoted attribute: only the quote could end it early. Percent-encoding
  // it (and the angle brackets) leaves the address the same after URL parsing; "&" must stay as is.
  function engineHref(url) {
    return String(url).replace(/["<>]/g, (c) => '%' + c.charCodeAt(0).toString(16).toUpperCase());
  }

  function greeting(hour) {
    if (hour < 6) return '夜深了';
    if (hour < 12) return '早上好';
    if (hour < 14) return '中午好';
    if (hour < 18) return '下午好';
    return '晚上好';
  }

  function startHtml() {
    const dark = document.body.classList.contains('dark');
    const c = dark
      ? { bg: '#1b1e24', card: 'rgba(255,255,255,0.06)', ink: '#e8eaef', ink2: '#9aa3b2', line: 'rgba(255,255,255,0.12)' }
      : { bg: '#fbfbfd', card: 'rgba(255,255,255,0.85)', ink: '#1e293b', ink2: '#64748b', line: 'rgba(148,163,184,0.3)' };
    const label = (text) =>
      '<div style="font-size:13px;font-weight:bold;color:' + c.ink2 + ';letter-spacing:1px;margin:26px 0 10px">' + text + '</div>';
    const table = (rows, pad, size, empty) => {
      let h = '<table style="width:100%;border-collapse:collapse;background:' + c.card + ';border:1px solid ' + c.line + ';border-radius:14px">';
      if (!rows.length) {
        h += '<tr><td style="padding:18px 14px;font-size:14px;color:' + c.ink2 + '">' + empty + '</td></tr>';
      }
      for (const r of rows) {
        const host = hostOf(r.url);
        h += '<tr><td style="padding:' + pad + ';border-bottom:1px solid ' + c.line + '">' +
          '<a href="' + engineHref(r.url) + '" style="font-size:' + size + ';color:' + c.ink + ';text-decoration:none">' + engineText(r.title || host) + '</a>' +
          '<span style="font-size:12px;color:' + c.ink2 + ';margin-left:10px">' + engineText(host) + '</span></td></tr>';
      }
      return h + '</table>';
    };
    const card = (href, text) =>
      '<div style="flex:1;background:' + c.card + ';border:1px solid ' + c.line + ';border-radius:12px;padding:14px 10px;text-align:center;font-size:14px;font-weight:600">' +
      '<a href="' + engineHref(href) + '">' + text + '</a></div>';
    return '<!DOCTYPE html><html><head><meta charset="utf-8"><title>新标签页</title><style>' +
      'body{margin:0;background:' + c.bg + ';color:' + c.ink + ';font-family:system-ui,-apple-system,"Microsoft YaHei",sans-serif}' +
      'a{color:' + c.ink + ';text-decoration:none}a:hover{color:#dc2626}' +
      '</style></head><body>' +
      '<div style="max-width:720px;margin:0 auto;padding:36px 28px 60px">' +
      '<div style="width:64px;height:64px;min-height:64px;border-radius:18px;background:#dc2626;background:linear-gradient(135deg,#ef4444,#b91c1c);color:#fff;font-weight:bold;font-size:30px;line-height:64px;text-align:center;margin:0 auto 16px">览</div>' +
      '<h1 style="text-align:center;font-size:24px;font-weight:bold;margin:0">' + greeting(new Date().getHours()) + '，欢迎使用澄屿浏览器</h1>' +
      '<p style="text-align:center;font-size:13.5px;color:' + c.ink2 + ';margin:0 0 30px">纯自研内核渲染 · 网页版与 Windows 版共用同一内核</p>' +
      '<div style="display:flex;gap:10px;justify-content:center">' +
      card(config.portalUrl, '澄屿工具箱') + card(config.forumUrl, '问题反馈') + card('about:settings', '浏览器设置') +
      '</div>' +
      label('★ 我的收藏') + table(favorites.slice(0, 10), '10px 14px', '15px', '还没有收藏，点击地址栏右侧的星标收藏页面') +
      label('时 最近访问') + table(history.slice(0, 8), '9px 14px', '14px', '还没有浏览记录') +
      '<div style="text-align:center;font-size:12px;color:' + c.ink2 + ';margin-top:36px;line-height:1.8">' +
      '<div>澄屿浏览器「OVIX_Browser」V' + VERSION + '</div>' +
      '<div>由澄屿工具箱出品 · ' + engineText(config.siteDomain.toUpperCase()) + '</div>' +
      '<div>收藏与历史仅保存在本机，绝不上传</div>' +
      '</div></div></body></html>';
  }

  const BLANK_HTML = '<!DOCTYPE html><html><head><meta charset="utf-8"><title>空白页</title></head><body style="background:#fff"></body></html>';

  function errorHtml(title, msg, openUrl) {
    let h = '<!DOCTYPE html><html><head><meta charset="utf-8"><title>' + engineText(title) + '</title></head>' +
      '<body style="background:#fbfbfd;margin:0;padding:60px 24px;font-family:system-ui,\'Microsoft YaHei\',sans-serif;color:#1e293b">' +
      '<div style="max-width:560px;margin:0 auto;text-align:center">' +
      '<div style="width:64px;height:64px;min-height:64px;border-radius:18px;background:#fef2f2;border:1px solid #fecaca;color:#dc2626;font-weight:bold;font-size:30px;line-height:62px;text-align:center;margin:0 auto 18px">!</div>' +
      '<h1 style="font-size:20px;margin:0 0 10px">' + engineText(title) + '</h1>' +
      '<p style="font-size:14px;color:#64748b;line-height:1.8;margin:0;word-break:break-all">' + engineText(msg) + '</p>';
    if (openUrl) {
      h += '<p style="text-align:center;margin:22px 0 0"><a href="' + engineHref('action:open?url=' + encodeURIComponent(openUrl)) + '" ' +
        'style="background:#dc2626;background:linear-gradient(135deg,#ef4444,#b91c1c);color:#fff;font-size:14px;font-weight:600;padding:10px 26px;border-radius:10px;text-decoration:none">在系统浏览器中打开</a></p>';
    }
    return h + '</div></body></html>';
  }

  function openExternal(url) {
    let scheme = '';
    try { scheme = new URL(url).protocol; } catch (_) { /* not an address */ }
    if (OPENABLE_SCHEMES.indexOf(scheme) < 0) {
      toast('仅支持打开网页地址', true);
      return;
    }
    if (desktop) {
      Promise.resolve()
        .then(() => window.__ovix.invoke('ovixSR_open_external', { url: url }))
        .catch(() => {});
    } else {
      window.open(url, '_blank', 'noopener');
    }
  }

  function handleAction(u) {
    const q = u.indexOf('?');
    const params = new URLSearchParams(q < 0 ? '' : u.slice(q + 1));
    if (u.startsWith('action:open')) {
      openExternal(params.get('url') || config.portalUrl);
    } else if (u.startsWith('action:toolbox')) {
      openExternal(config.portalUrl);
    } else if (u.startsWith('action:newtab')) {
      newTab();
    }
  }

  // Link targets and image sources resolve against the active tab's address.
  function resolveRef(ref) {
    const s = String(ref);
    if (!s || /^(data|blob|about):/i.test(s)) return s;
    const tab = activeTab();
    try { return new URL(s, tab ? tab.url : undefined).href; } catch (_) { return s; }
  }

  // ---------------------------------------------------------------------------
  // Tabs and navigation.
  // ---------------------------------------------------------------------------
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

  function newTab(url) {
    const tab = { id: ++tabSeq, url: 'about:blank', title: '新标签页', entries: [], ei: -1, loading: false };
    tabs.push(tab);
    renderTabs();
    setActive(tab.id);
    if (url) navigate(url);
    else navigate(settings && settings.start === 'ntp' ? 'about:start' : 'about:blank');
    return tab;
  }

  function closeTab(id) {
    const idx = tabs.findIndex((t) => t.id === id);
    if (idx < 0) return;
    tabs.splice(idx, 1);
    if (!tabs.length) {
      const tab = { id: ++tabSeq, url: 'about:start', title: '新标签页', entries: [], ei: -1, loading: false };
      tabs.push(tab);
      renderTabs();
      setActive(tab.id);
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
    updateStarState();
    if (!tab.loading) applyEntry(tab, true);
  }

  async function navigate(url) {
    const tab = activeTab();
    if (!tab) return;
    const u = normalizeUrl(url);
    tab.loading = true;
    renderTabs();
    el.addr.value = u;

    if (PANEL_ADDRESSES[u]) {
      tab.loading = false;
      renderTabs();
      if (u === 'about:update') checkUpdate();
      else openModal(PANEL_ADDRESSES[u]);
      return;
    }
    if (u === 'about:newtab') {
      navigate('about:start');
      return;
    }
    if (u.startsWith('action:')) {
      tab.loading = false;
      renderTabs();
      handleAction(u);
      return;
    }

    let html;
    if (u === 'about:start' || u === 'about:home') {
      html = startHtml();
    } else if (u === 'about:blank') {
      html = BLANK_HTML;
    } else {
      try {
        html = await fetchPage(u);
      } catch (e) {
        tab.loading = false;
        pushEntry(tab, u, '无法打开页面', errorHtml('无法打开此页面', (e && e.message) || '网络请求失败', u));
        renderTabs(); // after the push, so that the strip shows the error entry's title
        applyEntry(tab, false);
        return;
      }
      recordHistory(u, '');
    }
    pushEntry(tab, u, titleFromHtml(html), html);
    tab.loading = false;
    renderTabs();
    applyEntry(tab, false);
  }

  function pushEntry(tab, url, title, html) {
    tab.entries.length = tab.ei + 1;
    tab.entries.push({ url: url, title: title, html: html });
    tab.ei = tab.entries.length - 1;
    tab.url = url;
    tab.title = title;
    if (tab.id !== activeId) return; // a background tab shows its page when activated
    el.addr.value = url;
    updateNavButtons(tab);
    updateStarState();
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
    updateStarState();
    renderToCanvas(tab, entry.html, entry);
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
    if (entry && isWebAddress(entry.url)) navigate(entry.url);
    else applyEntry(tab, false);
  }

  function cycleTab(step) {
    if (tabs.length < 2) return;
    const idx = tabs.findIndex((t) => t.id === activeId);
    const next = tabs[(idx + step + tabs.length) % tabs.length];
    setActive(next.id);
  }

  function renderTabs() {
    let h = '';
    for (const t of tabs) {
      h += '<div class="tab' + (t.id === activeId ? ' active' : '') + '" data-id="' + t.id + '">' +
        (t.loading ? '<span class="spinner"></span>' : '') +
        '<span class="tab-title">' + esc(t.title || '新标签页') + '</span>' +
        '<button class="tab-close" type="button" title="关闭标签页">×</button></div>';
    }
    el.tabs.innerHTML = h;
    const active = el.tabs.querySelector('.tab.active');
    if (active && active.scrollIntoView) active.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  }

  // ---------------------------------------------------------------------------
  // Rendering and painting.
  //
  // A canvas as tall as a long page is refused by the browser, so the canvas covers only a window
  // of the page around the visible part: the viewport plus a margin above and below, aligned to
  // bands of BAND pixels. Scrolling past a band edge moves the window by whole bands: the pixels
  // still inside are shifted, and only the uncovered bands are painted. Commands are indexed by
  // band, so a paint visits only the commands that reach into the bands it draws.
  // ---------------------------------------------------------------------------
  const BAND = 256;
  const MARGIN = 2 * BAND;
  const TEXT_INK = '#181a20';
  const STACK_MONO = '"Consolas", "Courier New", monospace';
  const STACK_SANS = 'system-ui, -apple-system, "Microsoft YaHei", "PingFang SC", sans-serif';

  const ctx = el.view.getContext('2d');
  let paintSeq = 0;      // renders requested; an older result is dropped
  let shownEntry = null; // entry whose picture the page box shows
  let pic = null;        // the painted result and its index

  function kernelRender(html, w) {
    if (desktop) {
      return Promise.resolve()
        .then(() => window.__ovix.invoke('ovixSR_page_render', { html: html, w: w }))
        .then((text) => {
          const doc = typeof text === 'string' ? JSON.parse(text) : text;
          if (!doc || doc.ok !== true) throw new Error((doc && doc.err) || '渲染失败');
          return doc;
        });
    }
    return Promise.resolve().then(() => window.__ovixwasm.render(html, w));
  }

  async function renderToCanvas(tab, html, entry) {
    const seq = ++paintSeq;
    const vw = Math.max(200, el.pagebox.clientWidth);
    const scale = fontScale();
    let res;
    try {
      res = await kernelRender(html, vw);
    } catch (e) {
      if (isOpen(tab) && seq === paintSeq) setStatus('渲染失败：' + errorText(e));
      return;
    }
    if (!isOpen(tab) || seq !== paintSeq) return;
    paintResult(res, vw, scale, entry);
  }

  function num(v) {
    const n = +v;
    return Number.isFinite(n) ? n : 0;
  }

  // Vertical extent of one command, in page pixels, generous enough to hold glyphs and underlines.
  function commandSpan(c, scale, out) {
    const y = num(c.y);
    if (c.op === 'text') {
      const fs = (num(c.s) || 16) * scale;
      out[0] = y - fs * 1.3;
      out[1] = y + fs * 0.6 + 1;
    } else {
      const h = num(c.h);
      out[0] = Math.min(y, y + h) - 1;
      out[1] = Math.max(y, y + h) + 1;
    }
  }

  function buildIndex(cmds, H, scale) {
    const n = cmds.length;
    const bands = Math.max(1, Math.ceil(H / BAND));
    const first = new Int32Array(n);
    const last = new Int32Array(n);
    const counts = new Int32Array(bands + 1);
    const span = [0, 0];
    for (let i = 0; i < n; i++) {
      const c = cmds[i];
      commandSpan(c, scale, span);
      if (!c || span[1] <= 0 || span[0] >= H) { first[i] = -1; continue; }
      const b0 = Math.max(0, Math.floor(span[0] / BAND));
      const b1 = Math.min(bands - 1, Math.floor(span[1] / BAND));
      first[i] = b0;
      last[i] = b1;
      for (let b = b0; b <= b1; b++) counts[b + 1]++;
    }
    for (let b = 0; b < bands; b++) counts[b + 1] += counts[b];
    const items = new Int32Array(counts[bands]);
    const fill = counts.slice(0, bands);
    for (let i = 0; i < n; i++) {
      if (first[i] < 0) continue;
      for (let b = first[i]; b <= last[i]; b++) items[fill[b]++] = i;
    }
    return { bands: bands, starts: counts, items: items, stamp: new Uint32Array(n), stampSeq: 0 };
  }

  // Indices of the commands reaching into bands b0..b1, in list order.
  function commandsInBands(index, b0, b1) {
    const { starts, items } = index;
    if (b0 === b1) return items.subarray(starts[b0], starts[b0 + 1]);
    const stamp = index.stamp;
    const mark = ++index.stampSeq;
    const out = [];
    for (let b = b0; b <= b1; b++) {
      for (let k = starts[b]; k < starts[b + 1]; k++) {
        const i = items[k];
        if (stamp[i] !== mark) { stamp[i] = mark; out.push(i); }
      }
    }
    out.sort((a, b) => a - b);
    return out;
  }

  function paintResult(res, vw, scale, entry) {
    const dpr = window.devicePixelRatio || 1;
    const H = Math.max(0, num(res && res.height));
    const cmds = Array.isArray(res && res.cmds) ? res.cmds : [];
    const sameEntry = entry === shownEntry && pic !== null;
    const images = sameEntry ? pic.images : new Map();
    pic = {
      res: res, vw: vw, H: H, scale: scale, dpr: dpr, cmds: cmds,
      index: buildIndex(cmds, H, scale),
      images: images, imgCmds: new Map(),
      top: 0, height: 0, font: '', fill: ''
    };
    buildHits(res);
    el.viewclip.style.width = vw + 'px';
    el.viewclip.style.height = H + 'px';
    if (!sameEntry) {
      el.pagebox.scrollTop = 0;
      el.pagebox.scrollLeft = 0;
    }
    shownEntry = entry;
    placeWindow(true);
    setStatus('');
    el.view.dataset.paintSeq = String(paintSeq);
    document.dispatchEvent(new CustomEvent('ovix-painted'));
  }

  function windowFor(scrollTop) {
    const H = pic.H;
    const want = Math.ceil((el.pagebox.clientHeight + 2 * MARGIN) / BAND) * BAND;
    if (H <= want) return { top: 0, height: H };
    const maxTop = Math.ceil((H - want) / BAND) * BAND;
    const top = Math.floor((scrollTop - MARGIN) / BAND) * BAND;
    return { top: Math.min(maxTop, Math.max(0, top)), height: want };
  }

  // Fits the canvas window to the scroll position; a full repaint when forced or resized,
  // otherwise a shift of the kept bands and a paint of the uncovered ones.
  function placeWindow(force) {
    if (!pic) return;
    const w = windowFor(el.pagebox.scrollTop);
    const dpr = pic.dpr;
    const canvas = el.view;
    const pxW = Math.max(1, Math.round(pic.vw * dpr));
    const pxH = Math.max(1, Math.round(w.height * dpr));
    const resized = canvas.width !== pxW || canvas.height !== pxH || pic.height !== w.height;
    if (!force && !resized && w.top === pic.top) return;
    const delta = w.top - pic.top;
    const oldTop = pic.top;
    pic.top = w.top;
    pic.height = w.height;
    canvas.style.top = w.top + 'px';
    canvas.style.width = pic.vw + 'px';
    canvas.style.height = w.height + 'px';
    if (force || resized || Math.abs(delta) >= w.height) {
      if (canvas.width !== pxW || canvas.height !== pxH) {
        canvas.width = pxW;
        canvas.height = pxH;
      }
      paintStrip(w.top, w.top + w.height);
      return;
    }
    // Keep what is still inside the window; paint only the uncovered part.
    const keep = w.height - Math.abs(delta);
    const shiftPx = Math.round(delta * dpr);
    const keepPx = pxH - Math.abs(shiftPx);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalCompositeOperation = 'copy';
    if (delta > 0) ctx.drawImage(canvas, 0, shiftPx, pxW, keepPx, 0, 0, pxW, keepPx);
    else ctx.drawImage(canvas, 0, 0, pxW, keepPx, 0, -shiftPx, pxW, keepPx);
    ctx.globalCompositeOperation = 'source-over';
    pic.font = '';
    pic.fill = '';
    if (delta > 0) paintStrip(oldTop + w.height, w.top + w.height);
    else paintStrip(w.top, w.top + w.height - keep);
  }

  function setFont(font) {
    if (pic.font !== font) { ctx.font = font; pic.font = font; }
  }

  function setFill(color) {
    if (pic.fill !== color) { ctx.fillStyle = color; ctx.strokeStyle = color; pic.fill = color; }
  }

  function roundRectPath(x, y, w, h, r) {
    ctx.beginPath();
    ctx.moveTo(x + r, y);
    ctx.arcTo(x + w, y, x + w, y + h, r);
    ctx.arcTo(x + w, y + h, x, y + h, r);
    ctx.arcTo(x, y + h, x, y, r);
    ctx.arcTo(x, y, x + w, y, r);
    ctx.closePath();
  }

  // Paints page rows [a, b) of the current picture into the canvas window.
  function paintStrip(a, b) {
    const p = pic;
    if (b <= a) return;
    ctx.save();
    ctx.setTransform(p.dpr, 0, 0, p.dpr, 0, -p.top * p.dpr);
    ctx.beginPath();
    ctx.rect(0, a, p.vw, b - a);
    ctx.clip();
    ctx.clearRect(0, a, p.vw, b - a);
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(0, a, p.vw, b - a);
    p.font = '';
    p.fill = '';
    ctx.textAlign = 'left';
    ctx.textBaseline = 'alphabetic';
    ctx.lineWidth = 1;
    const bands = p.index.bands;
    const b0 = Math.max(0, Math.floor(a / BAND));
    const b1 = Math.min(bands - 1, Math.floor((b - 0.001) / BAND));
    if (b0 <= b1 && p.cmds.length) {
      const list = commandsInBands(p.index, b0, b1);
      const imgs = [];
      for (let k = 0; k < list.length; k++) {
        const i = list[k];
        const c = p.cmds[i];
        if (c.op === 'img') imgs.push(i);
        else paintCommand(c, p.scale);
      }
      for (const i of imgs) paintImage(i);
    }
    ctx.restore();
    p.font = '';
    p.fill = '';
  }

  function paintCommand(c, scale) {
    switch (c.op) {
      case 'bg': {
        const x = num(c.x), y = num(c.y), w = num(c.w), h = num(c.h);
        setFill(c.c || '#000000');
        const r = Math.min(num(c.r), w / 2, h / 2);
        if (r > 0) {
          roundRectPath(x, y, w, h, r);
          ctx.fill();
        } else {
          ctx.fillRect(x, y, w, h);
        }
        break;
      }
      case 'border':
        setFill(c.c || '#000000');
        ctx.strokeRect(num(c.x), num(c.y), num(c.w), num(c.h));
        break;
      case 'text': {
        const t = c.t === undefined || c.t === null ? '' : String(c.t);
        if (!t) break;
        const fs = (num(c.s) || 16) * scale;
        const weight = num(c.w) >= 600 ? 700 : 400;
        setFont(weight + ' ' + fs + 'px ' + (c.fam === 'monospace' ? STACK_MONO : STACK_SANS));
        setFill(c.c || TEXT_INK);
        const x = num(c.x), y = num(c.y);
        ctx.fillText(t, x, y);
        if (c.dec === true) {
          const uy = y + fs * 0.14 + 1;
          ctx.fillRect(x, uy - Math.max(1, fs * 0.05) / 2, ctx.measureText(t).width, Math.max(1, fs * 0.05));
        }
        break;
      }
    }
  }

  function paintImage(i) {
    const p = pic;
    const c = p.cmds[i];
    const x = num(c.x), y = num(c.y), w = num(c.w), h = num(c.h);
    ctx.fillStyle = '#eef0f4';
    ctx.fillRect(x, y, w, h);
    ctx.strokeStyle = '#d3d7de';
    ctx.strokeRect(x, y, w, h);
    p.fill = '';
    const src = resolveRef(c.src === undefined || c.src === null ? '' : c.src);
    if (!src) return;
    let slot = p.images.get(src);
    if (!slot) {
      slot = { img: new Image(), state: 'loading' };
      p.images.set(src, slot);
      const owner = p;
      // An ordinary image request: nothing reads the canvas back, so no cross-origin mode.
      slot.img.onload = () => { slot.state = 'ready'; if (pic && pic.images === owner.images) drawLoaded(src); };
      slot.img.onerror = () => { slot.state = 'failed'; };
      slot.img.src = src;
    }
    let list = p.imgCmds.get(src);
    if (!list) p.imgCmds.set(src, (list = []));
    if (list.indexOf(i) < 0) list.push(i);
    if (slot.state === 'ready') drawImageAt(slot.img, c);
  }

  function drawImageAt(img, c) {
    try { ctx.drawImage(img, num(c.x), num(c.y), num(c.w), num(c.h)); } catch (_) { /* undecodable */ }
  }

  // An image that arrives late is drawn over the current window wherever it is placed.
  function drawLoaded(src) {
    const p = pic;
    const list = p.imgCmds.get(src);
    const slot = p.images.get(src);
    if (!list || !slot) return;
    ctx.save();
    ctx.setTransform(p.dpr, 0, 0, p.dpr, 0, -p.top * p.dpr);
    ctx.beginPath();
    ctx.rect(0, p.top, p.vw, p.height);
    ctx.clip();
    for (const i of list) drawImageAt(slot.img, p.cmds[i]);
    ctx.restore();
  }

  function buildHits(res) {
    const layer = el.hitlayer;
    const vw = Math.max(200, el.pagebox.clientWidth);
    const H = Math.max(0, num(res && res.height));
    layer.textContent = '';
    layer.style.width = vw + 'px';
    layer.style.height = H + 'px';
    const links = Array.isArray(res && res.links) ? res.links : [];
    const frag = document.createDocumentFragment();
    for (const l of links) {
      const w = num(l.w), h = num(l.h);
      if (!(w > 0 && h > 0)) continue;
      const d = document.createElement('div');
      d.className = 'hit';
      d.style.cssText = 'left:' + num(l.x) + 'px;top:' + num(l.y) + 'px;width:' + w + 'px;height:' + h + 'px';
      d.dataset.href = l.href === undefined || l.href === null ? '' : String(l.href);
      frag.appendChild(d);
    }
    layer.appendChild(frag);
  }

  function repaintActive() {
    const tab = activeTab();
    if (!tab || tab.loading) return;
    const entry = tab.entries[tab.ei];
    if (entry) renderToCanvas(tab, entry.html, entry);
  }

  // ---------------------------------------------------------------------------
  // Controls.
  // ---------------------------------------------------------------------------
  function bindControls() {
    buildSettings();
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
    el.btnStar.addEventListener('click', toggleFavorite);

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
    el.mask.addEventListener('click', () => closeModals());
    document.querySelectorAll('.modal-x').forEach((x) => x.addEventListener('click', () => closeModals()));

    el.hitlayer.addEventListener('click', (e) => {
      const hit = e.target.closest('.hit');
      if (!hit || !hit.dataset.href) return;
      e.preventDefault();
      navigate(resolveRef(hit.dataset.href));
    });
    el.pagebox.addEventListener('scroll', () => placeWindow(false), { passive: true });

    let resizeTimer = 0;
    window.addEventListener('resize', () => {
      clearTimeout(resizeTimer);
      resizeTimer = setTimeout(repaintActive, 250);
    });

    document.addEventListener('keydown', onShortcut, true);
  }

  function onShortcut(e) {
    const ctrl = e.ctrlKey || e.metaKey;
    const key = e.key;
    let handled = true;
    if (ctrl && !e.altKey && key === 'Tab') cycleTab(e.shiftKey ? -1 : 1);
    else if (ctrl && !e.shiftKey && !e.altKey && (key === 't' || key === 'T')) newTab();
    else if (ctrl && !e.shiftKey && !e.altKey && (key === 'w' || key === 'W')) closeTab(activeId);
    else if ((ctrl && !e.altKey && (key === 'l' || key === 'L')) || key === 'F6') {
      el.addr.focus();
      el.addr.select();
    } else if ((ctrl && !e.altKey && (key === 'r' || key === 'R')) || key === 'F5') reload();
    else if (e.altKey && !ctrl && key === 'ArrowLeft') goBack();
    else if (e.altKey && !ctrl && key === 'ArrowRight') goForward();
    else if (key === 'Escape' && (!el.menu.hidden || !el.mask.hidden)) {
      hideMenu();
      closeModals();
    } else handled = false;
    if (handled) {
      e.preventDefault();
      e.stopPropagation();
    }
  }

  function bindTitleBar() {
    if (desktop) {
      const call = (cmd) => () => {
        Promise.resolve().then(() => window.__ovix.invoke(cmd)).catch(() => {});
      };
      el.btnMin.addEventListener('click', call('ovixSR_window_minimize'));
      el.btnMax.addEventListener('click', call('ovixSR_window_toggle_maximize'));
      el.btnClose.addEventListener('click', call('ovixSR_window_close'));
      el.tbBack.addEventListener('click', (e) => {
        e.preventDefault();
        Promise.resolve()
          .then(() => window.__ovix.invoke('ovixSR_open_external', { url: el.tbBack.href }))
          .catch(() => {});
      });
    } else {
      el.tbWin.hidden = true;
    }
  }

  async function readVersion() {
    if (!desktop) return;
    try {
      const v = await window.__ovix.invoke('ovixSR_app_version');
      if (typeof v === 'string' && v) {
        el.tbVer.textContent = v;
        el.abVer.textContent = v;
      }
    } catch (_) { /* keep the built-in version */ }
  }

  function applyConfig() {
    el.tbBack.href = config.portalUrl;
    el.forum.href = config.forumUrl;
    el.addr.placeholder = '输入网址或搜索词，回车前往（支持 ' + config.siteDomain + ' 及基础静态网页）';
  }

  // ---------------------------------------------------------------------------
  // Boot.
  // ---------------------------------------------------------------------------
  async function boot() {
    window.addEventListener('error', (e) => {
      setStatus('页面异常：' + ((e && e.error && e.error.message) || (e && e.message) || '未知错误'));
    });
    window.addEventListener('unhandledrejection', (e) => {
      const r = e.reason;
      setStatus('页面异常：' + (r && r.message ? r.message : String(r)));
    });

    settings = asSettings(readStore(KEYS.settings, null));
    favorites = asList(readStore(KEYS.favorites, []), FAVORITES_CAP);
    history = asList(readStore(KEYS.history, []), HISTORY_CAP);
    tabs = [];

    desktop = window.__ovix !== null && window.__ovix !== undefined;
    applyConfig();
    bindTitleBar();
    await readVersion();
    applyTheme();
    bindControls();

    if (!desktop) {
      try {
        await window.__ovixwasm.init('ovixbrowser.wasm');
      } catch (e) {
        setStatus('内核加载失败：' + errorText(e));
        return;
      }
    }
    newTab();
  }

  boot();
})();

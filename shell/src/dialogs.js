import { addresses } from './addresses.js';
import { $ } from './elements.js';
import { historyView } from './history_view.js';
import { strings } from './strings.js';

// The dialogs (one visible at a time, over the mask), with the settings, history and favorites
// dialogs, the theme the settings choose, and the star button that keeps the favorites.
const SETTING_ROWS = [
  { key: 'theme', label: '界面主题', options: [['light', '浅色'], ['dark', '深色'], ['auto', '跟随系统']] },
  { key: 'font', label: '页面字号', options: [['small', '小'], ['normal', '标准'], ['large', '大']] },
  { key: 'start', label: '起始页', options: [['ntp', '新标签页'], ['blank', '空白页']] },
  { key: 'launch', label: '启动时', options: [['ntp', '打开新标签页'], ['restore', '继续上次浏览']] },
  { key: 'anim', label: '动画效果', options: [['on', '开'], ['off', '关']] }
];

// deps: store, toast, mask, btnStar, activeTab(), navigate(url), repaintActive().
export function createDialogs(deps) {
  const { store, mask, btnStar } = deps;
  const { isWebAddress, hostOf } = addresses;

  store.onChange((which) => {
    if (which === 'favorites') updateStarState();
    refreshOpenLists();
  });

  function modals() {
    return document.querySelectorAll('.modal');
  }

  let returnFocus = null; // what had the focus before a dialog took it

  // The dialog takes the keyboard focus: its search box when it has one, else the dialog itself.
  function openModal(id) {
    const before = document.activeElement;
    const wasOpen = anyOpen();
    closeModals(true);
    const m = $(id);
    if (!m) {
      if (!wasOpen) mask.hidden = true;
      return;
    }
    if (!wasOpen) returnFocus = before;
    mask.hidden = false;
    m.hidden = false;
    prepareModal(id);
    const box = m.querySelector('input[type="search"], input[type="text"]');
    (box || m).focus();
  }

  // Ctrl+H: the history dialog with its search box focused, opened unless it is open already.
  function openHistory() {
    if (!isShown('modal-history')) {
      openModal('modal-history');
      return;
    }
    const box = $('history-search');
    box.focus();
    box.select();
  }

  function closeModals(keepMask) {
    modals().forEach((m) => { m.hidden = true; });
    if (keepMask) return;
    mask.hidden = true;
    const back = returnFocus;
    returnFocus = null;
    if (back && back.isConnected && back.focus && document.activeElement !== back) back.focus();
  }

  function anyOpen() {
    return !mask.hidden;
  }

  function prepareModal(id) {
    if (id === 'modal-settings') markSettings();
    else if (id === 'modal-history') {
      $('history-search').value = '';
      buildHistoryList();
    }
    else if (id === 'modal-favorites') buildFavoritesList();
    else if (id === 'modal-clear') $(id).querySelectorAll('input[type="checkbox"]').forEach((c) => { c.checked = false; });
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

  function applyTheme() {
    const theme = store.setting('theme');
    let dark = theme === 'dark';
    if (theme === 'auto' && window.matchMedia) {
      dark = window.matchMedia('(prefers-color-scheme: dark)').matches;
    }
    document.body.classList.toggle('dark', dark);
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
      b.classList.toggle('active', store.setting(b.dataset.key) === b.dataset.value);
    });
  }

  function chooseSetting(key, value) {
    store.setSetting(key, value);
    markSettings();
    applyTheme();
    if (key === 'font' || key === 'theme') deps.repaintActive();
    deps.toast('设置已保存');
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
    del.setAttribute('aria-label', delTitle);
    del.textContent = '×';
    row.appendChild(del);
    row.addEventListener('click', (e) => {
      if (e.target.closest('.row-del')) {
        onDelete(rec);
        return;
      }
      closeModals();
      deps.navigate(rec.url);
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

  function historyRow(rec) {
    return listRow(rec, store.isFav(rec.url) ? '★' : '·', hostOf(rec.url) + ' · ' + strings.fmtTime(rec.ts), '删除',
      (r) => store.dropHistoryRecord(r));
  }

  // The entries that match the search box, under a heading for each day with its own delete.
  function buildHistoryList() {
    const body = $('history-body');
    const query = $('history-search').value;
    body.textContent = '';
    const list = document.createElement('div');
    list.className = 'list';
    const days = historyView.groups(store.history(), query, Date.now());
    if (!store.history().length) list.appendChild(textSpan('list-empty', '暂无浏览记录'));
    else if (!days.length) list.appendChild(textSpan('list-empty', '没有找到匹配的记录'));
    for (const day of days) {
      const head = document.createElement('div');
      head.className = 'list-day';
      head.appendChild(textSpan('day-label', day.label));
      const del = document.createElement('button');
      del.type = 'button';
      del.className = 'day-del';
      del.textContent = '删除这一天';
      del.title = query.trim() ? '删除这一天中找到的记录' : '删除这一天的记录';
      del.addEventListener('click', () => store.dropHistoryRecords(day.records));
      head.appendChild(del);
      list.appendChild(head);
      for (const rec of day.records) list.appendChild(historyRow(rec));
    }
    body.appendChild(list);
    const clear = document.createElement('button');
    clear.type = 'button';
    clear.className = 'list-clear';
    clear.textContent = '清空历史记录';
    clear.addEventListener('click', () => {
      store.clearHistory();
      deps.toast('历史记录已清空');
    });
    body.appendChild(clear);
  }

  function buildFavoritesList() {
    const body = $('favorites-body');
    body.textContent = '';
    fillList(body, store.favorites(), '还没有收藏，点击地址栏星标收藏页面', (rec) =>
      listRow(rec, '★', (rec.folder ? rec.folder.join(' / ') + ' · ' : '') + hostOf(rec.url), '取消收藏',
        (r) => store.dropFavoriteRecord(r)));
  }

  function updateStarState() {
    const tab = deps.activeTab();
    const on = !!tab && isWebAddress(tab.url) && store.isFav(tab.url);
    btnStar.classList.toggle('on', on);
  }

  function toggleFavorite() {
    const tab = deps.activeTab();
    if (!tab || !isWebAddress(tab.url)) {
      deps.toast('仅支持收藏网页地址', true);
      return;
    }
    if (store.isFav(tab.url)) {
      store.removeFavorite(tab.url);
      deps.toast('已取消收藏');
    } else {
      store.addFavorite(tab.url, tab.title);
      deps.toast('已收藏');
    }
  }

  function bind() {
    buildSettings();
    btnStar.addEventListener('click', toggleFavorite);
    mask.addEventListener('click', () => closeModals());
    document.querySelectorAll('.modal-x').forEach((x) => x.addEventListener('click', () => closeModals()));
    const search = $('history-search');
    search.addEventListener('input', buildHistoryList);
    // Enter opens the first entry found.
    search.addEventListener('keydown', (e) => {
      if (e.key !== 'Enter' || e.isComposing) return;
      const first = $('history-body').querySelector('.list-row');
      if (!first) return;
      e.preventDefault();
      first.click();
    });
  }

  return { openModal, openHistory, closeModals, anyOpen, applyTheme, updateStarState, toggleFavorite, bind };
}

// The shell's own menu on a right-click in the page: for a link, an image, a selection, or the
// page itself. Keys (through the key map): arrows move between items, Enter chooses, Escape closes.
// deps: pagebox, hits (linkAt), pageText, selection (copyText too), tabs, resolveRef(ref),
// openLink(href, newTab, background) for a link as written, openImage(url), viewSource(),
// download(url) for "另存为".
export function createContextMenu(deps) {
  const { pagebox, pageText, selection, tabs } = deps;
  const menu = document.createElement('div');
  menu.id = 'ctx-menu';
  menu.className = 'glass';
  menu.tabIndex = -1;
  menu.hidden = true;
  let restoreFocus = null;

  function isOpen() {
    return !menu.hidden;
  }

  function close() {
    if (!isOpen()) return;
    menu.hidden = true;
    menu.textContent = '';
    if (restoreFocus && document.activeElement && menu.contains(document.activeElement)) restoreFocus.focus({ preventScroll: true });
    if (document.activeElement === menu) pagebox.focus({ preventScroll: true });
  }

  // items: [{ label, act, disabled }] or 'sep'.
  function itemsAt(x, y) {
    const items = [];
    const link = deps.hits.linkAt(x, y);
    const src = pageText.imageAt(x, y);
    if (link && link.href) {
      const url = deps.resolveRef(link.href);
      items.push({ label: '在新标签页中打开', act: () => deps.openLink(link.href, true, true) });
      items.push({ label: '复制链接地址', act: () => selection.copyText(url) });
      if (/^https?:/i.test(url)) items.push({ label: '链接另存为…', act: () => deps.download(url) });
    }
    if (src) {
      const url = deps.resolveRef(src);
      if (items.length) items.push('sep');
      items.push({ label: '在新标签页中打开图片', act: () => deps.openImage(url) });
      items.push({ label: '复制图片地址', act: () => selection.copyText(url) });
      if (/^(https?|data|blob):/i.test(url)) items.push({ label: '图片另存为…', act: () => deps.download(url) });
    }
    if (selection.hasSelection()) {
      if (items.length) items.push('sep');
      items.push({ label: '复制', act: () => selection.copy() });
    }
    if (!items.length) {
      const tab = tabs.activeTab();
      const entries = tab ? tab.entries.length : 0;
      items.push({ label: '后退', act: tabs.goBack, disabled: !tab || tab.ei <= 0 });
      items.push({ label: '前进', act: tabs.goForward, disabled: !tab || tab.ei < 0 || tab.ei >= entries - 1 });
      items.push({ label: '重新加载', act: tabs.reload });
      items.push('sep');
      items.push({ label: '全选', act: selection.selectAll });
      items.push({ label: '查看源代码', act: deps.viewSource, disabled: !tab || tab.ei < 0 });
    }
    return items;
  }

  function open(e) {
    const p = pageText.pagePoint(e.clientX, e.clientY);
    const items = itemsAt(p.x, p.y);
    menu.textContent = '';
    for (const it of items) {
      if (it === 'sep') {
        const sep = document.createElement('div');
        sep.className = 'menu-sep';
        menu.appendChild(sep);
        continue;
      }
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'ctx-item';
      b.textContent = it.label;
      b.disabled = !!it.disabled;
      b.addEventListener('click', () => {
        close();
        it.act();
      });
      menu.appendChild(b);
    }
    restoreFocus = document.activeElement;
    menu.hidden = false;
    // Inside the window, flipped to the pointer's other side where it would not fit.
    const w = menu.offsetWidth, h = menu.offsetHeight;
    let x = e.clientX, y = e.clientY;
    if (x + w > window.innerWidth - 4) x = Math.max(4, x - w);
    if (y + h > window.innerHeight - 4) y = Math.max(4, y - h);
    menu.style.left = x + 'px';
    menu.style.top = y + 'px';
    menu.focus({ preventScroll: true });
  }

  function moveFocus(dir) {
    const items = Array.from(menu.querySelectorAll('.ctx-item:not(:disabled)'));
    if (!items.length) return;
    const at = items.indexOf(document.activeElement);
    const next = at < 0 ? (dir > 0 ? 0 : items.length - 1) : (at + dir + items.length) % items.length;
    items[next].focus();
  }

  function bind() {
    document.body.appendChild(menu);
    pagebox.addEventListener('contextmenu', (e) => {
      // A text field of the page keeps the web view's own menu (cut, copy, paste).
      if (e.target && /^(INPUT|TEXTAREA|SELECT)$/.test(e.target.tagName)) return;
      e.preventDefault();
      open(e);
    });
    document.addEventListener('mousedown', (e) => {
      if (isOpen() && !menu.contains(e.target)) close();
    }, true);
    window.addEventListener('blur', close);
    window.addEventListener('resize', close);
    pagebox.addEventListener('scroll', close, { passive: true });
    menu.addEventListener('contextmenu', (e) => e.preventDefault());
  }

  return { isOpen, close, moveFocus, bind };
}

import { addresses } from './addresses.js';
import { content } from './content.js';
import { downloadLinks } from './download_links.js';
import { sourceView } from './source_view.js';
import { strings } from './strings.js';

// What links and the page menu open: a link in this tab or a new one (middle-click and Ctrl+click
// behind the active tab, Ctrl+Shift+click in front), the address under the pointer in the status
// line, an image alone in a new tab, and the page's source in a new tab.
// A link on a web page reaches web and mail addresses only; the shell's own pages (start, blank
// and error pages) may also reach its internal addresses.
// A web link with the `download` attribute is downloaded instead of shown.
// deps: layer (the hit layer), pagebox, painter, tabs, setHover(text), toast(msg, isErr),
// openExternal(url), download(url, opts).
export function createLinkActions(deps) {
  const { layer, pagebox, painter, tabs } = deps;

  function openInNewTab(url, background) {
    tabs.newTab(url, { background: background });
  }

  // Whether the page whose links are shown is one the shell made itself.
  function ownPageShown() {
    const shown = painter.current();
    return !!(shown && shown.entry && shown.entry.made);
  }

  // Whether the page shown is a local file the user opened.
  function localPageShown() {
    const tab = tabs.activeTab();
    return !!tab && addresses.isFileAddress(tab.url);
  }

  // Opens a link of the shown page as written in its region: here, or in a new tab when newTab.
  // A local page's link to a local file asks the user for that file, as a typed address does.
  function open(href, newTab, background) {
    const url = tabs.resolveRef(href);
    const kind = addresses.linkKind(url, ownPageShown());
    if (!kind && addresses.isFileAddress(url) && localPageShown()) tabs.navigate(url, { byUser: true });
    else if (!kind && addresses.isFileAddress(url)) deps.toast('已拦截此链接：网页不能打开本地文件', true);
    else if (!kind) deps.toast('已拦截此链接：网页中的链接只能打开 http、https 或 mailto 地址', true);
    else if (kind === 'mail') deps.openExternal(url);
    else if (kind === 'web' && /^https?:/i.test(url) && downloadName(href) !== null) deps.download(url, { name: downloadName(href) });
    else if (newTab) openInNewTab(url, background);
    else tabs.navigate(url);
  }

  // The shown page's download name for a link as written, or null for a plain link.
  function downloadName(href) {
    const shown = painter.current();
    return shown && shown.entry ? downloadLinks.nameFor(shown.entry.html, href) : null;
  }

  function follow(href, e) {
    if (e && (e.ctrlKey || e.metaKey)) open(href, true, !e.shiftKey);
    else open(href, false);
  }

  function hrefUnder(target) {
    const hit = target && target.closest ? target.closest('.hit') : null;
    return hit && hit.dataset.href ? hit.dataset.href : '';
  }

  // The image is shown by a page of its own at its natural size once it has loaded (the engine
  // cannot know it); the tab keeps the image's address and reload shows that page again.
  function openImage(url) {
    const img = new Image();
    const done = (w, h) => {
      // The same page as an image address opened from the address bar.
      const html = content.imagePage(url, w, h, Math.max(200, pagebox.clientWidth));
      tabs.openPage(url, strings.titleFromHtml(html), html, { background: false });
    };
    let settled = false;
    const settle = (w, h) => { if (!settled) { settled = true; done(w, h); } };
    img.onload = () => settle(img.naturalWidth, img.naturalHeight);
    img.onerror = () => settle(0, 0);
    setTimeout(() => settle(0, 0), 5000);
    img.src = url;
  }

  function viewSource() {
    const tab = tabs.activeTab();
    const entry = tab && tab.entries[tab.ei];
    if (!entry || typeof entry.html !== 'string') return;
    const url = 'view-source:' + entry.url;
    tabs.openPage(url, url, sourceView.page(entry.html, url), { background: false });
  }

  function bind() {
    layer.addEventListener('mouseover', (e) => {
      const href = hrefUnder(e.target);
      deps.setHover(href ? tabs.resolveRef(href) : '');
    });
    layer.addEventListener('mouseout', (e) => {
      if (!hrefUnder(e.relatedTarget)) deps.setHover('');
    });
    pagebox.addEventListener('mouseleave', () => deps.setHover(''));
    painter.onShown(() => deps.setHover(''));
    // The middle button pressed and released on one link opens it behind the active tab (and
    // never starts autoscroll). Press and release rather than auxclick, which not every web view
    // sends.
    let middleOn = '';
    layer.addEventListener('mousedown', (e) => {
      if (e.button !== 1) return;
      middleOn = hrefUnder(e.target);
      if (middleOn) e.preventDefault();
    });
    layer.addEventListener('mouseup', (e) => {
      if (e.button !== 1) return;
      const href = hrefUnder(e.target);
      const was = middleOn;
      middleOn = '';
      if (!href || href !== was) return;
      e.preventDefault();
      open(href, true, !e.shiftKey);
    });
  }

  return { follow, open, openImage, viewSource, bind };
}

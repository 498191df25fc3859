// From an address to HTML: the address kinds, the fetch with its proxy fallback, the generated
// pages, and the actions and external opening that some addresses trigger instead.
const PANEL_ADDRESSES = {
  'about:settings': 'modal-settings',
  'about:history': 'modal-history',
  'about:favorites': 'modal-favorites',
  'about:about': 'modal-about',
  'about:update': 'modal-update'
};

// deps: config, host, store, toast, isDark() for the start page's colours, openTab() for action:newtab.
function createLoader(deps) {
  const { config, host, store } = deps;

  function normalizeUrl(input) {
    return addresses.normalize(input, config.searchOrigin);
  }

  // Dialog id of a panel address, or '' for any other address.
  function panelFor(u) {
    return Object.prototype.hasOwnProperty.call(PANEL_ADDRESSES, u) ? PANEL_ADDRESSES[u] : '';
  }

  function proxyUrl(url) {
    let base;
    try { base = new URL(config.proxyUrl, location.href).href; } catch (_) { base = config.proxyUrl; }
    return addresses.proxied(base, url);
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

  function startHtml() {
    return pages.start({
      dark: deps.isDark(), hour: new Date().getHours(),
      favorites: store.favorites(), history: store.history(), version: VERSION,
      portalUrl: config.portalUrl, forumUrl: config.forumUrl, siteDomain: config.siteDomain
    });
  }

  // HTML of a built-in page, or null when the address is fetched.
  function builtinHtml(u) {
    if (u === 'about:start' || u === 'about:home') return startHtml();
    if (u === 'about:blank') return pages.blank(deps.isDark());
    return null;
  }

  function errorHtml(title, msg, openUrl) {
    return pages.error(title, msg, openUrl, deps.isDark());
  }

  // How a generated page was made, kept with its entry so that it can be made again in the other
  // theme: { kind, dark } plus the error page's title, message and address.
  function builtinMade(u) {
    if (u === 'about:start' || u === 'about:home') return { kind: 'start', dark: deps.isDark() };
    if (u === 'about:blank') return { kind: 'blank', dark: deps.isDark() };
    return null;
  }

  function errorMade(title, msg, openUrl) {
    return { kind: 'error', dark: deps.isDark(), title: title, msg: msg, openUrl: openUrl };
  }

  // The HTML to paint for an entry: a generated page made in another theme is made again first.
  function entryHtml(entry) {
    const made = entry.made;
    const dark = deps.isDark();
    if (!made || made.dark === dark) return entry.html;
    if (made.kind === 'start') entry.html = startHtml();
    else if (made.kind === 'blank') entry.html = pages.blank(dark);
    else if (made.kind === 'error') entry.html = errorHtml(made.title, made.msg, made.openUrl);
    made.dark = dark;
    return entry.html;
  }

  function openExternal(url) {
    const out = addresses.externalAddress(url);
    if (!out) {
      deps.toast('仅支持打开网页地址', true);
      return;
    }
    if (host.desktop) host.invokeQuietly('ovixSR_open_external', { url: out });
    else window.open(out, '_blank', 'noopener');
  }

  function handleAction(u) {
    const q = u.indexOf('?');
    const params = new URLSearchParams(q < 0 ? '' : u.slice(q + 1));
    if (u.startsWith('action:open')) {
      openExternal(params.get('url') || config.portalUrl);
    } else if (u.startsWith('action:toolbox')) {
      openExternal(config.portalUrl);
    } else if (u.startsWith('action:newtab')) {
      deps.openTab();
    }
  }

  return {
    normalizeUrl, panelFor, fetchPage, builtinHtml, startHtml, errorHtml, builtinMade, errorMade, entryHtml,
    titleFromHtml: strings.titleFromHtml, openExternal, handleAction
  };
}

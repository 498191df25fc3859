import { addresses } from './addresses.js';
import { charset } from './charset.js';
import { VERSION } from './config.js';
import { content } from './content.js';
import { failures } from './failures.js';
import { pages } from './pages.js';
import { slices } from './slices.js';
import { strings } from './strings.js';

// From an address to HTML: the address kinds, the fetch with its proxy fallback, the generated
// pages, and the actions and external opening that some addresses trigger instead.
const PROXY_TOKEN_PATH = '/proxy-token';
const PROXY_COOKIES_PATH = '/proxy-cookies/clear';
// The shell's own proxied image fetches at once; the proxy gives them a lane of their own too.
const PROXIED_IMAGES_AT_ONCE = 4;
const DECODE_PIECE = 1 << 19; // bytes of a page decoded per task
// A page's start (at most EARLY_UNTIL bytes of it) is offered for an early layout once EARLY_FROM
// bytes have arrived, until it is taken or that much is in.
const EARLY_FROM = 1 << 16;
const EARLY_UNTIL = 1 << 18;
const PANEL_ADDRESSES = {
  'about:settings': 'modal-settings',
  'about:history': 'modal-history',
  'about:favorites': 'modal-favorites',
  'about:about': 'modal-about',
  'about:update': 'modal-update'
};

// deps: config, host, store, toast, isDark() for the start page's colours, openTab() for action:newtab,
// pageWidth() for fitting a lone image, download(url, opts) for what the browser does not show.
export function createLoader(deps) {
  const { config, host, store } = deps;

  function normalizeUrl(input) {
    return addresses.normalize(input, config.searchOrigin);
  }

  // Dialog id of a panel address, or '' for any other address.
  function panelFor(u) {
    return Object.prototype.hasOwnProperty.call(PANEL_ADDRESSES, u) ? PANEL_ADDRESSES[u] : '';
  }

  function proxyBase() {
    try { return new URL(config.proxyUrl, location.href).href; } catch (_) { return config.proxyUrl; }
  }

  function proxyUrl(url) {
    return addresses.proxied(proxyBase(), url);
  }

  // The proxy of the shell's own origin serves only fetches that carry this run's token, which
  // the desktop program gives through its channel and the web edition's server at /proxy-token.
  // A proxy elsewhere gets no token.
  let tokenAsked = null;
  function proxyToken() {
    let own = false;
    try {
      const base = new URL(proxyBase());
      own = base.protocol === location.protocol && base.host === location.host;
    } catch (_) { /* not an address: no token */ }
    if (!own) return Promise.resolve('');
    if (!tokenAsked) {
      tokenAsked = (host.desktop
        ? host.invoke('ovixSR_proxy_token')
        : fetch(new URL(PROXY_TOKEN_PATH, location.href).href, { cache: 'no-store' })
          .then((res) => (res.ok ? res.text() : ''))
      ).then((t) => String(t || '')).catch(() => { tokenAsked = null; return ''; });
    }
    return tokenAsked;
  }

  // A fetch through the proxy; purpose 'image' puts it in the proxy's image lane. init may carry
  // a form's POST: method, body and its Content-Type in headers (an object or Headers).
  async function proxyFetch(url, init, purpose) {
    const token = await proxyToken();
    const headers = new Headers(init && init.headers);
    if (token) headers.set('X-OvixSR-Token', token);
    if (token && purpose) headers.set('X-OvixSR-Purpose', purpose);
    return fetch(proxyUrl(url), Object.assign({}, init, { headers: headers }));
  }

  // Forgets the cookies the shell's own proxy keeps for the sites; a proxy elsewhere keeps none
  // of ours. Resolves once done, rejects with the reason.
  async function clearProxyCookies() {
    if (host.desktop) return host.invoke('ovixSR_proxy_clear_cookies');
    const token = await proxyToken();
    if (!token) return undefined;
    const res = await fetch(new URL(PROXY_COOKIES_PATH, location.href).href,
      { method: 'POST', cache: 'no-store', headers: { 'X-OvixSR-Token': token } });
    if (!res.ok) throw new Error('HTTP ' + res.status);
    return undefined;
  }

  // A failure whose error page carries its own title.
  function loadError(message, pageTitle) {
    const e = new Error(message);
    if (pageTitle) e.pageTitle = pageTitle;
    return e;
  }

  function tooLarge(reason) {
    const e = loadError(reason || '页面过大（超过 20 MB）', '页面过大');
    e.downloadable = true;
    return e;
  }

  function dropBody(res) {
    if (res.body) res.body.cancel().catch(() => {});
  }

  // Origins whose pages came through the proxy after a direct request got no response: for the
  // rest of the session they go to the proxy at once, rather than asking the site twice.
  const proxiedOrigins = new Set();

  function originOf(url) {
    try { return new URL(url).origin; } catch (_) { return ''; }
  }

  // The direct request, or the proxied one when the direct one got no response at all.
  // post: { body, contentType } sends a form's POST instead, always through the proxy: a direct
  // POST that the browser's cross-origin rules then refuse to show has still reached the site,
  // and asking again through the proxy would post twice; and the proxy keeps the site's cookies,
  // so the site's later pages go through it too.
  async function request(url, signal, post) {
    const init = { redirect: 'follow', cache: 'no-cache', signal: signal };
    const origin = originOf(url);
    if (post) {
      init.method = 'POST';
      init.body = post.body;
      init.headers = { 'Content-Type': post.contentType };
      try {
        const res = await proxyFetch(url, init);
        if (origin && origin !== 'null' && res.headers.get('X-OvixSR-Error') === null) proxiedOrigins.add(origin);
        return { res: res, proxied: true };
      } catch (e) {
        if (signal && signal.aborted) throw e;
        throw loadError('无法连接到代理服务，表单未能提交（' + failures.networkReason(e) + '）');
      }
    }
    if (!proxiedOrigins.has(origin)) {
      try {
        return { res: await fetch(url, init), proxied: false };
      } catch (e) {
        if (signal && signal.aborted) throw e;
      }
    }
    // No response at all (network, cross-origin or policy refusal): the proxy carries it.
    try {
      const res = await proxyFetch(url, init);
      if (origin && origin !== 'null' && res.headers.get('X-OvixSR-Error') === null) proxiedOrigins.add(origin);
      return { res: res, proxied: true };
    } catch (e) {
      if (signal && signal.aborted) throw e;
      throw loadError('无法连接到 ' + addresses.hostOf(url) + '，也无法连接到代理服务（' + failures.networkReason(e) + '）');
    }
  }

  // Reads the body up to the size limit, reporting the bytes so far. `head(bytes)` sees the first
  // bytes once and returns true to stop reading there. Resolves with the bytes, or null when
  // stopped at the head.
  async function readBody(res, onBytes, head) {
    if (!res.body) return new Uint8Array(await res.arrayBuffer());
    const reader = res.body.getReader();
    const chunks = [];
    let total = 0;
    let headSeen = !head;
    // The first `most` bytes so far (all of them by default).
    const joined = (most) => {
      const out = new Uint8Array(Math.min(total, most === undefined ? total : most));
      let at = 0;
      for (const c of chunks) {
        if (at === out.length) break;
        const part = Math.min(c.length, out.length - at);
        out.set(part < c.length ? c.subarray(0, part) : c, at);
        at += part;
      }
      return out;
    };
    for (;;) {
      const { done, value } = await reader.read();
      if (value) {
        chunks.push(value);
        total += value.length;
        if (total > content.SIZE_LIMIT) {
          reader.cancel().catch(() => {});
          throw tooLarge();
        }
        onBytes(total, joined);
      }
      if (!headSeen && (done || total >= content.SNIFF_BYTES)) {
        headSeen = true;
        if (head(joined())) {
          reader.cancel().catch(() => {});
          return null;
        }
      }
      if (done) return joined();
    }
  }

  // Images the shell's policy refuses to load directly (plain http on the desktop) come through
  // the proxy: fetched a few at a time, within the page size limit, and shown from a blob.
  function imageNeedsProxy(url) {
    return host.desktop && /^http:/i.test(String(url));
  }

  const imageLine = [];
  let imagesLoading = 0;

  function nextProxiedImage() {
    while (imagesLoading < PROXIED_IMAGES_AT_ONCE && imageLine.length) {
      const job = imageLine.shift();
      if (job.wanted && !job.wanted()) {
        job.reject(new DOMException('stopped', 'AbortError'));
        continue;
      }
      imagesLoading++;
      fetchProxiedImage(job.url).then(job.resolve, job.reject).then(() => {
        imagesLoading--;
        nextProxiedImage();
      });
    }
  }

  async function fetchProxiedImage(url) {
    const res = await proxyFetch(url, { cache: 'no-cache' }, 'image');
    if (!res.ok || res.headers.get('X-OvixSR-Error') !== null) {
      dropBody(res);
      throw loadError('HTTP ' + res.status);
    }
    if (Number(res.headers.get('Content-Length')) > content.SIZE_LIMIT) {
      dropBody(res);
      throw tooLarge();
    }
    const bytes = await readBody(res, () => {}, null);
    return URL.createObjectURL(new Blob([bytes]));
  }

  // Resolves with a blob address of the image at `url` (revoke it once loaded); `wanted()`, when
  // given, says whether it is still needed when its turn comes.
  function proxiedImage(url, wanted) {
    return new Promise((resolve, reject) => {
      imageLine.push({ url, wanted, resolve, reject });
      nextProxiedImage();
    });
  }

  // Natural size of the image at `url`, as the page's own image loading sees it.
  function imageSize(url, signal) {
    return new Promise((resolve, reject) => {
      const img = new Image();
      let blobUrl = '';
      const stop = () => { img.src = ''; reject(new DOMException('stopped', 'AbortError')); };
      if (signal) signal.addEventListener('abort', stop, { once: true });
      img.onload = () => {
        if (blobUrl) URL.revokeObjectURL(blobUrl);
        resolve({ w: img.naturalWidth, h: img.naturalHeight });
      };
      img.onerror = () => reject(loadError('图片无法显示（无法读取或解码）', '无法显示此内容'));
      if (!imageNeedsProxy(url)) {
        img.src = url;
        return;
      }
      proxiedImage(url, () => !(signal && signal.aborted)).then((b) => { blobUrl = b; img.src = b; }, img.onerror);
    });
  }

  // The address an answer came from after redirects: the response's own, or the one the proxy
  // names; '' when neither says.
  function landedAt(res, proxied) {
    const named = proxied ? res.headers.get('X-OvixSR-Final-Url') : res.redirected ? res.url : '';
    return named && /^https?:/i.test(named) ? named : '';
  }

  // The HTML shown for `url`: the page itself, or a generated page for plain text and images.
  // opts: signal (stops the load), progress({phase: 'connect' | 'receive', host, bytes}), post
  // ({ body, contentType }: a form's POST), landed(url) told where redirects ended, early(text)
  // shown the start of an HTML page while the rest arrives, until it returns true.
  async function fetchPage(url, opts) {
    const signal = opts && opts.signal;
    const progress = (opts && opts.progress) || (() => {});
    let early = (opts && opts.early) || null;
    let host = '';
    try { host = new URL(url).host; } catch (_) { /* not an address */ }
    progress({ phase: 'connect', host: host });
    const { res, proxied } = await request(url, signal, opts && opts.post);
    const landed = landedAt(res, proxied);
    if (landed && opts && opts.landed) opts.landed(landed);
    const failure = proxied ? res.headers.get('X-OvixSR-Error') : null;
    if (failure !== null) {
      // The proxy could not reach the page; its body says why.
      const reason = (await res.text().catch(() => '')).trim();
      if (failure.trim().toLowerCase() === 'too-large') throw tooLarge(reason);
      throw loadError('HTTP ' + res.status + (reason ? '：' + reason : ''));
    }
    if (!res.ok) {
      dropBody(res);
      throw loadError('服务器返回错误 HTTP ' + res.status);
    }
    let type = proxied ? res.headers.get('X-OvixSR-Content-Type') : res.headers.get('Content-Type');
    if (type !== null && !content.essence(type)) type = null;
    let kind = type === null ? '' : content.kindOf(type);
    if (kind === 'other') {
      // Not shown: downloaded instead, whatever its size (the web edition reads on from this
      // response).
      offerDownload(url, res);
      throw notShown(type);
    }
    if (Number(res.headers.get('Content-Length')) > content.SIZE_LIMIT) {
      dropBody(res);
      throw tooLarge();
    }
    let bytes = null;
    if (kind === 'html' || kind === 'text' || kind === '') {
      bytes = await readBody(res, (n, soFar) => {
        progress({ phase: 'receive', host: host, bytes: n });
        if (!early || kind !== 'html' || n < EARLY_FROM) return;
        if (early(charset.decode(soFar(EARLY_UNTIL), type)) || n >= EARLY_UNTIL) early = null;
      },
        kind ? null : (head) => {
          type = content.sniff(head);
          kind = content.kindOf(type);
          return kind !== 'html';
        });
    } else {
      dropBody(res);
    }
    if (kind === 'other') {
      // Sniffed as not shown; the head read so far is gone, so the download asks again.
      offerDownload(url, null);
      throw notShown(type);
    }
    if (kind === 'image') {
      const size = await imageSize(url, signal);
      return content.imagePage(url, size.w, size.h, deps.pageWidth ? deps.pageWidth() : 800);
    }
    // A few megabytes of text take longer to decode than a task should last.
    let text;
    if (bytes.length > DECODE_PIECE) {
      text = await slices.done(charset.decodeSteps(bytes, type, DECODE_PIECE));
      await new Promise((resolve) => slices.later(resolve)); // what follows in a task of its own
    } else {
      text = charset.decode(bytes, type);
    }
    if (signal && signal.aborted) throw new DOMException('stopped', 'AbortError');
    if (opts && opts.received) opts.received(bytes, type);
    return kind === 'text' ? content.textPage(url, text) : text;
  }

  function notShown(type) {
    const e = loadError('此地址的内容类型为 ' + content.essence(type) + '，浏览器无法显示，已开始下载。', '无法显示此内容');
    e.downloadable = true;
    return e;
  }

  function offerDownload(url, res) {
    if (!deps.download) {
      if (res) dropBody(res);
      return;
    }
    if (host.desktop && res) dropBody(res); // the program fetches it itself
    deps.download(url, { response: host.desktop ? null : res });
  }

  function startHtml() {
    return pages.start({
      dark: deps.isDark(), hour: new Date().getHours(),
      favorites: store.favorites(), history: store.history(), version: VERSION,
      portalUrl: config.portalUrl, forumUrl: config.forumUrl, siteDomain: config.siteDomain,
      desktop: host.desktop
    });
  }

  // HTML of a built-in page, or null when the address is fetched.
  function builtinHtml(u) {
    if (u === 'about:start' || u === 'about:home') return startHtml();
    if (u === 'about:blank') return pages.blank(deps.isDark());
    return null;
  }

  // download: the page offers to download `openUrl` first.
  function errorHtml(title, msg, openUrl, download) {
    return pages.error(title, msg, openUrl, deps.isDark(), download);
  }

  // How a generated page was made, kept with its entry so that it can be made again in the other
  // theme: { kind, dark } plus the error page's title, message and address.
  function builtinMade(u) {
    if (u === 'about:start' || u === 'about:home') return { kind: 'start', dark: deps.isDark() };
    if (u === 'about:blank') return { kind: 'blank', dark: deps.isDark() };
    return null;
  }

  function errorMade(title, msg, openUrl, download) {
    return { kind: 'error', dark: deps.isDark(), title: title, msg: msg, openUrl: openUrl, download: !!download };
  }

  // The HTML to paint for an entry: a generated page made in another theme is made again first.
  function entryHtml(entry) {
    const made = entry.made;
    const dark = deps.isDark();
    if (!made || made.dark === dark) return entry.html;
    if (made.kind === 'start') entry.html = startHtml();
    else if (made.kind === 'blank') entry.html = pages.blank(dark);
    else if (made.kind === 'error') entry.html = errorHtml(made.title, made.msg, made.openUrl, made.download);
    made.dark = dark;
    return entry.html;
  }

  function openExternal(url) {
    const out = addresses.externalAddress(url);
    if (!out) {
      deps.toast('仅支持打开网页地址', true);
      return;
    }
    const shown = addresses.hostOf(out) || out;
    if (!host.desktop) {
      window.open(out, '_blank', 'noopener');
      deps.toast('已在新标签页中打开 ' + shown);
      return;
    }
    host.invoke('ovixSR_open_external', { url: out }).then(
      () => deps.toast('已在系统浏览器中打开 ' + shown),
      () => deps.toast('无法在系统浏览器中打开 ' + shown, true));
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
    } else if (u.startsWith('action:download')) {
      const url = addresses.externalAddress(params.get('url') || '');
      if (url && /^https?:/i.test(url) && deps.download) deps.download(url, {});
      else deps.toast('只能下载 http 或 https 地址', true);
    }
  }

  return {
    normalizeUrl, panelFor, fetchPage, builtinHtml, startHtml, errorHtml, builtinMade, errorMade, entryHtml,
    titleFromHtml: strings.titleFromHtml, openExternal, handleAction, imageNeedsProxy, proxiedImage, proxyFetch,
    clearProxyCookies, request
  };
}

import { content } from './content.js';
import { fileNames } from './file_names.js';

// Downloads and saving. The desktop program downloads by itself (streamed to the download
// folder, never through this page) and tells the shell when something changed, which then asks
// for the list; the web edition reads the body here and hands it to the browser's own download
// as a blob, or, past the memory limit, has the browser fetch it from the file server, which
// streams it through as an attachment. The panel (Ctrl+J) lists them with their progress.
// deps: host, loader (request), toast(msg, isErr), openModal(id),
// list (the panel's list element), activeEntry() (the shown tab's current entry).
const MEMORY_LIMIT = 64 * 1024 * 1024; // the web edition keeps a body this large in memory
const FINISHED_KEPT = 50;
const POLL_MS = 1000;
const DOWNLOAD_PATH = '/download'; // the web edition's file server
const TOKEN_PATH = '/proxy-token';

export function createDownloads(deps) {
  const { host, loader } = deps;
  const records = []; // { id, url, name, state, received, total, error, samples, abort }
  let localSeq = 0;
  let polling = null;

  function finished(r) {
    return r.state === 'done' || r.state === 'failed' || r.state === 'cancelled';
  }

  function trim() {
    let extra = records.filter(finished).length - FINISHED_KEPT;
    for (let i = 0; i < records.length && extra > 0;) {
      if (finished(records[i])) { records.splice(i, 1); extra--; } else i++;
    }
  }

  // Speed over the last few seconds of samples; remaining time from it.
  function note(r) {
    const now = Date.now();
    r.samples = (r.samples || []).filter((s) => now - s.t <= 3000);
    r.samples.push({ t: now, bytes: r.received });
  }

  function speedOf(r) {
    const s = r.samples || [];
    if (s.length < 2) return 0;
    const dt = (s[s.length - 1].t - s[0].t) / 1000;
    return dt > 0 ? (s[s.length - 1].bytes - s[0].bytes) / dt : 0;
  }

  function duration(seconds) {
    const s = Math.max(1, Math.round(seconds));
    if (s < 60) return s + ' 秒';
    if (s < 3600) return Math.floor(s / 60) + ' 分 ' + (s % 60) + ' 秒';
    return Math.floor(s / 3600) + ' 小时 ' + Math.floor((s % 3600) / 60) + ' 分';
  }

  const STATE_TEXT = { done: '已完成', failed: '失败', cancelled: '已取消', paused: '已暂停' };

  function describe(r) {
    const size = r.total >= 0 ? content.byteSize(r.received) + ' / ' + content.byteSize(r.total) : content.byteSize(r.received);
    if (r.state === 'active') {
      const speed = speedOf(r);
      let text = size + ' · ' + content.byteSize(Math.round(speed)) + '/s';
      if (speed > 0 && r.total > r.received) text += ' · 剩余 ' + duration((r.total - r.received) / speed);
      return text;
    }
    if (r.state === 'failed') return STATE_TEXT.failed + (r.error ? '：' + r.error : '');
    if (r.state === 'done') return content.byteSize(r.received) + ' · ' + STATE_TEXT.done;
    return size + ' · ' + (STATE_TEXT[r.state] || '');
  }

  function button(label, act, cls) {
    const b = document.createElement('button');
    b.type = 'button';
    b.className = 'dl-act' + (cls ? ' ' + cls : '');
    b.textContent = label;
    b.addEventListener('click', act);
    return b;
  }

  function show() {
    const list = deps.list;
    if (!list) return;
    list.textContent = '';
    if (!records.length) {
      const empty = document.createElement('div');
      empty.className = 'dl-empty';
      empty.textContent = '还没有下载';
      list.appendChild(empty);
      return;
    }
    for (const r of records.slice().reverse()) {
      const row = document.createElement('div');
      row.className = 'dl-row';
      row.dataset.state = r.state;
      row.dataset.id = r.id;
      const name = document.createElement('div');
      name.className = 'dl-name';
      name.textContent = r.name;
      name.title = r.url;
      const bar = document.createElement('div');
      bar.className = 'dl-bar';
      const fill = document.createElement('div');
      fill.className = 'dl-fill';
      fill.style.width = (r.state === 'done' ? 100 : r.total > 0 ? Math.min(100, (r.received / r.total) * 100) : 0) + '%';
      bar.appendChild(fill);
      const info = document.createElement('div');
      info.className = 'dl-info';
      info.textContent = describe(r);
      const acts = document.createElement('div');
      acts.className = 'dl-acts';
      if (host.desktop && r.state === 'active') acts.appendChild(button('暂停', () => control(r, 'pause')));
      if (host.desktop && r.state === 'paused') acts.appendChild(button('继续', () => control(r, 'resume')));
      if (!finished(r)) acts.appendChild(button('取消', () => control(r, 'cancel'), 'dl-cancel'));
      if (host.desktop && r.state === 'done') {
        acts.appendChild(button('打开', () => control(r, 'open')));
        acts.appendChild(button('在文件夹中显示', () => control(r, 'show')));
      }
      if (finished(r)) acts.appendChild(button('移除', () => control(r, 'forget')));
      row.append(name, bar, info, acts);
      list.appendChild(row);
    }
  }

  function find(id) {
    return records.find((r) => r.id === id) || null;
  }

  // --- desktop: the program downloads, the shell asks how it goes ---

  function merge(list) {
    for (const d of list) {
      let r = find(d.id);
      if (!r) { r = { id: d.id }; records.push(r); }
      const was = r.state;
      Object.assign(r, { url: d.url, name: d.name, state: d.state, received: d.received, total: d.total, error: d.error });
      note(r);
      if (was && was !== r.state) announce(r);
    }
    for (let i = records.length - 1; i >= 0; i--) {
      if (!list.some((d) => d.id === records[i].id)) records.splice(i, 1);
    }
  }

  // Asks for the list; calls that come while it is asked make one more ask afterwards.
  let asking = false;
  let askAgain = false;
  async function refresh() {
    if (asking) { askAgain = true; return; }
    asking = true;
    let list = null;
    try { list = JSON.parse(await host.invoke('ovixSR_download_list')); } catch (_) { list = null; }
    asking = false;
    if (Array.isArray(list)) merge(list);
    show();
    if (askAgain) { askAgain = false; refresh(); }
  }

  // The program says when something changed; while a download is under way the list is also
  // asked for now and then, so that speed and time left follow a stalled transfer too.
  function poll() {
    if (polling) return;
    polling = setTimeout(async () => {
      await refresh();
      polling = null;
      if (records.some((r) => !finished(r))) poll();
    }, POLL_MS);
  }
  if (host.desktop) document.addEventListener('ovix-downloads-changed', () => { refresh(); });

  function announce(r) {
    if (r.state === 'done') deps.toast('下载完成：' + r.name);
    else if (r.state === 'failed') deps.toast('下载失败：' + r.name + (r.error ? '（' + r.error + '）' : ''), true);
  }

  // --- web edition: the body comes here, then goes to the browser's own download ---

  function handOver(blob, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    a.rel = 'noopener';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  }

  // The file server's token, which its download path asks for as its proxy does.
  function serverToken() {
    return fetch(new URL(TOKEN_PATH, location.href).href, { cache: 'no-store' })
      .then((res) => (res.ok ? res.text() : ''), () => '');
  }

  // Too large to hold here: the browser fetches it from the file server, which streams it
  // through as an attachment under the safe name.
  async function viaProxy(r) {
    const token = await serverToken();
    const u = new URL(DOWNLOAD_PATH, location.href);
    u.searchParams.set('u', r.url);
    u.searchParams.set('name', r.name);
    if (token) u.searchParams.set('token', token);
    const a = document.createElement('a');
    a.href = u.href;
    a.download = r.name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    r.state = 'done';
    r.error = '';
    deps.toast('已交给浏览器下载：' + r.name);
  }

  async function readInto(r, res) {
    const type = res.headers.get('X-OvixSR-Content-Type') || res.headers.get('Content-Type') || '';
    if (!r.named) r.name = fileNames.suggested(r.url, '', res.headers.get('Content-Disposition'));
    const declared = Number(res.headers.get('Content-Length'));
    r.total = declared > 0 ? declared : -1;
    if (declared > MEMORY_LIMIT) {
      if (res.body) res.body.cancel().catch(() => {});
      return viaProxy(r);
    }
    const chunks = [];
    const reader = res.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      r.received += value.length;
      note(r);
      if (r.received > MEMORY_LIMIT) {
        reader.cancel().catch(() => {});
        return viaProxy(r);
      }
      show();
    }
    handOver(new Blob(chunks, { type: content.essence(type) || 'application/octet-stream' }), r.name);
    r.state = 'done';
    announce(r);
  }

  async function fetchHere(r, res) {
    try {
      if (!res) {
        const got = await loader.request(r.url, r.abort.signal);
        res = got.res;
        if (got.proxied && res.headers.get('X-OvixSR-Error') !== null) {
          throw new Error((await res.text().catch(() => '')).trim() || 'HTTP ' + res.status);
        }
      }
      if (!res.ok) throw new Error('服务器返回错误 HTTP ' + res.status);
      await readInto(r, res);
    } catch (e) {
      if (r.state === 'cancelled') return;
      r.state = 'failed';
      r.error = (e && e.message) || String(e);
      announce(r);
    } finally {
      trim();
      show();
    }
  }

  // Starts downloading `url`. opts: name (the link's own suggestion), response (web edition: a
  // response already under way, read on from here).
  async function start(url, opts) {
    const o = opts || {};
    const name = fileNames.suggested(url, o.name || '', '');
    if (host.desktop) {
      try {
        const id = await host.invoke('ovixSR_download_start', { url: url, name: o.name ? name : '' });
        records.push({ id: String(id), url: url, name: name, state: 'active', received: 0, total: -1, error: '' });
        deps.toast('开始下载：' + name + '（Ctrl+J 查看）');
        show();
        poll();
      } catch (e) {
        deps.toast('无法下载：' + ((e && e.message) || String(e)), true);
      }
      return;
    }
    const r = { id: 'w' + (++localSeq), url: url, name: name, named: !!o.name, state: 'active', received: 0, total: -1, error: '', abort: new AbortController() };
    records.push(r);
    deps.toast('开始下载：' + name + '（Ctrl+J 查看）');
    show();
    await fetchHere(r, o.response || null);
  }

  async function control(r, action) {
    if (!host.desktop) {
      if (action === 'cancel' && !finished(r)) {
        r.state = 'cancelled';
        if (r.abort) r.abort.abort();
      } else if (action === 'forget') {
        records.splice(records.indexOf(r), 1);
      }
      show();
      return;
    }
    try {
      await host.invoke('ovixSR_download_control', { id: r.id, action: action });
    } catch (e) {
      deps.toast(String((e && e.message) || e), true);
    }
    if (action === 'forget') records.splice(records.indexOf(r), 1);
    show();
    poll();
  }

  // Saves `bytes` (the page as received) under `name`: to the download folder on the desktop,
  // through the browser's download in the web edition.
  async function saveBytes(bytes, name, type) {
    const safe = fileNames.safe(name);
    if (!host.desktop) {
      handOver(new Blob([bytes], { type: type || 'application/octet-stream' }), safe);
      return;
    }
    try {
      const saved = await host.invoke('ovixSR_save_file', { name: safe, data: toBase64(bytes) });
      deps.toast('已保存到下载文件夹：' + saved);
    } catch (e) {
      deps.toast('保存失败：' + ((e && e.message) || String(e)), true);
    }
  }

  function toBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  // Ctrl+S: the shown page as it was received (its bytes, in its own charset); a page the
  // shell made itself is saved as its HTML.
  function savePage() {
    const entry = deps.activeEntry();
    if (!entry) return;
    const base = pageFileName(entry);
    if (entry.raw) {
      saveBytes(entry.raw.bytes, base, content.essence(entry.raw.type) || 'text/html');
    } else if (typeof entry.html === 'string' && !entry.fetched) {
      saveBytes(new TextEncoder().encode(entry.html), base, 'text/html');
    } else if (/^https?:/i.test(entry.url)) {
      start(entry.url, { name: base });
    } else {
      deps.toast('此页面无法保存', true);
    }
  }

  // The address's own file name when it has one, else the page's title, as an .html file.
  function pageFileName(entry) {
    const fromUrl = fileNames.suggested(entry.url, '', '');
    if (/\.(s?html?|txt|xml|json)$/i.test(fromUrl)) return fromUrl;
    const title = String(entry.title || '').trim();
    return fileNames.safe(title || fromUrl) + '.html';
  }

  function openPanel() {
    deps.openModal('modal-downloads');
    show();
    if (host.desktop) poll();
  }

  return { start, savePage, openPanel, show, list: () => records.slice() };
}

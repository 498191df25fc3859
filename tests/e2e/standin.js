// Stand-in for the outside world on loopback: fixture sites with and without cross-origin
// headers, the page proxy (GET, and a form's POST logged with its bytes), a search page, a 404 page, an image and the maker's service interface.
// Nothing leaves the machine.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const FIXTURES = path.join(__dirname, 'fixtures');

function solidPng(w, h, [r, g, b]) {
  const chunk = (type, data) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(body) >>> 0);
    return Buffer.concat([len, body, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.alloc(1 + w * 3);
  for (let x = 0; x < w; x++) row.set([r, g, b], 1 + x * 3);
  const raw = Buffer.concat(Array.from({ length: h }, () => row));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr), chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))
  ]);
}

const escapeHtml = (s) => String(s).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);

// pages: extra generated pages by path (e.g. a large page for the benchmark): HTML text, or
// { status, type, body } for any other answer (cross-origin headers as the path's prefix says), or
// a function (req, res) answering itself (direct requests only).
function startStandin({ pages = {} } = {}) {
  const log = [];
  const png = solidPng(8, 8, [255, 0, 255]);
  let port = 0;

  function answer(url, cors) {
    const headers = cors ? { 'Access-Control-Allow-Origin': '*' } : {};
    const html = (status, body) => ({ status, headers: { ...headers, 'Content-Type': 'text/html; charset=utf-8' }, body });
    const p = url.pathname;
    if (typeof pages[p] === 'string') return html(200, pages[p]);
    if (pages[p] && typeof pages[p] === 'object') {
      const { status = 200, type, body = '' } = pages[p];
      return { status, headers: type ? { ...headers, 'Content-Type': type } : { ...headers }, body };
    }
    if (p === '/search') {
      const q = url.searchParams.get('q') || '';
      return html(200, `<html><head><title>搜索：${escapeHtml(q)}</title></head><body><p>results for ${escapeHtml(q)}</p></body></html>`);
    }
    if (p === '/missing') return html(404, '<html><head><title>Not here</title></head><body>404</body></html>');
    if (p === '/img/magenta.png') return { status: 200, headers: { 'Content-Type': 'image/png' }, body: png };
    const m = /^\/(cors|plain)\/([\w.-]+)$/.exec(p);
    if (m) {
      const file = path.join(FIXTURES, m[2]);
      if (fs.existsSync(file)) {
        const h = m[1] === 'cors' ? headers : {};
        return { status: 200, headers: { ...h, 'Content-Type': 'text/html; charset=utf-8' }, body: fs.readFileSync(file) };
      }
    }
    return html(404, 'Not Found');
  }

  // The service interface answers with whatever the current handler returns for the request
  // ({ status, body } or a promise of it); it admits the calling origin with its credentials.
  const apiCalls = [];
  let apiHandler = () => ({ status: 200, body: JSON.stringify({ ok: true, tool: { version: '0.1.0' } }) });

  function serveApi(req, res) {
    const cors = {
      'Access-Control-Allow-Origin': req.headers.origin || '*',
      'Access-Control-Allow-Credentials': 'true',
      'Access-Control-Allow-Headers': 'Content-Type',
      Vary: 'Origin'
    };
    if (req.method === 'OPTIONS') {
      res.writeHead(204, cors);
      res.end();
      return;
    }
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', async () => {
      const call = {
        method: req.method,
        contentType: req.headers['content-type'] || '',
        cookie: req.headers.cookie || '',
        body: Buffer.concat(chunks).toString('utf8')
      };
      apiCalls.push(call);
      let out;
      try { out = await apiHandler(call); } catch (e) { out = { status: 500, body: String(e) }; }
      res.writeHead(out.status || 200, { 'Cache-Control': 'no-store', 'Content-Type': 'application/json; charset=utf-8', ...cors });
      res.end(out.body === undefined ? '' : out.body);
    });
  }

  const server = http.createServer((req, res) => {
    const url = new URL(req.url, `http://127.0.0.1:${port}`);
    let out;
    if (url.pathname === '/api/index.php') {
      serveApi(req, res);
      return;
    }
    if (url.pathname === '/corsproxy.php' && req.method === 'POST' && !req.posted) {
      // A form's POST through the proxy: logged with its type and bytes, then answered as a GET
      // of the target would be.
      const chunks = [];
      req.on('data', (c) => chunks.push(c));
      req.on('end', () => {
        req.posted = { type: req.headers['content-type'] || '', body: Buffer.concat(chunks) };
        server.emit('request', req, res);
      });
      return;
    }
    if (url.pathname === '/corsproxy.php') {
      const target = url.searchParams.get('u') || '';
      log.push(req.posted ? { path: url.pathname, target, method: 'POST', type: req.posted.type, body: req.posted.body } : { path: url.pathname, target });
      let t = null;
      try { t = new URL(target); } catch (_) { /* not an address */ }
      // As the real proxies answer: the upstream bytes as plain text, its type in a header of its
      // own, and a reason with its kind when there is no upstream answer.
      const proxyHeaders = {
        'Access-Control-Allow-Origin': '*',
        'Access-Control-Expose-Headers': 'X-OvixSR-Content-Type, X-OvixSR-Error',
        'X-Content-Type-Options': 'nosniff'
      };
      if (t && t.protocol === 'http:' && t.hostname === '127.0.0.1' && +t.port === port) {
        out = answer(t, true);
        const type = out.headers['Content-Type'];
        out.headers = { ...proxyHeaders, 'Content-Type': 'text/plain' };
        if (type) out.headers['X-OvixSR-Content-Type'] = type;
      } else {
        out = {
          status: 502,
          headers: { ...proxyHeaders, 'Content-Type': 'text/plain; charset=utf-8', 'X-OvixSR-Error': 'refused' },
          body: `无法连接到 ${t ? t.host : target}（连接被拒绝）`
        };
      }
    } else {
      log.push({ path: url.pathname + url.search });
      if (typeof pages[url.pathname] === 'function') {
        pages[url.pathname](req, res);
        return;
      }
      out = answer(url, url.pathname !== '/plain' && !url.pathname.startsWith('/plain/'));
    }
    res.writeHead(out.status, { 'Cache-Control': 'no-store', ...out.headers });
    res.end(out.body);
  });

  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      port = server.address().port;
      const origin = `http://127.0.0.1:${port}`;
      resolve({
        port,
        origin,
        log,
        apiCalls,
        setApi: (handler) => { apiHandler = handler; },
        requests: (pathPart) => log.filter((e) => e.path === pathPart || (e.target || '').endsWith(pathPart)).length,
        close: () => new Promise((r) => { server.closeAllConnections(); server.close(r); })
      });
    });
  });
}

module.exports = { startStandin, solidPng };

// The file server's page proxy /corsproxy.php?u=…, against a second loopback server: the
// answer's form, redirects, the failure kinds, who may use it, its bounds, forms posted through
// it and the cookies it keeps.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { closedPort, listen, request, startServer, webDir } from './helpers.mjs';

const PAGE = '<html><title>目标页</title><p>proxied 😀</p></html>';
const GBK = Buffer.from([0xc4, 0xe3, 0xba, 0xc3]); // 你好
const MiB = 1024 * 1024;
const MAX_ACTIVE = 8;
const MAX_WAITING = 32;
const MAX_ACTIVE_IMAGES = 2;

let target;
let targetBase;
let server;
let scratch;
const hits = new Map(); // path -> requests the target saw
const held = []; // answers of /held and /nineteen waiting for release()
let bigBytesSent = 0;

function release() {
  for (const finish of held.splice(0)) finish();
}

// Writes `total` bytes of "a" in 1 MiB chunks; `onClose` learns how many went out.
function stream(res, total, onDone) {
  const chunk = Buffer.alloc(MiB, 0x61);
  let sent = 0;
  res.on('close', () => onDone && onDone(sent));
  const more = () => {
    while (sent < total && !res.destroyed) {
      sent += chunk.length;
      if (!res.write(chunk)) return res.once('drain', more);
    }
    if (!res.destroyed) res.end();
  };
  more();
}

// A site with a login form: what a request brought, a login that sets a cookie and sends on to
// the members' page, redirects of each kind back to the echo, and cookies a host may not set.
async function formRoutes(req, res, url) {
  const chunks = [];
  for await (const chunk of req) chunks.push(chunk);
  const body = Buffer.concat(chunks);
  const cookie = req.headers.cookie;
  const again = /^\/form\/again\/(\d+)$/.exec(url.pathname);
  if (again) {
    res.writeHead(Number(again[1]), { Location: '/form/echo' });
    return res.end();
  }
  switch (url.pathname) {
    case '/form/echo':
      res.writeHead(200, { 'Content-Type': 'application/json' });
      return res.end(JSON.stringify({ method: req.method, type: req.headers['content-type'], cookie, body: body.toString('base64') }));
    case '/form/login': {
      const ok = req.method === 'POST' && body.toString() === 'user=ann&pass=%E7%A7%98';
      res.writeHead(ok ? 303 : 403, ok
        ? { Location: '/form/members', 'Set-Cookie': ['session=ann-1; Path=/form; HttpOnly; SameSite=Lax', 'theme=dark'] }
        : {});
      return res.end();
    }
    case '/form/members':
      res.writeHead(/(^|; )session=ann-1(;|$)/.test(cookie || '') ? 200 : 403);
      return res.end(`${req.method} members; cookie: ${cookie || ''}`);
    case '/form/size':
      res.writeHead(200);
      return res.end(`${req.headers['content-type']} ${body.length} ${body.every((c) => c === 0x61)}`);
    case '/form/set':
      res.writeHead(200, { 'Set-Cookie': url.searchParams.getAll('c') });
      return res.end();
    case '/form/logout':
      res.writeHead(200, { 'Set-Cookie': 'session=gone; Path=/form; Max-Age=0' });
      return res.end();
    case '/form/refused-cookies':
      res.writeHead(200, { 'Set-Cookie': [
        'wide=1; Domain=example.com', 'suffix=1; Domain=com', 'secure=1; Secure', '__Host-h=1; Path=/',
        'kept=1; Path=/',
      ] });
      return res.end();
    default:
      res.writeHead(500);
      return res.end('unexpected');
  }
}

function routes(req, res) {
  const url = new URL(req.url, 'http://x');
  hits.set(url.pathname, (hits.get(url.pathname) || 0) + 1);
  if (url.pathname.startsWith('/form/')) return formRoutes(req, res, url);
  const chain = /^\/chain\/(\d+)$/.exec(url.pathname);
  if (chain) {
    const left = Number(chain[1]);
    res.writeHead(302, { Location: left === 0 ? '/page' : `/chain/${left - 1}` });
    return res.end();
  }
  switch (url.pathname) {
    case '/page':
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      return res.end(PAGE);
    case '/gbk':
      res.writeHead(200, { 'Content-Type': 'text/html; charset=GBK' });
      return res.end(GBK);
    case '/untyped':
      res.writeHead(200);
      return res.end(GBK);
    case '/gzip':
      res.writeHead(200, { 'Content-Type': 'text/html', 'Content-Encoding': 'gzip' });
      return res.end(zlib.gzipSync(PAGE));
    case '/echo-query':
      res.writeHead(200);
      return res.end(url.search);
    case '/gone':
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      return res.end('gone');
    case '/redirect':
      res.writeHead(302, { Location: '/page' });
      return res.end();
    case '/loop':
      res.writeHead(302, { Location: '/loop' });
      return res.end();
    case '/to-proxy': {
      // Back through the proxy to itself, as an attacker's page would.
      const again = `${targetBase}/to-proxy`;
      res.writeHead(302, { Location: `http://${url.searchParams.get('via')}:${server.port}/corsproxy.php?u=${encodeURIComponent(again)}` });
      return res.end();
    }
    case '/big':
      res.writeHead(200, { 'Content-Type': 'text/plain' });
      return stream(res, 100 * MiB, (sent) => (bigBytesSent = sent));
    case '/declared-big':
      res.writeHead(200, { 'Content-Type': 'text/plain', 'Content-Length': 21 * MiB });
      return res.write('a'); // and nothing more
    case '/hold':
      return undefined; // never answers
    case '/held':
      held.push(() => {
        res.writeHead(200);
        res.end('released');
      });
      return undefined;
    case '/nineteen-now':
      res.writeHead(200, { 'Content-Type': 'text/plain' });
      return res.end(Buffer.alloc(19 * MiB, 0x62));
    case '/nineteen':
      res.writeHead(200, { 'Content-Type': 'text/plain' });
      res.write(Buffer.alloc(19 * MiB, 0x62));
      held.push(() => res.end());
      return undefined;
    default:
      res.writeHead(500);
      return res.end('unexpected');
  }
}

const proxied = (u) => `/corsproxy.php?u=${encodeURIComponent(u)}`;

// A copy of the build tree's serve.js in a scratch folder of its own, with the token its
// proxy asks the shell for.
async function scratchServer(args = []) {
  const dir = fs.mkdtempSync(path.join(scratch, 'site-'));
  fs.copyFileSync(path.join(webDir, 'serve.js'), path.join(dir, 'serve.js'));
  fs.writeFileSync(path.join(dir, 'served_files.txt'), 'serve.js\n');
  const started = await startServer(dir, args);
  started.token = (await request(started.port, '/proxy-token')).text;
  return started;
}

// A request as the shell sends it: with the server's token unless the headers say otherwise.
function ask(srv, target, opts = {}) {
  return request(srv.port, target, { ...opts, headers: { 'X-OvixSR-Token': srv.token, ...opts.headers } });
}

before(async () => {
  target = await listen(routes);
  targetBase = `http://127.0.0.1:${target.address().port}`;
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'ovix-proxy-'));
  server = await scratchServer();
});

after(async () => {
  release();
  if (server) await server.close();
  target.closeAllConnections();
  await new Promise((done) => target.close(done));
  fs.rmSync(scratch, { recursive: true, force: true });
});

function assertProxyAnswer(res, status, kind, reason) {
  assert.equal(res.status, status);
  assert.equal(res.headers['x-ovixsr-error'], kind);
  assert.equal(res.headers['content-type'], 'text/plain; charset=utf-8');
  assert.equal(res.text, reason);
}

describe('answers from the target', () => {
  const cases = [
    ['a page', '/page', Buffer.from(PAGE), 'text/html; charset=utf-8'],
    ['another character set, bytes unchanged', '/gbk', GBK, 'text/html; charset=GBK'],
    ['no content type', '/untyped', GBK, undefined],
    ['a compressed transfer', '/gzip', Buffer.from(PAGE), 'text/html'],
  ];
  for (const [name, route, bytes, upstreamType] of cases) {
    test(`${name}: the target's bytes as plain text that cannot run`, async () => {
      const res = await ask(server, proxied(`${targetBase}${route}`));
      assert.equal(res.status, 200);
      assert.deepEqual(res.body, bytes);
      assert.equal(res.headers['content-type'], 'text/plain');
      assert.equal(res.headers['x-ovixsr-content-type'], upstreamType);
      assert.equal(res.headers['x-content-type-options'], 'nosniff');
      assert.equal(res.headers['content-security-policy'], 'sandbox');
      assert.equal(res.headers['x-ovixsr-error'], undefined);
      assert.equal(res.headers['access-control-allow-origin'], undefined);
    });
  }

  test('passes the target status on', async () => {
    const res = await ask(server, proxied(`${targetBase}/gone`));
    assert.equal(res.status, 404);
    assert.equal(res.text, 'gone');
    assert.equal(res.headers['x-ovixsr-content-type'], 'text/plain');
    assert.equal(res.headers['x-ovixsr-error'], undefined);
  });

  test('keeps the target query intact', async () => {
    const res = await ask(server, proxied(`${targetBase}/echo-query?a=1&b=x%20y`));
    assert.equal(res.text, '?a=1&b=x%20y');
  });

  test('follows up to 20 redirects, counted across the chain', async () => {
    assert.equal((await ask(server, proxied(`${targetBase}/redirect`))).text, PAGE);
    assert.equal((await ask(server, proxied(`${targetBase}/chain/19`))).text, PAGE);
    for (const route of ['/chain/20', '/loop']) {
      const res = await ask(server, proxied(`${targetBase}${route}`));
      assertProxyAnswer(res, 502, 'redirects', '重定向次数过多');
    }
  });

  test('never takes a hop count from the client', async () => {
    for (const hops of ['-100000', '19', '20', 'x']) {
      const before = hits.get('/loop') || 0;
      const loop = await ask(server, proxied(`${targetBase}/loop`), { headers: { 'X-OvixSR-Hops': hops } });
      assertProxyAnswer(loop, 502, 'redirects', '重定向次数过多');
      assert.equal(hits.get('/loop') - before, 21, hops);
      const page = await ask(server, proxied(`${targetBase}/chain/19`), { headers: { 'X-OvixSR-Hops': hops } });
      assert.equal(page.text, PAGE, hops);
    }
  });
});

describe('no answer from the target', () => {
  test('refused connection', async () => {
    const port = await closedPort();
    const res = await ask(server, proxied(`http://127.0.0.1:${port}/`));
    assertProxyAnswer(res, 502, 'refused', `无法连接到 127.0.0.1:${port}（连接被拒绝）`);
  });

  test('a name that does not resolve', async () => {
    const res = await ask(server, proxied('http://nonexistent.invalid/page'));
    assertProxyAnswer(res, 502, 'dns', '无法解析主机名 nonexistent.invalid');
  });

  test('a failed secure connection', async () => {
    const res = await ask(server, proxied(`https://127.0.0.1:${target.address().port}/page`));
    assertProxyAnswer(res, 502, 'tls', '与 127.0.0.1 的安全连接失败');
  });

  test('a body over 20 MiB: the rest is not read', async () => {
    const res = await ask(server, proxied(`${targetBase}/big`));
    assertProxyAnswer(res, 502, 'too-large', '页面过大（超过 20 MB）');
    await new Promise((done) => setTimeout(done, 100));
    assert.ok(bigBytesSent < 40 * MiB, `the target sent ${bigBytesSent} bytes`);
  });

  test('a declared length over 20 MiB', async () => {
    const res = await ask(server, proxied(`${targetBase}/declared-big`));
    assertProxyAnswer(res, 502, 'too-large', '页面过大（超过 20 MB）');
  });

  test('a target that does not answer in time', async () => {
    const quick = await scratchServer(['--proxy-timeout', '300']);
    try {
      const res = await ask(quick, proxied(`${targetBase}/hold`));
      assertProxyAnswer(res, 502, 'timeout', '连接 127.0.0.1 超时');
    } finally {
      await quick.close();
    }
  });

  const badTargets = [
    ['no u', '/corsproxy.php'],
    ['empty u', '/corsproxy.php?u='],
    ['relative address', proxied('/page')],
    ['no scheme', proxied('example.com/page')],
    ['ftp', proxied('ftp://127.0.0.1/x')],
    ['file', proxied('file:///etc/passwd')],
    ['javascript', proxied('javascript:alert(1)')],
    ['data', proxied('data:text/html,<p>x</p>')],
  ];
  for (const [name, address] of badTargets) {
    test(`refuses ${name} with 400`, async () => {
      assertProxyAnswer(await ask(server, address), 400, 'invalid', '无效的地址');
    });
  }

});

describe('forms posted through the proxy', () => {
  // Each with its own server, so that cookies of one case never reach another.
  let site;
  let second;
  let secondBase;
  before(async () => {
    site = await scratchServer();
    second = http.createServer(routes);
    await new Promise((done) => second.listen(0, '127.0.0.2', done));
    secondBase = `http://127.0.0.2:${second.address().port}`;
  });
  after(async () => {
    await site.close();
    await new Promise((done) => second.close(done));
  });

  const post = (srv, u, type, body, headers = {}) =>
    ask(srv, proxied(u), { method: 'POST', body, headers: { 'Content-Type': type, ...headers } });
  const echoed = (res) => {
    assert.equal(res.status, 200, res.text);
    const seen = JSON.parse(res.text);
    return { ...seen, body: Buffer.from(seen.body, 'base64') };
  };

  test('the body and its type reach the site byte for byte', async () => {
    const bytes = Buffer.from([0, 1, 13, 10, 0xff, 0xfe, 0x2d, 0x2d]);
    const cases = [
      ['application/x-www-form-urlencoded', Buffer.from('q=%E4%B8%AD%E6%96%87+%26x&n=1')],
      ['multipart/form-data; boundary=----ovix7', Buffer.concat([
        Buffer.from('------ovix7\r\nContent-Disposition: form-data; name="f"; filename="a.bin"\r\n\r\n'),
        bytes, Buffer.from('\r\n------ovix7--\r\n')])],
      ['text/plain;charset=UTF-8', Buffer.from('a=中文\r\nb=2\r\n')],
      ['application/x-www-form-urlencoded', Buffer.alloc(0)],
    ];
    for (const [type, body] of cases) {
      const seen = echoed(await post(site, `${targetBase}/form/echo`, type, body));
      assert.equal(seen.method, 'POST');
      assert.equal(seen.type, type);
      assert.deepEqual(seen.body, body, type);
    }
  });

  test('after 301, 302 and 303 the next hop is a GET without body; 307 and 308 post again', async () => {
    const body = Buffer.from('a=1&b=2');
    for (const [status, method, sent] of [[301, 'GET', ''], [302, 'GET', ''], [303, 'GET', ''], [307, 'POST', 'a=1&b=2'], [308, 'POST', 'a=1&b=2']]) {
      const seen = echoed(await post(site, `${targetBase}/form/again/${status}`, 'application/x-www-form-urlencoded', body));
      assert.equal(seen.method, method, status);
      assert.equal(seen.body.toString(), sent, status);
      assert.equal(seen.type, method === 'POST' ? 'application/x-www-form-urlencoded' : undefined, status);
    }
  });

  test('a login that sets a cookie and sends on to the members page is let in, then and later', async () => {
    const login = await post(site, `${targetBase}/form/login`, 'application/x-www-form-urlencoded', 'user=ann&pass=%E7%A7%98');
    assert.equal(login.status, 200);
    assert.equal(login.text, 'GET members; cookie: session=ann-1; theme=dark');
    assert.equal(login.headers['set-cookie'], undefined, 'the shell never sees the cookies');
    const later = await ask(site, proxied(`${targetBase}/form/members`));
    assert.equal(later.status, 200);
    // Another site, and another server's proxy, get none of them.
    assert.equal(echoed(await ask(site, proxied(`${secondBase}/form/echo`))).cookie, undefined);
    assert.equal((await ask(server, proxied(`${targetBase}/form/members`))).status, 403);
    // A cookie set with Max-Age=0 is gone.
    await ask(site, proxied(`${targetBase}/form/logout`));
    assert.equal((await ask(site, proxied(`${targetBase}/form/members`))).text, 'GET members; cookie: theme=dark');
  });

  test('cookies for other domains, public suffixes, Secure over http and bad names are not kept', async () => {
    const fresh = await scratchServer();
    try {
      await ask(fresh, proxied(`${targetBase}/form/refused-cookies`));
      assert.equal(echoed(await ask(fresh, proxied(`${targetBase}/form/echo`))).cookie, 'kept=1');
    } finally {
      await fresh.close();
    }
  });

  test('a Domain cookie covers the site\'s other hosts, never a public suffix', async () => {
    // serve.js with names that all lead to the loopback target (loopback_names.cjs).
    const names = path.join(path.dirname(fileURLToPath(import.meta.url)), 'loopback_names.cjs');
    const saved = process.env.NODE_OPTIONS;
    process.env.NODE_OPTIONS = `--require ${names}`;
    let fresh;
    try {
      fresh = await scratchServer();
    } finally {
      if (saved === undefined) delete process.env.NODE_OPTIONS;
      else process.env.NODE_OPTIONS = saved;
    }
    const port = target.address().port;
    const at = (host, route) => `http://${host}:${port}${route}`;
    const set = (host, ...cookies) =>
      ask(fresh, proxied(at(host, '/form/set?' + cookies.map((c) => 'c=' + encodeURIComponent(c)).join('&'))));
    const sent = async (host) => echoed(await ask(fresh, proxied(at(host, '/form/echo')))).cookie;
    try {
      await set('www.shop.test', 'wide=1; Domain=.shop.test', 'own=1', 'up=1; Domain=test');
      await set('a.github.io', 'gh=1; Domain=github.io', 'mine=1; Domain=a.github.io');
      const cases = [
        ['www.shop.test', 'wide=1; own=1'],
        ['shop.test', 'wide=1'],
        ['deep.www.shop.test', 'wide=1'],
        ['shop2.test', undefined],
        ['a.github.io', 'mine=1'],
        ['x.a.github.io', 'mine=1'],
        ['b.github.io', undefined],
      ];
      for (const [host, cookie] of cases) assert.equal(await sent(host), cookie, host);
    } finally {
      await fresh.close();
    }
  });

  test('clearing forgets every cookie, and only the shell may clear', async () => {
    const fresh = await scratchServer();
    try {
      await post(fresh, `${targetBase}/form/login`, 'application/x-www-form-urlencoded', 'user=ann&pass=%E7%A7%98');
      assert.equal((await ask(fresh, proxied(`${targetBase}/form/members`))).status, 200);
      for (const headers of [{ 'X-OvixSR-Token': '' }, { Origin: 'http://evil.example', 'Sec-Fetch-Site': 'cross-site' }]) {
        const refused = await ask(fresh, '/proxy-cookies/clear', { method: 'POST', headers });
        assertProxyAnswer(refused, 403, 'forbidden', '拒绝代理此地址');
      }
      assert.equal((await ask(fresh, '/proxy-cookies/clear')).status, 405);
      assert.equal((await ask(fresh, proxied(`${targetBase}/form/members`))).status, 200);
      assert.equal((await ask(fresh, '/proxy-cookies/clear', { method: 'POST' })).status, 200);
      assert.equal((await ask(fresh, proxied(`${targetBase}/form/members`))).status, 403);
    } finally {
      await fresh.close();
    }
  });

  test('HEAD is carried without a body', async () => {
    const res = await ask(site, proxied(`${targetBase}/page`), { method: 'HEAD' });
    assert.equal(res.status, 200);
    assert.equal(res.body.length, 0);
    assert.equal(res.headers['x-ovixsr-content-type'], 'text/html; charset=utf-8');
  });

  test('other methods, other bodies and bodies over 16 MiB are refused before anything is sent', async () => {
    const before = hits.get('/form/echo') || 0;
    const u = `${targetBase}/form/echo`;
    for (const [method, body] of [['PUT', 'a=1'], ['PATCH', 'a=1'], ['DELETE'], ['OPTIONS']]) {
      const res = await ask(site, proxied(u), { method, body, headers: { 'Content-Type': 'text/plain' } });
      assertProxyAnswer(res, 405, 'method', '代理只转发 GET、HEAD 和 POST 请求');
    }
    for (const type of [undefined, 'application/json', 'text/xml', 'multipart/mixed; boundary=x']) {
      const headers = type === undefined ? {} : { 'Content-Type': type };
      const res = await ask(site, proxied(u), { method: 'POST', body: '{"a":1}', headers });
      assertProxyAnswer(res, 415, 'upload-type', '提交内容的类型不受支持');
    }
    const limit = 16 * MiB;
    const declared = await post(site, u, 'text/plain', Buffer.alloc(limit + 1, 0x61));
    assertProxyAnswer(declared, 413, 'upload-too-large', '提交的内容过大（超过 16 MB）');
    const chunked = await post(site, u, 'text/plain', Buffer.alloc(limit + 1, 0x61), { 'Transfer-Encoding': 'chunked' });
    assertProxyAnswer(chunked, 413, 'upload-too-large', '提交的内容过大（超过 16 MB）');
    assert.equal(hits.get('/form/echo') || 0, before);
    // Exactly the limit passes.
    const whole = await post(site, `${targetBase}/form/size`, 'text/plain', Buffer.alloc(limit, 0x61));
    assert.equal(whole.text, `text/plain ${limit} true`);
  });
});

describe('who may use it', () => {
  // Each case: request headers, and whether the proxy fetches for it.
  const own = (port) => `http://localhost:${port}`;
  const cases = [
    ['no Origin, no fetch metadata', () => ({}), true],
    ['its own Origin', (port) => ({ Origin: own(port) }), true],
    ['same-origin fetch metadata', () => ({ 'Sec-Fetch-Site': 'same-origin' }), true],
    ['an address typed by the user', () => ({ 'Sec-Fetch-Site': 'none' }), true],
    ['another site', () => ({ Origin: 'http://evil.example', 'Sec-Fetch-Site': 'cross-site' }), false],
    ['another site, no-cors without Origin', () => ({ 'Sec-Fetch-Site': 'cross-site' }), false],
    ['another loopback port', (port) => ({ Origin: `http://localhost:${port + 1}`, 'Sec-Fetch-Site': 'same-site' }), false],
    ['same site without Origin', () => ({ 'Sec-Fetch-Site': 'same-site' }), false],
    ['an opaque origin', () => ({ Origin: 'null' }), false],
    ['the same port by another name', (port) => ({ Origin: `http://127.0.0.1:${port}` }), false],
    ['no token', () => ({ 'X-OvixSR-Token': '' }), false],
    ['a wrong token', () => ({ 'X-OvixSR-Token': 'x'.repeat(32) }), false],
    ['an image on its own page', () => ({ 'Sec-Fetch-Site': 'same-origin', 'Sec-Fetch-Dest': 'image', 'Sec-Fetch-Mode': 'no-cors' }), false],
    ['a navigation of its own page', () => ({ 'Sec-Fetch-Site': 'same-origin', 'Sec-Fetch-Dest': 'document', 'Sec-Fetch-Mode': 'navigate' }), false],
    ['a fetch of its own page', () => ({ 'Sec-Fetch-Site': 'same-origin', 'Sec-Fetch-Dest': 'empty', 'Sec-Fetch-Mode': 'cors' }), true],
  ];
  for (const [name, headers, allowed] of cases) {
    test(`${name}: ${allowed ? 'fetched' : 'refused before anything is fetched'}`, async () => {
      const before = hits.get('/page') || 0;
      const res = await ask(server, proxied(`${targetBase}/page`), { headers: headers(server.port) });
      if (allowed) {
        assert.equal(res.status, 200);
        assert.equal(res.text, PAGE);
      } else {
        assertProxyAnswer(res, 403, 'forbidden', '拒绝代理此地址');
        assert.equal(hits.get('/page') || 0, before);
      }
    });
  }

  test('the token goes to fetches of its own page only', async () => {
    const cases = [
      [{}, true],
      [{ 'Sec-Fetch-Site': 'same-origin', 'Sec-Fetch-Dest': 'empty', 'Sec-Fetch-Mode': 'cors' }, true],
      [{ 'Sec-Fetch-Site': 'same-origin', 'Sec-Fetch-Dest': 'image', 'Sec-Fetch-Mode': 'no-cors' }, false],
      [{ 'Sec-Fetch-Site': 'cross-site', 'Sec-Fetch-Dest': 'empty', 'Sec-Fetch-Mode': 'cors' }, false],
      [{ Origin: 'http://evil.example' }, false],
    ];
    for (const [headers, given] of cases) {
      const res = await request(server.port, '/proxy-token', { headers });
      if (given) {
        assert.equal(res.text, server.token, JSON.stringify(headers));
        assert.equal(res.headers['cache-control'], 'no-store');
      } else {
        assert.equal(res.status, 403, JSON.stringify(headers));
        assert.ok(!res.text.includes(server.token));
      }
    }
    assert.match(server.token, /^[0-9a-f]{32}$/);
  });

  test('a foreign Host header is refused before anything is fetched', async () => {
    const before = hits.get('/page') || 0;
    const res = await ask(server, proxied(`${targetBase}/page`), { headers: { host: 'rebound.example:8126' } });
    assert.equal(res.status, 403);
    assert.equal(hits.get('/page') || 0, before);
  });

  test('targets that are the server itself are refused', async () => {
    for (const host of ['127.0.0.1', '127.0.0.2', 'localhost', '[::1]', '0.0.0.0', '[::ffff:127.0.0.1]']) {
      const res = await ask(server, proxied(`http://${host}:${server.port}/serve.js`));
      assertProxyAnswer(res, 403, 'forbidden', '拒绝代理此地址');
    }
  });

  test('a redirect back into the proxy ends at the first hop', async () => {
    for (const via of ['127.0.0.1', 'localhost']) {
      const before = hits.get('/to-proxy') || 0;
      const res = await ask(server, proxied(`${targetBase}/to-proxy?via=${via}`));
      assertProxyAnswer(res, 403, 'forbidden', '拒绝代理此地址');
      assert.equal(hits.get('/to-proxy') - before, 1, via);
    }
  });
});

describe('bounds', () => {
  test(`at most ${MAX_ACTIVE} requests at once, ${MAX_WAITING} more wait in line, beyond that 503`, async () => {
    const active = Array.from({ length: MAX_ACTIVE }, () => ask(server, proxied(`${targetBase}/held`)));
    while (held.length < MAX_ACTIVE) await new Promise((done) => setTimeout(done, 10));
    const waiting = Array.from({ length: MAX_WAITING + 1 }, () => ask(server, proxied(`${targetBase}/page`)));
    assertProxyAnswer(await Promise.race(waiting), 503, 'busy', '代理繁忙，请稍后再试');
    release();
    for (const res of await Promise.all(active)) assert.equal(res.text, 'released');
    const answers = await Promise.all(waiting);
    assert.equal(answers.filter((res) => res.status === 503).length, 1);
    assert.equal(answers.filter((res) => res.text === PAGE).length, MAX_WAITING);
  });

  test('images have a lane of their own and never hold the places of pages', async () => {
    const image = { headers: { 'X-OvixSR-Purpose': 'image' } };
    const before = hits.get('/held') || 0;
    const images = Array.from({ length: MAX_ACTIVE + 2 }, () => ask(server, proxied(`${targetBase}/held`), image));
    while (held.length < MAX_ACTIVE_IMAGES) await new Promise((done) => setTimeout(done, 10));
    // The page goes through while the images are held, and only their own lane's images started.
    assert.equal((await ask(server, proxied(`${targetBase}/page`))).text, PAGE);
    assert.equal(held.length, MAX_ACTIVE_IMAGES);
    while (held.length > 0 || hits.get('/held') - before < MAX_ACTIVE + 2) {
      release();
      await new Promise((done) => setTimeout(done, 10));
    }
    for (const res of await Promise.all(images)) assert.equal(res.text, 'released');
  });

  test('requests the shell gives up on free their place', async () => {
    const sockets = [];
    for (let i = 0; i < MAX_ACTIVE + MAX_WAITING; i++) {
      const req = http.get({
        host: '127.0.0.1',
        port: server.port,
        path: proxied(`${targetBase}/held`),
        headers: { host: `localhost:${server.port}`, 'X-OvixSR-Token': server.token },
      });
      req.on('error', () => {});
      sockets.push(req);
    }
    while (held.length < MAX_ACTIVE) await new Promise((done) => setTimeout(done, 10));
    // Waiting ones and started ones alike.
    for (const req of sockets) req.destroy();
    await new Promise((done) => setTimeout(done, 100));
    assert.equal((await ask(server, proxied(`${targetBase}/page`))).text, PAGE);
    release();
  });

  test('answers held at once stay within 64 MiB in total', async () => {
    const four = Array.from({ length: 4 }, () => ask(server, proxied(`${targetBase}/nineteen`)));
    // Three answers of 19 MiB fit; the fourth fails while they are still held.
    const first = await Promise.race(four);
    assertProxyAnswer(first, 503, 'busy', '代理繁忙，请稍后再试');
    release();
    const answers = await Promise.all(four);
    assert.equal(answers.filter((res) => res.status === 503).length, 1);
    for (const res of answers.filter((r) => r.status !== 503)) {
      assert.equal(res.status, 200);
      assert.equal(res.body.length, 19 * MiB);
    }
  });

  test('a client that does not take its answer is dropped', async () => {
    const slow = await scratchServer(['--send-timeout', '300']);
    try {
      // Takes what has arrived once a second, far slower than a 19 MiB answer can go in 300 ms.
      const socket = net.connect(slow.port, '127.0.0.1');
      socket.on('error', () => {});
      let received = 0;
      socket.on('data', (c) => { received += c.length; socket.pause(); });
      const reader = setInterval(() => socket.resume(), 1000);
      const ended = new Promise((done) => socket.once('close', done));
      socket.write(`GET ${proxied(`${targetBase}/nineteen-now`)} HTTP/1.1\r\nHost: localhost:${slow.port}\r\n` +
        `X-OvixSR-Token: ${slow.token}\r\n\r\n`);
      await ended;
      clearInterval(reader);
      assert.ok(received > 0 && received < 19 * MiB, `${received} bytes arrived`);
    } finally {
      await slow.close();
    }
  });
});

describe('downloads too large for the shell', () => {
  const download = (u, name, token) =>
    `/download?u=${encodeURIComponent(u)}&name=${encodeURIComponent(name)}` + (token === undefined ? '' : `&token=${token}`);

  test('stream any size through as an attachment under a safely quoted name', async () => {
    const res = await request(server.port, download(`${targetBase}/big`, '../"大"\r\n.bin', server.token));
    assert.equal(res.status, 200);
    assert.equal(res.body.length, 100 * MiB);
    assert.equal(res.headers['content-type'], 'application/octet-stream');
    assert.equal(res.headers['x-content-type-options'], 'nosniff');
    assert.equal(res.headers['content-disposition'], `attachment; filename="____.bin"; filename*=UTF-8''__%E5%A4%A7_.bin`);
  });

  test('keep a compressed body whole and pass a failing status on', async () => {
    const gz = await request(server.port, download(`${targetBase}/gzip`, 'page.html', server.token));
    assert.deepEqual(gz.body, Buffer.from(PAGE));
    assert.equal(gz.headers['content-length'], undefined);
    assert.equal((await request(server.port, download(`${targetBase}/gone`, 'x', server.token))).status, 404);
  });

  test('serve only the shell, which knows the token', async () => {
    const before = hits.get('/page') || 0;
    for (const token of [undefined, '', 'f'.repeat(32)]) {
      const res = await request(server.port, download(`${targetBase}/page`, 'p.html', token));
      assert.equal(res.status, 403);
    }
    const other = await request(server.port, download(`${targetBase}/page`, 'p.html', server.token),
      { headers: { Origin: 'http://evil.example', 'Sec-Fetch-Site': 'cross-site' } });
    assert.equal(other.status, 403);
    assert.equal(hits.get('/page') || 0, before);
  });
});

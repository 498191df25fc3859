// The file server's page proxy /corsproxy.php?u=…, against a second loopback server.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { closedPort, listen, request, startServer, webDir } from './helpers.mjs';

const PAGE = '<html><title>目标页</title><p>proxied 😀</p></html>';
const BIG = 21 * 1024 * 1024;

let target;
let targetBase;
let server;
let scratch;

function routes(req, res) {
  const url = new URL(req.url, 'http://x');
  switch (url.pathname) {
    case '/page':
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      return res.end(PAGE);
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
    case '/gbk':
      res.writeHead(200, { 'Content-Type': 'text/html; charset=gbk' });
      return res.end(Buffer.from([0xc4, 0xe3, 0xba, 0xc3])); // 你好
    case '/big': {
      res.writeHead(200, { 'Content-Type': 'text/plain' });
      const chunk = Buffer.alloc(1024 * 1024, 0x61);
      let sent = 0;
      const more = () => {
        while (sent < BIG) {
          sent += chunk.length;
          if (!res.write(chunk)) return res.once('drain', more);
        }
        res.end();
      };
      return more();
    }
    default:
      res.writeHead(500);
      return res.end('unexpected');
  }
}

const proxied = (u) => `/corsproxy.php?u=${encodeURIComponent(u)}`;

before(async () => {
  target = await listen(routes);
  targetBase = `http://127.0.0.1:${target.address().port}`;
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'ovix-proxy-'));
  fs.copyFileSync(path.join(webDir, 'serve.js'), path.join(scratch, 'serve.js'));
  server = await startServer(scratch);
});

after(async () => {
  if (server) await server.close();
  target.closeAllConnections();
  await new Promise((done) => target.close(done));
  fs.rmSync(scratch, { recursive: true, force: true });
});

describe('page proxy', () => {
  test('answers with the target body as text and no cross-origin header', async () => {
    const res = await request(server.port, proxied(`${targetBase}/page`));
    assert.equal(res.status, 200);
    assert.equal(res.text, PAGE);
    assert.match(res.headers['content-type'], /^text\/plain; charset=utf-8$/);
    assert.equal(res.headers['access-control-allow-origin'], undefined);
  });

  test('passes the target status on', async () => {
    const res = await request(server.port, proxied(`${targetBase}/gone`));
    assert.equal(res.status, 404);
    assert.equal(res.text, 'gone');
  });

  test('follows redirects', async () => {
    const res = await request(server.port, proxied(`${targetBase}/redirect`));
    assert.equal(res.status, 200);
    assert.equal(res.text, PAGE);
  });

  test('keeps the target query intact', async () => {
    const res = await request(server.port, proxied(`${targetBase}/echo-query?a=1&b=x%20y`));
    assert.equal(res.text, '?a=1&b=x%20y');
  });

  test('decodes the declared character set', async () => {
    const res = await request(server.port, proxied(`${targetBase}/gbk`));
    assert.equal(res.text, '你好');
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
  for (const [name, target] of badTargets) {
    test(`refuses ${name} with 400 and a one-line reason`, async () => {
      const res = await request(server.port, target);
      assert.equal(res.status, 400);
      assert.ok(res.text.length > 0 && !res.text.includes('\n'), JSON.stringify(res.text));
    });
  }

  test('an unreachable target gives 502 with the failure', async () => {
    const res = await request(server.port, proxied(`http://127.0.0.1:${await closedPort()}/`));
    assert.equal(res.status, 502);
    assert.match(res.text, /ECONNREFUSED/);
  });

  test('endless redirects give 502', async () => {
    const res = await request(server.port, proxied(`${targetBase}/loop`));
    assert.equal(res.status, 502);
    assert.ok(res.text.length > 0);
  });

  test('a body over 20 MB gives 502', async () => {
    const res = await request(server.port, proxied(`${targetBase}/big`));
    assert.equal(res.status, 502);
    assert.match(res.text, /20 MB/);
  });

  test('only GET is carried', async () => {
    const res = await request(server.port, proxied(`${targetBase}/page`), { method: 'POST' });
    assert.equal(res.status, 405);
  });

  test('a foreign Host header is refused before anything is fetched', async () => {
    let hits = 0;
    const counter = await listen((req, res) => {
      hits += 1;
      res.end('x');
    });
    try {
      const u = `http://127.0.0.1:${counter.address().port}/`;
      const res = await request(server.port, proxied(u), { headers: { host: 'rebound.example:8126' } });
      assert.equal(res.status, 403);
      assert.equal(hits, 0);
    } finally {
      await new Promise((done) => counter.close(done));
    }
  });
});

#!/usr/bin/env node
// Development file server of the web edition: serves the files next to this script on
// the loopback address, and carries the page proxy /corsproxy.php?u=… so that the web
// edition can load sites that refuse cross-origin reads.
//
//   node serve.js [--port N]        (default 8126; also OVIX_WEB_PORT)
'use strict';

const fs = require('fs');
const http = require('http');
const net = require('net');
const path = require('path');

const DEFAULT_PORT = 8126;
const LISTEN_ADDRESS = '127.0.0.1';
const ROOT = path.resolve(__dirname);

const PROXY_PATH = '/corsproxy.php';
const PROXY_TIME_LIMIT_MS = 20 * 1000;
const PROXY_SIZE_LIMIT = 20 * 1024 * 1024;

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};
const DEFAULT_CONTENT_TYPE = 'application/octet-stream';

function send(res, status, body, headers = {}) {
  const bytes = Buffer.isBuffer(body) ? body : Buffer.from(String(body), 'utf8');
  res.writeHead(status, {
    'Content-Type': 'text/plain; charset=utf-8',
    'Content-Length': bytes.length,
    ...headers,
  });
  res.end(bytes);
}

// True for "localhost" and loopback addresses, with or without a port. Anything else
// may be a rebound DNS name pointing a foreign page at this server.
function isLoopbackHost(host) {
  if (typeof host !== 'string' || host === '') return false;
  let name = host.trim().toLowerCase();
  if (name.startsWith('[')) {
    const end = name.indexOf(']');
    if (end < 0) return false;
    name = name.slice(1, end);
  } else {
    const colon = name.indexOf(':');
    if (colon >= 0) name = name.slice(0, colon);
  }
  if (name === 'localhost' || name === 'localhost.') return true;
  if (net.isIPv4(name)) return name.split('.')[0] === '127';
  if (net.isIPv6(name)) return new URL(`http://[${name}]/`).hostname === '[::1]';
  return false;
}

function splitTarget(target) {
  const mark = target.indexOf('?');
  return mark < 0 ? [target, ''] : [target.slice(0, mark), target.slice(mark + 1)];
}

// The file for a decoded request path, or null when it lies outside the folder.
function resolveInRoot(requestPath) {
  const resolved = path.join(ROOT, requestPath === '/' ? '/index.html' : requestPath);
  if (resolved === ROOT || resolved.startsWith(ROOT + path.sep)) return resolved;
  return null;
}

function serveFile(res, requestPath) {
  const file = resolveInRoot(requestPath);
  if (file === null) return send(res, 403, 'Forbidden');
  const done = (err, data) => {
    if (err) return send(res, 404, 'Not Found');
    const type = CONTENT_TYPES[path.extname(file).toLowerCase()] || DEFAULT_CONTENT_TYPE;
    send(res, 200, data, { 'Content-Type': type, 'Cache-Control': 'no-cache' });
  };
  try {
    fs.readFile(file, done);
  } catch (err) {
    done(err); // a path the file system refuses outright, such as one with a NUL byte
  }
}

// --- page proxy ---

function charsetOf(contentType, head) {
  const declared = /charset\s*=\s*["']?([\w.:-]+)/i.exec(contentType || '');
  if (declared) return declared[1];
  const meta = /<meta[^>]+charset\s*=\s*["']?([\w.:-]+)/i.exec(head.toString('latin1'));
  return meta ? meta[1] : 'utf-8';
}

function decodeBody(bytes, contentType) {
  let decoder;
  try {
    decoder = new TextDecoder(charsetOf(contentType, bytes.subarray(0, 4096)));
  } catch (err) {
    decoder = new TextDecoder('utf-8');
  }
  return decoder.decode(bytes);
}

async function readLimited(response) {
  const declared = Number(response.headers.get('content-length'));
  if (declared > PROXY_SIZE_LIMIT) throw new Error('response larger than 20 MB');
  if (response.body === null) return Buffer.alloc(0);
  const chunks = [];
  let total = 0;
  for await (const chunk of response.body) {
    total += chunk.length;
    if (total > PROXY_SIZE_LIMIT) throw new Error('response larger than 20 MB');
    chunks.push(chunk);
  }
  return Buffer.concat(chunks, total);
}

function describeFailure(err) {
  if (err && (err.name === 'TimeoutError' || err.name === 'AbortError')) {
    return 'no complete response within 20 s';
  }
  const message = (err && err.message) || String(err);
  const cause = err && err.cause && err.cause.message;
  return cause ? `${message}: ${cause}` : message;
}

function proxyTarget(query) {
  const u = new URLSearchParams(query).get('u');
  if (u === null || u === '') return { error: 'missing parameter u' };
  let url;
  try {
    url = new URL(u);
  } catch (err) {
    return { error: 'u is not an absolute address' };
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') {
    return { error: 'u must be an http or https address' };
  }
  return { url };
}

async function serveProxy(req, res, query) {
  if (req.method !== 'GET') return send(res, 405, 'Method Not Allowed', { Allow: 'GET' });
  const target = proxyTarget(query);
  if (target.error) return send(res, 400, target.error);
  let status;
  let text;
  try {
    const response = await fetch(target.url, {
      redirect: 'follow',
      signal: AbortSignal.timeout(PROXY_TIME_LIMIT_MS),
      headers: { 'User-Agent': 'Mozilla/5.0 (compatible; OVIX_Browser/0.1.0)' },
    });
    status = response.status;
    text = decodeBody(await readLimited(response), response.headers.get('content-type'));
  } catch (err) {
    return send(res, 502, describeFailure(err));
  }
  // Plain text, so that a proxied page opened directly never runs in this origin.
  send(res, status, text, { 'X-Content-Type-Options': 'nosniff' });
}

// --- dispatch ---

function handle(req, res) {
  if (!isLoopbackHost(req.headers.host)) return send(res, 403, 'Forbidden');
  const [rawPath, query] = splitTarget(req.url || '');
  if (!rawPath.startsWith('/')) return send(res, 400, 'Bad Request');
  let requestPath;
  try {
    requestPath = decodeURIComponent(rawPath);
  } catch (err) {
    return send(res, 400, 'Bad Request');
  }
  if (requestPath === PROXY_PATH) {
    serveProxy(req, res, query).catch((err) => {
      if (!res.headersSent) send(res, 500, describeFailure(err));
      else res.destroy();
    });
    return;
  }
  serveFile(res, requestPath);
}

function portFromArgs(argv, env) {
  const at = argv.indexOf('--port');
  const text = at >= 0 ? argv[at + 1] : env.OVIX_WEB_PORT;
  if (text === undefined || text === '') return DEFAULT_PORT;
  const port = Number(text);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve.js: not a port: ${text}`);
    process.exit(2);
  }
  return port;
}

const server = http.createServer(handle);
server.on('error', (err) => {
  console.error(`serve.js: ${err.message}`);
  process.exit(1);
});
server.listen(portFromArgs(process.argv.slice(2), process.env), LISTEN_ADDRESS, () => {
  const { port } = server.address();
  console.log(`OVIX_Browser web server: http://${LISTEN_ADDRESS}:${port}`);
});

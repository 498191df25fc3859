#!/usr/bin/env node
// Development file server of the web edition: serves the web edition's own files (the list
// the build writes next to this script) on the loopback address, and carries the page proxy
// /corsproxy.php?u=… for the shell, so that it can load sites that refuse cross-origin reads
// and submit forms to them (keeping the sites' cookies for the run), and /download?u=… for the
// shell's downloads too large for its memory. It needs nothing beyond node itself.
//
//   node serve.js [--port N] [--proxy-timeout MS] [--send-timeout MS]
//   (port 8126 unless given; also OVIX_WEB_PORT)
'use strict';

const crypto = require('crypto');
const dns = require('dns');
const fs = require('fs');
const http = require('http');
const https = require('https');
const net = require('net');
const path = require('path');
const stream = require('stream');
const { domainToASCII } = require('url');
const zlib = require('zlib');

const DEFAULT_PORT = 8126;
const LISTEN_ADDRESS = '127.0.0.1';
const ROOT = path.resolve(__dirname);
const FILE_LIST = 'served_files.txt';
// The program's version, which the build writes into the package description beside this
// script; without one the proxy's User-Agent names no version.
function readVersion() {
  try {
    const { version } = JSON.parse(fs.readFileSync(path.join(ROOT, 'package.json'), 'utf8'));
    return typeof version === 'string' ? version : '';
  } catch (_) {
    return '';
  }
}
const VERSION = readVersion();
const USER_AGENT = `Mozilla/5.0 (compatible; OVIX_Browser${VERSION ? '/' + VERSION : ''})`;

const PROXY_PATH = '/corsproxy.php';
const PROXY_TIME_LIMIT_MS = 20 * 1000;
const PROXY_SIZE_LIMIT = 20 * 1024 * 1024;
const PROXY_MAX_REDIRECTS = 20;
// A form's POST is forwarded with its body, up to this size, and only as a form sends it.
const PROXY_METHODS = new Set(['GET', 'HEAD', 'POST']);
const UPLOAD_SIZE_LIMIT = 16 * 1024 * 1024;
const FORM_CONTENT_TYPES = new Set(['application/x-www-form-urlencoded', 'multipart/form-data', 'text/plain']);
// Bounds over all proxy requests in flight: a page load needs one, and every answer is held
// whole until it is complete (its status depends on its size). Page loads and the shell's
// image loads have lanes of their own, so images never take the places pages need; a request
// that finds its lane full waits in line, and one that finds the line full is answered busy.
const PROXY_LANES = {
  page: { maxActive: 8, maxWaiting: 32 },
  image: { maxActive: 2, maxWaiting: 32 },
};
const PROXY_MAX_BUFFERED = 64 * 1024 * 1024;
// An answer the client has not taken within this time is dropped with its connection, so a
// client that never reads cannot hold the buffers.
const SEND_TIME_LIMIT_MS = 30 * 1000;
// Only the shell's own fetches carry this token (it asks for it at TOKEN_PATH); images,
// navigations and other sites' pages cannot set a request header, nor read the token.
const PROXY_TOKEN = crypto.randomBytes(16).toString('hex');
const TOKEN_PATH = '/proxy-token';
const TOKEN_HEADER = 'x-ovixsr-token';
const CLEAR_COOKIES_PATH = '/proxy-cookies/clear';
const PURPOSE_HEADER = 'x-ovixsr-purpose';

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
};
const DEFAULT_CONTENT_TYPE = 'application/octet-stream';

// On every answer: no type sniffing, no framing by other origins, no reads by other origins.
const GUARD_HEADERS = {
  'X-Content-Type-Options': 'nosniff',
  'X-Frame-Options': 'DENY',
  'Cross-Origin-Resource-Policy': 'same-origin',
};
const FRAME_POLICY = "frame-ancestors 'none'";

let sendTimeLimitMs = SEND_TIME_LIMIT_MS;

// Ends the connection of an answer the client has not taken in time.
function dropIfNotTaken(res) {
  const timer = setTimeout(() => res.destroy(), sendTimeLimitMs);
  const stop = () => clearTimeout(timer);
  res.once('finish', stop);
  res.once('close', stop);
}

function send(res, status, body, headers = {}) {
  const bytes = Buffer.isBuffer(body) ? body : Buffer.from(String(body), 'utf8');
  dropIfNotTaken(res);
  res.writeHead(status, {
    ...GUARD_HEADERS,
    'Content-Security-Policy': FRAME_POLICY,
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

// --- files ---

// The files this server may answer with, as paths relative to its folder. The build writes
// the list together with the files, so build leftovers in the folder are never served.
function readFileList() {
  let text;
  try {
    text = fs.readFileSync(path.join(ROOT, FILE_LIST), 'utf8');
  } catch (err) {
    console.error(`serve.js: no ${FILE_LIST} next to serve.js (the build writes it): ${err.message}`);
    process.exit(1);
  }
  return new Set(text.split('\n').map((line) => line.trim()).filter((line) => line !== ''));
}

const SERVED_FILES = readFileList();

// The file for a decoded request path, or null when it lies outside the folder.
function resolveInRoot(requestPath) {
  const resolved = path.join(ROOT, requestPath === '/' ? '/index.html' : requestPath);
  if (resolved === ROOT || resolved.startsWith(ROOT + path.sep)) return resolved;
  return null;
}

function serveFile(req, res, requestPath) {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    return send(res, 405, 'Method Not Allowed', { Allow: 'GET, HEAD' });
  }
  const file = resolveInRoot(requestPath);
  if (file === null) return send(res, 403, 'Forbidden');
  if (!SERVED_FILES.has(path.relative(ROOT, file).split(path.sep).join('/'))) {
    return send(res, 404, 'Not Found');
  }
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

let proxyTimeLimitMs = PROXY_TIME_LIMIT_MS;
let ownPort = 0;
const load = { buffered: 0 };
const lanes = {};
for (const name of Object.keys(PROXY_LANES)) lanes[name] = { ...PROXY_LANES[name], active: 0, waiting: [] };

// Resolves true once the request has a place in its lane, false when the line is full or the
// client went away while waiting. The place is given back with freePlace().
function takePlace(lane, res) {
  if (lane.active < lane.maxActive) {
    lane.active += 1;
    return Promise.resolve(true);
  }
  if (lane.waiting.length >= lane.maxWaiting) return Promise.resolve(false);
  return new Promise((resolve) => {
    const turn = { res, resolve };
    lane.waiting.push(turn);
    res.once('close', () => {
      const at = lane.waiting.indexOf(turn);
      if (at < 0) return;
      lane.waiting.splice(at, 1);
      resolve(false);
    });
  });
}

// The place passes to the first in line whose client is still there.
function freePlace(lane) {
  for (let next = lane.waiting.shift(); next; next = lane.waiting.shift()) {
    if (next.res.socket && !next.res.socket.destroyed) return next.resolve(true);
    next.resolve(false);
  }
  lane.active -= 1;
  return undefined;
}

// An answer of the proxy's own: status, the kind named in X-OvixSR-Error, and the reason.
class ProxyAnswer extends Error {
  constructor(status, kind, reason) {
    super(reason);
    this.status = status;
    this.kind = kind;
  }
}

// ---- proxy answers, generated by scripts/gen_shared_tables.py ----
// From tables/proxy_answers.json. The page proxy's own answers: the kind sent in X-OvixSR-Error,
// the HTTP status and the reason sent as the body. {host}, {port} and {detail} in a reason are
// filled in when it is sent.
const PROXY_ANSWERS = {
  'refused': { status: 502, reason: '无法连接到 {host}:{port}（连接被拒绝）' },
  'dns': { status: 502, reason: '无法解析主机名 {host}' },
  'timeout': { status: 502, reason: '连接 {host} 超时' },
  'tls': { status: 502, reason: '与 {host} 的安全连接失败' },
  'too-large': { status: 502, reason: '页面过大（超过 20 MB）' },
  'redirects': { status: 502, reason: '重定向次数过多' },
  'other': { status: 502, reason: '无法连接到 {host}（{detail}）' },
  'invalid': { status: 400, reason: '无效的地址' },
  'forbidden': { status: 403, reason: '拒绝代理此地址' },
  'busy': { status: 503, reason: '代理繁忙，请稍后再试' },
  'method': { status: 405, reason: '代理只转发 GET、HEAD 和 POST 请求' },
  'upload-type': { status: 415, reason: '提交内容的类型不受支持' },
  'upload-too-large': { status: 413, reason: '提交的内容过大（超过 16 MB）' },
};
// ---- end of the generated proxy answers ----

// The answer of `kind` from PROXY_ANSWERS, its reason filled in from `fill` ({host}, {port},
// {detail}).
function answerOf(kind, fill = {}) {
  const { status, reason } = PROXY_ANSWERS[kind];
  return new ProxyAnswer(status, kind, reason.replace(/\{(host|port|detail)\}/g, (_, name) => String(fill[name])));
}

const invalidAddress = () => answerOf('invalid');
const refusedRequest = () => answerOf('forbidden');
const busy = () => answerOf('busy');
const tooLarge = () => answerOf('too-large');
const tooManyRedirects = () => answerOf('redirects');
const timedOut = (url) => answerOf('timeout', { host: url.hostname });
const methodRefused = () => answerOf('method');
const uploadTypeRefused = () => answerOf('upload-type');
const uploadTooLarge = () => answerOf('upload-too-large');

function portOf(url) {
  return url.port || (url.protocol === 'https:' ? '443' : '80');
}

const DNS_CODES = new Set(['ENOTFOUND', 'EAI_AGAIN', 'EAI_NODATA', 'EAI_NONAME', 'EAI_FAIL']);
const TLS_CODES = new Set([
  'EPROTO', 'CERT_HAS_EXPIRED', 'CERT_NOT_YET_VALID', 'CERT_REVOKED', 'CERT_UNTRUSTED',
  'DEPTH_ZERO_SELF_SIGNED_CERT', 'SELF_SIGNED_CERT_IN_CHAIN', 'HOSTNAME_MISMATCH',
  'UNABLE_TO_GET_ISSUER_CERT', 'UNABLE_TO_GET_ISSUER_CERT_LOCALLY', 'UNABLE_TO_VERIFY_LEAF_SIGNATURE',
]);
const OTHER_DETAILS = {
  ECONNRESET: '连接被重置',
  EHOSTUNREACH: '主机不可达',
  ENETUNREACH: '网络不可达',
  EPIPE: '连接中断',
};

// The proxy's answer for a failure while fetching `url`.
function answerForFailure(err, url) {
  if (err instanceof ProxyAnswer) return err;
  const code = (err && err.code) || '';
  if (code === 'ECONNREFUSED') {
    return answerOf('refused', { host: url.hostname, port: portOf(url) });
  }
  if (DNS_CODES.has(code)) return answerOf('dns', { host: url.hostname });
  if (code === 'ETIMEDOUT') return timedOut(url);
  if (TLS_CODES.has(code) || /^ERR_(TLS|SSL)_/.test(code) || /^(CERT|UNABLE_TO)_/.test(code)) {
    return answerOf('tls', { host: url.hostname });
  }
  let detail = OTHER_DETAILS[code];
  if (!detail && code.startsWith('HPE_')) detail = '回应格式错误';
  if (!detail && code.startsWith('Z_')) detail = '内容解压失败';
  if (!detail) detail = code || (err && err.message) || String(err);
  return answerOf('other', { host: url.hostname, detail });
}

// Addresses at which a connection can reach this server (it listens on loopback only),
// also in their IPv4-mapped IPv6 forms.
const OWN_ADDRESSES = new net.BlockList();
OWN_ADDRESSES.addSubnet('127.0.0.0', 8, 'ipv4');
OWN_ADDRESSES.addAddress('0.0.0.0', 'ipv4');
OWN_ADDRESSES.addAddress('::1', 'ipv6');
OWN_ADDRESSES.addAddress('::', 'ipv6');

function isOwnAddress(address) {
  const family = net.isIP(address);
  return family !== 0 && OWN_ADDRESSES.check(address, family === 6 ? 'ipv6' : 'ipv4');
}

// A target given by address that would reach this server; names are checked as they resolve.
function isThisServer(url) {
  const host = url.hostname.replace(/^\[|\]$/g, '');
  return Number(portOf(url)) === ownPort && isOwnAddress(host);
}

// Name resolution that refuses names leading back to this server.
function guardedLookup(url) {
  return (hostname, options, callback) => {
    dns.lookup(hostname, options, (err, address, family) => {
      if (err) return callback(err);
      const found = Array.isArray(address) ? address.map((a) => a.address) : [address];
      if (Number(portOf(url)) === ownPort && found.some(isOwnAddress)) {
        return callback(refusedRequest());
      }
      callback(null, address, family);
    });
  };
}

// The target of a proxy request, or null when `u` is missing or not an http(s) address.
function proxyTarget(query) {
  const u = new URLSearchParams(query).get('u');
  if (u === null || u === '') return null;
  let url;
  try {
    url = new URL(u);
  } catch (err) {
    return null;
  }
  return url.protocol === 'http:' || url.protocol === 'https:' ? url : null;
}

// Only the shell's own page may use the proxy: a request another site's page makes (even a
// blind no-cors one) carries that site's Origin or a cross-site Sec-Fetch-Site.
function fromOwnOrigin(req) {
  const origin = req.headers.origin;
  if (origin !== undefined && origin.toLowerCase() !== `http://${req.headers.host}`.toLowerCase()) {
    return false;
  }
  const site = req.headers['sec-fetch-site'];
  return site === undefined || site === 'same-origin' || site === 'none';
}

// A script's fetch, where the browser says what kind of request it is: not an image, a
// navigation, a frame or a script.
function isScriptFetch(req) {
  const dest = req.headers['sec-fetch-dest'];
  const mode = req.headers['sec-fetch-mode'];
  return (dest === undefined || dest === 'empty') &&
    (mode === undefined || mode === 'cors' || mode === 'same-origin');
}

function carriesToken(req) {
  const given = Buffer.from(String(req.headers[TOKEN_HEADER] || ''), 'utf8');
  const token = Buffer.from(PROXY_TOKEN, 'utf8');
  return given.length === token.length && crypto.timingSafeEqual(given, token);
}

function serveToken(req, res) {
  if (req.method !== 'GET') return send(res, 405, 'Method Not Allowed', { Allow: 'GET' });
  if (!fromOwnOrigin(req) || !isScriptFetch(req)) return sendProxyAnswer(res, refusedRequest());
  send(res, 200, PROXY_TOKEN, { 'Cache-Control': 'no-store' });
}

// --- the sites' cookies ---
// The proxy keeps what its targets set with Set-Cookie, in memory for the server's run, and
// sends it back with later proxied requests as a browser would (host and domain cookies, Path,
// Secure, Expires, Max-Age, the __Secure- and __Host- prefixes), so that a login followed by a
// redirect works. The shell never sees them. A Domain attribute counts only for a parent of the
// host that is not a public suffix, by the system's list (package publicsuffix); without the
// list such a cookie is dropped and only host cookies are kept.

const PUBLIC_SUFFIX_LIST = '/usr/share/publicsuffix/public_suffix_list.dat';
const COOKIE_SIZE_LIMIT = 4096;
const COOKIES_PER_HOST = 60;
const COOKIES_IN_ALL = 3000;

function readPublicSuffixes() {
  let text;
  try {
    text = fs.readFileSync(PUBLIC_SUFFIX_LIST, 'utf8');
  } catch (_) {
    return null;
  }
  const rules = new Set();
  for (const line of text.split('\n')) {
    const rule = line.trim().split(/\s/)[0];
    if (!rule || rule.startsWith('//')) continue;
    const [, mark, name] = /^(!|\*\.)?(.*)$/.exec(rule);
    const ascii = domainToASCII(name);
    if (ascii) rules.add((mark || '') + ascii);
  }
  return rules;
}

let publicSuffixes; // read on first use

// True for a domain under which anyone may register names (com, co.uk, github.io), and for
// every domain when the list is missing.
function isPublicSuffix(domain) {
  if (publicSuffixes === undefined) publicSuffixes = readPublicSuffixes();
  if (publicSuffixes === null || !domain.includes('.')) return true;
  if (publicSuffixes.has('!' + domain)) return false;
  if (publicSuffixes.has(domain)) return true;
  return publicSuffixes.has('*.' + domain.slice(domain.indexOf('.') + 1));
}

const cookies = new Map(); // "domain;path;name" -> cookie
let cookieClock = 0; // orders cookies by when they were set and used

// The default path of a cookie set by `pathname`: its folder.
function defaultCookiePath(pathname) {
  const last = pathname.lastIndexOf('/');
  return last <= 0 ? '/' : pathname.slice(0, last);
}

function domainMatches(host, domain) {
  return host === domain || (host.endsWith('.' + domain) && net.isIP(host.replace(/^\[|\]$/g, '')) === 0);
}

function pathMatches(pathname, cookiePath) {
  return pathname === cookiePath || (pathname.startsWith(cookiePath) &&
    (cookiePath.endsWith('/') || pathname[cookiePath.length] === '/'));
}

// The cookie one Set-Cookie line sets from `from`, or null when it is to be ignored.
function parseSetCookie(line, from, now) {
  const [pair, ...attributes] = String(line).split(';');
  const eq = pair.indexOf('=');
  if (eq < 0) return null;
  const name = pair.slice(0, eq).trim();
  const value = pair.slice(eq + 1).trim();
  if (name === '' || name.length + value.length > COOKIE_SIZE_LIMIT) return null;
  if (/[\x00-\x08\x0a-\x1f\x7f;]/.test(name + value)) return null;
  const host = from.hostname;
  const cookie = { name, value, domain: host, hostOnly: true, path: defaultCookiePath(from.pathname), secure: false, expires: Infinity };
  let maxAge = null;
  let domain = '';
  for (const attribute of attributes) {
    const at = attribute.indexOf('=');
    const key = (at < 0 ? attribute : attribute.slice(0, at)).trim().toLowerCase();
    const given = at < 0 ? '' : attribute.slice(at + 1).trim();
    if (key === 'expires') {
      const when = Date.parse(given);
      if (!Number.isNaN(when)) cookie.expires = when;
    } else if (key === 'max-age' && /^-?\d+$/.test(given)) {
      maxAge = Number(given);
    } else if (key === 'domain' && given !== '') {
      domain = given.replace(/^\./, '').toLowerCase();
    } else if (key === 'path' && given.startsWith('/')) {
      cookie.path = given;
    } else if (key === 'secure') {
      cookie.secure = true;
    }
  }
  if (maxAge !== null) cookie.expires = maxAge <= 0 ? 0 : now + maxAge * 1000;
  if (domain !== '') {
    // On an address or a public suffix a cookie stays with its host; elsewhere it may cover
    // the host's parents up to below the suffix.
    if (net.isIP(host.replace(/^\[|\]$/g, '')) !== 0 || isPublicSuffix(domain)) {
      if (domain !== host) return null;
    } else {
      if (!domainMatches(host, domain)) return null;
      cookie.domain = domain;
      cookie.hostOnly = false;
    }
  }
  if (cookie.secure && from.protocol !== 'https:') return null;
  if (name.startsWith('__Secure-') && !cookie.secure) return null;
  if (name.startsWith('__Host-') && !(cookie.secure && cookie.hostOnly && cookie.path === '/')) return null;
  return cookie;
}

// Drops the least recently used of `list` while it is longer than `limit`.
function evictBeyond(list, limit) {
  list.sort((a, b) => a[1].used - b[1].used);
  for (const [key] of list.slice(0, Math.max(0, list.length - limit))) cookies.delete(key);
}

// Keeps what a response from `from` set (an expired cookie removes its namesake).
function keepCookies(from, setCookie) {
  if (setCookie === undefined) return;
  const now = Date.now();
  for (const line of Array.isArray(setCookie) ? setCookie : [setCookie]) {
    const cookie = parseSetCookie(line, from, now);
    if (cookie === null) continue;
    const key = `${cookie.domain};${cookie.path};${cookie.name}`;
    if (cookie.expires <= now) {
      cookies.delete(key);
      continue;
    }
    const old = cookies.get(key);
    cookie.created = old ? old.created : ++cookieClock;
    cookie.used = ++cookieClock;
    cookies.set(key, cookie);
    evictBeyond([...cookies].filter(([, c]) => c.domain === cookie.domain), COOKIES_PER_HOST);
    if (cookies.size > COOKIES_IN_ALL) evictBeyond([...cookies], COOKIES_IN_ALL);
  }
}

// The Cookie header for a request to `to`, or undefined when no cookie goes with it.
function cookieHeader(to) {
  const now = Date.now();
  const sent = [];
  for (const [key, cookie] of cookies) {
    if (cookie.expires <= now) {
      cookies.delete(key);
      continue;
    }
    const hostFits = cookie.hostOnly ? to.hostname === cookie.domain : domainMatches(to.hostname, cookie.domain);
    if (!hostFits || !pathMatches(to.pathname, cookie.path)) continue;
    if (cookie.secure && to.protocol !== 'https:') continue;
    sent.push(cookie);
  }
  if (sent.length === 0) return undefined;
  sent.sort((a, b) => b.path.length - a.path.length || a.created - b.created);
  for (const cookie of sent) cookie.used = ++cookieClock;
  return sent.map((c) => `${c.name}=${c.value}`).join('; ');
}

// For "清除浏览数据": only the shell's own fetches, with the token.
function serveClearCookies(req, res) {
  if (req.method !== 'POST') return send(res, 405, 'Method Not Allowed', { Allow: 'POST' });
  if (!fromOwnOrigin(req) || !isScriptFetch(req) || !carriesToken(req)) return sendProxyAnswer(res, refusedRequest());
  cookies.clear();
  return send(res, 200, '', { 'Cache-Control': 'no-store' });
}

// One request to `target` with `sending` (method, and a POST's body and type); resolves with the
// response once its head has arrived, its cookies kept.
function requestOnce(target, signal, sending) {
  const client = target.protocol === 'https:' ? https : http;
  const headers = {
    'User-Agent': USER_AGENT,
    Accept: 'text/html,application/xhtml+xml,*/*;q=0.8',
    'Accept-Encoding': 'gzip, br',
  };
  const cookie = cookieHeader(target);
  if (cookie !== undefined) headers.Cookie = cookie;
  if (sending.method === 'POST') {
    headers['Content-Type'] = sending.type;
    headers['Content-Length'] = sending.body.length;
  }
  return new Promise((resolve, reject) => {
    const req = client.request(target, { method: sending.method, signal, lookup: guardedLookup(target), headers });
    req.once('response', (response) => {
      keepCookies(target, response.headers['set-cookie']);
      resolve(response);
    });
    req.on('error', reject);
    req.end(sending.method === 'POST' ? sending.body : undefined);
  });
}

const REDIRECTS = new Set([301, 302, 303, 307, 308]);

// The request after a redirect with `status`: 301 and 302 turn a POST into a GET, 303 anything
// but HEAD, and the body is dropped; 307 and 308 send the same again, as browsers do.
function sendingAfterRedirect(status, sending) {
  const toGet = ((status === 301 || status === 302) && sending.method === 'POST') ||
    (status === 303 && sending.method !== 'HEAD');
  return toGet ? { method: 'GET' } : sending;
}

// Follows redirects from `start`; resolves with the final response and its address.
async function fetchFollowing(start, signal, where, sending = { method: 'GET' }) {
  let url = start;
  let hops = 0;
  for (;;) {
    where.url = url;
    if (isThisServer(url)) throw refusedRequest();
    const response = await requestOnce(url, signal, sending);
    const location = response.headers.location;
    if (!REDIRECTS.has(response.statusCode) || location === undefined) return response;
    response.destroy();
    sending = sendingAfterRedirect(response.statusCode, sending);
    hops += 1;
    if (hops > PROXY_MAX_REDIRECTS) throw tooManyRedirects();
    try {
      url = new URL(location, url);
    } catch (err) {
      throw answerOf('other', { host: url.hostname, detail: '重定向地址无效' });
    }
    if (url.protocol !== 'http:' && url.protocol !== 'https:') {
      throw answerOf('other', { host: url.hostname, detail: '重定向到不支持的地址' });
    }
  }
}

function decoded(response) {
  const coding = String(response.headers['content-encoding'] || '').trim().toLowerCase();
  const decoder =
    coding === 'gzip' || coding === 'x-gzip' ? zlib.createGunzip()
    : coding === 'br' ? zlib.createBrotliDecompress()
    : coding === 'deflate' ? zlib.createInflate()
    : null;
  if (decoder === null) return response;
  stream.pipeline(response, decoder, () => {});
  return decoder;
}

// Reads the body whole, within the size limit and the shared budget; `held` counts what this
// request holds of the budget, until the answer is closed.
async function readBody(response, held, method) {
  if (method !== 'HEAD' && Number(response.headers['content-length']) > PROXY_SIZE_LIMIT) throw tooLarge();
  const body = decoded(response);
  const chunks = [];
  try {
    for await (const chunk of body) {
      if (held.closed) throw new Error('answer closed');
      if (held.bytes + chunk.length > PROXY_SIZE_LIMIT) throw tooLarge();
      if (load.buffered + chunk.length > PROXY_MAX_BUFFERED) throw busy();
      load.buffered += chunk.length;
      held.bytes += chunk.length;
      chunks.push(chunk);
    }
  } finally {
    body.destroy();
    response.destroy();
  }
  return Buffer.concat(chunks, held.bytes);
}

function sendProxyAnswer(res, answer, headers = {}) {
  send(res, answer.status, answer.message, {
    'X-OvixSR-Error': answer.kind,
    'Cache-Control': 'no-store',
    ...headers,
  });
}

// True for the Content-Type of a form's body: urlencoded, multipart/form-data or text/plain.
function isFormContentType(type) {
  return typeof type === 'string' && FORM_CONTENT_TYPES.has(type.split(';')[0].trim().toLowerCase());
}

// The shell's form body, within the upload limit and the shared budget (counted in `held`).
// What comes after a refusal is read and dropped.
function readUpload(req, held, signal) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    const finish = (err) => {
      req.off('data', onData);
      req.off('end', onEnd);
      req.off('error', finish);
      signal.removeEventListener('abort', onAbort);
      if (err) reject(err);
      else resolve(Buffer.concat(chunks, size));
    };
    const onData = (chunk) => {
      if (held.closed) return finish(new Error('answer closed'));
      if (size + chunk.length > UPLOAD_SIZE_LIMIT) return finish(uploadTooLarge());
      if (load.buffered + chunk.length > PROXY_MAX_BUFFERED) return finish(busy());
      load.buffered += chunk.length;
      held.upload += chunk.length;
      size += chunk.length;
      chunks.push(chunk);
      return undefined;
    };
    const onEnd = () => finish(null);
    const onAbort = () => finish(new Error('stopped'));
    req.on('data', onData);
    req.once('end', onEnd);
    req.once('error', finish);
    signal.addEventListener('abort', onAbort, { once: true });
  });
}

async function serveProxy(req, res, query) {
  if (!fromOwnOrigin(req) || !isScriptFetch(req) || !carriesToken(req)) {
    return sendProxyAnswer(res, refusedRequest());
  }
  const method = req.method;
  if (!PROXY_METHODS.has(method)) return sendProxyAnswer(res, methodRefused(), { Allow: 'GET, HEAD, POST' });
  const target = proxyTarget(query);
  if (target === null) return sendProxyAnswer(res, invalidAddress());
  const uploadType = req.headers['content-type'];
  if (method === 'POST') {
    if (!isFormContentType(uploadType)) return sendProxyAnswer(res, uploadTypeRefused());
    if (Number(req.headers['content-length']) > UPLOAD_SIZE_LIMIT) return sendProxyAnswer(res, uploadTooLarge());
  }
  const lane = req.headers[PURPOSE_HEADER] === 'image' ? lanes.image : lanes.page;
  let gone = false;
  res.once('close', () => { gone = true; });
  const placed = await takePlace(lane, res);
  if (gone) {
    if (placed) freePlace(lane);
    return undefined;
  }
  if (!placed) return sendProxyAnswer(res, busy());

  const held = { bytes: 0, upload: 0, closed: false };
  const stop = new AbortController();
  let timedOutNow = false;
  const timer = setTimeout(() => {
    timedOutNow = true;
    stop.abort();
  }, proxyTimeLimitMs);
  res.once('close', () => {
    clearTimeout(timer);
    stop.abort(); // the shell went away: stop reading for it
    freePlace(lane);
    load.buffered -= held.bytes + held.upload;
    held.bytes = 0;
    held.upload = 0;
    held.closed = true;
  });

  const where = { url: target };
  let response;
  let body;
  try {
    const sending = method === 'POST'
      ? { method, type: uploadType, body: await readUpload(req, held, stop.signal) }
      : { method };
    response = await fetchFollowing(target, stop.signal, where, sending);
    body = await readBody(response, held, method);
  } catch (err) {
    if (res.destroyed) return;
    if (timedOutNow) return sendProxyAnswer(res, timedOut(where.url));
    return sendProxyAnswer(res, answerForFailure(err, where.url));
  }
  clearTimeout(timer);
  const headers = {
    ...GUARD_HEADERS,
    'Content-Type': 'text/plain',
    'Content-Security-Policy': 'sandbox',
    'Cache-Control': 'no-store',
    'Content-Length': body.length,
  };
  const upstreamType = response.headers['content-type'];
  if (upstreamType !== undefined) headers['X-OvixSR-Content-Type'] = upstreamType;
  // Where the answer came from after redirects (a URL's text is a plain header value).
  headers['X-OvixSR-Final-Url'] = String(where.url);
  dropIfNotTaken(res);
  res.writeHead(response.statusCode, headers);
  res.end(body);
}

// --- downloads too large for the shell's memory ---
// The shell's own download link (an anchor with `download` on this origin): the body streams
// through as an attachment under the name the shell chose, with no size limit. Its token rides
// in the query, since a navigation cannot carry a header.

const DOWNLOAD_PATH = '/download';

// The header that makes the browser save the body as `name`: the name kept to one plain file
// name (no separators, quotes, control characters or leading dots), an ASCII form for old
// readers and the UTF-8 form beside it.
function attachmentDisposition(name) {
  const plain = String(name || '')
    .replace(/[\u0000-\u001f\u007f-\u009f\u202a-\u202e\u2066-\u2069]/g, '')
    .replace(/[/\\<>:"|?*]/g, '_')
    .replace(/^[\s.]+|[\s.]+$/g, '') || 'download';
  const ascii = plain.replace(/[^\x20-\x7e]/g, '_').replace(/%/g, '_');
  const encoded = encodeURIComponent(plain).replace(/['()*]/g, (c) => '%' + c.charCodeAt(0).toString(16).toUpperCase());
  return `attachment; filename="${ascii}"; filename*=UTF-8''${encoded}`;
}

function queryToken(query) {
  const given = Buffer.from(String(new URLSearchParams(query).get('token') || ''), 'utf8');
  const token = Buffer.from(PROXY_TOKEN, 'utf8');
  return given.length === token.length && crypto.timingSafeEqual(given, token);
}

async function serveDownload(req, res, query) {
  if (req.method !== 'GET') return send(res, 405, 'Method Not Allowed', { Allow: 'GET' });
  if (!fromOwnOrigin(req) || !queryToken(query)) return sendProxyAnswer(res, refusedRequest());
  const target = proxyTarget(query);
  if (target === null) return sendProxyAnswer(res, invalidAddress());
  const stop = new AbortController();
  res.once('close', () => stop.abort());
  const where = { url: target };
  const timer = setTimeout(() => stop.abort(), proxyTimeLimitMs); // for the head only
  let response;
  try {
    response = await fetchFollowing(target, stop.signal, where);
  } catch (err) {
    clearTimeout(timer);
    if (res.destroyed) return undefined;
    return sendProxyAnswer(res, stop.signal.aborted ? timedOut(where.url) : answerForFailure(err, where.url));
  }
  clearTimeout(timer);
  if (response.statusCode < 200 || response.statusCode >= 300) {
    response.destroy();
    return send(res, response.statusCode, 'HTTP ' + response.statusCode, { 'Cache-Control': 'no-store' });
  }
  const coded = String(response.headers['content-encoding'] || '').trim() !== '';
  const headers = {
    ...GUARD_HEADERS,
    'Content-Type': 'application/octet-stream',
    'Content-Security-Policy': 'sandbox',
    'Content-Disposition': attachmentDisposition(new URLSearchParams(query).get('name')),
    'Cache-Control': 'no-store',
  };
  const length = response.headers['content-length'];
  if (!coded && length !== undefined && /^\d+$/.test(length)) headers['Content-Length'] = length;
  res.writeHead(200, headers);
  stream.pipeline(decoded(response), res, () => response.destroy());
  return undefined;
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
  if (requestPath === TOKEN_PATH) return serveToken(req, res);
  if (requestPath === CLEAR_COOKIES_PATH) return serveClearCookies(req, res);
  if (requestPath === DOWNLOAD_PATH) {
    serveDownload(req, res, query).catch((err) => {
      if (!res.headersSent) send(res, 500, (err && err.message) || String(err));
      else res.destroy();
    });
    return;
  }
  if (requestPath === PROXY_PATH) {
    serveProxy(req, res, query).catch((err) => {
      if (!res.headersSent) send(res, 500, (err && err.message) || String(err));
      else res.destroy();
    });
    return;
  }
  serveFile(req, res, requestPath);
}

function optionFromArgs(argv, name, fallback) {
  const at = argv.indexOf(name);
  return at >= 0 ? argv[at + 1] : fallback;
}

function numberOption(text, name, fallback, max) {
  if (text === undefined || text === '') return fallback;
  const value = Number(text);
  if (!Number.isInteger(value) || value < 0 || value > max) {
    console.error(`serve.js: not a valid ${name}: ${text}`);
    process.exit(2);
  }
  return value;
}

const args = process.argv.slice(2);
const port = numberOption(optionFromArgs(args, '--port', process.env.OVIX_WEB_PORT), 'port', DEFAULT_PORT, 65535);
proxyTimeLimitMs = numberOption(optionFromArgs(args, '--proxy-timeout'), 'proxy timeout', PROXY_TIME_LIMIT_MS, 3600 * 1000);
sendTimeLimitMs = numberOption(optionFromArgs(args, '--send-timeout'), 'send timeout', SEND_TIME_LIMIT_MS, 3600 * 1000);

const server = http.createServer(handle);
server.on('error', (err) => {
  console.error(`serve.js: ${err.message}`);
  process.exit(1);
});
server.listen(port, LISTEN_ADDRESS, () => {
  ownPort = server.address().port;
  console.log(`OVIX_Browser web server: http://${LISTEN_ADDRESS}:${ownPort}`);
});

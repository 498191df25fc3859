// Shared set-up of the end-to-end suite: the web edition's file server, the loopback stand-in,
// headless Chromium and small helpers for pixels and waiting.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const net = require('net');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');
const { startStandin } = require('./standin');

const CHROMIUM = process.env.OVIX_CHROMIUM || '/usr/bin/chromium';
const CHROMIUM_ARGS = ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run'];

// The assembled web edition: OVIX_WEB_DIR (CTest passes <build>/web), else build/web.
function webDir() {
  return path.resolve(process.env.OVIX_WEB_DIR || path.join(__dirname, '..', '..', 'build', 'web'));
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

// Starts serve.js of the web edition on a free port and waits for its start line.
async function startShellServer(dir = webDir()) {
  if (!fs.existsSync(path.join(dir, 'serve.js'))) throw new Error(`no web edition at ${dir} (build it first)`);
  const port = await freePort();
  const child = spawn(process.execPath, ['serve.js', '--port', String(port)], {
    cwd: dir, env: { ...process.env, OVIX_WEB_PORT: String(port) }, stdio: ['ignore', 'pipe', 'inherit']
  });
  await new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error('serve.js did not start: ' + out)), 10000);
    child.stdout.on('data', (d) => {
      out += d;
      if (out.includes('OVIX_Browser web server: ')) { clearTimeout(timer); resolve(); }
    });
    child.once('exit', (code) => { clearTimeout(timer); reject(new Error(`serve.js exited with ${code}: ${out}`)); });
  });
  return { origin: `http://127.0.0.1:${port}`, stop: () => { child.kill(); } };
}

// launch: more Playwright launch options (ignoreDefaultArgs: ['--hide-scrollbars'] gives the page
// box scroll bars that take room, as the desktop's web view has).
function launchBrowser(launch = {}) {
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS, ...launch });
}

// Everything one test file needs; each test opens its own context (fresh storage).
async function startWorld(opts = {}) {
  const standin = await startStandin(opts);
  const shell = await startShellServer();
  const browser = await launchBrowser(opts.launch);
  const config = {
    proxyUrl: standin.origin + '/corsproxy.php',
    apiUrl: standin.origin + '/api/index.php',
    searchOrigin: standin.origin,
    portalUrl: standin.origin + '/cors/portal.html',
    forumUrl: standin.origin + '/cors/forum.html',
    siteDomain: 'vantreo.example'
  };
  return {
    standin, shell, browser, config,
    // storage: extra local-storage values seeded before the first boot; config: members replacing
    // the stand-in configuration; contextOptions: more Playwright context options (colour scheme,
    // time zone).
    async open({ storage = {}, viewport = { width: 1280, height: 820 }, waitBoot = true, route, config: over = {},
      contextOptions = {} } = {}) {
      const context = await browser.newContext({ viewport, ...contextOptions });
      const page = await context.newPage();
      page.on('pageerror', (e) => { page.lastError = e; });
      await page.addInitScript(([cfg, extra]) => {
        if (sessionStorage.getItem('__seeded')) return;
        sessionStorage.setItem('__seeded', '1');
        localStorage.setItem('ovixms.config', cfg);
        for (const [k, v] of Object.entries(extra)) localStorage.setItem(k, v);
        // Records what the shell hands to the system browser instead of opening it.
        window.__opened = [];
        const realOpen = window.open;
        window.open = function (url, target, features) {
          window.__opened.push({ url: String(url), target, features });
          return null;
        };
        window.open.real = realOpen;
      }, [JSON.stringify({ ...config, ...over }), storage]);
      if (route) await route(page);
      await page.goto(shell.origin + '/');
      if (waitBoot) await waitPaint(page, 0);
      return { context, page };
    },
    async close() {
      await browser.close();
      shell.stop();
      await standin.close();
    }
  };
}

async function paintSeq(page) {
  return page.evaluate(() => +(document.getElementById('view').dataset.paintSeq || 0));
}

async function waitPaint(page, after) {
  await page.waitForFunction((n) => +(document.getElementById('view').dataset.paintSeq || 0) > n, after, { timeout: 10000 });
  return paintSeq(page);
}

// Types an address into the address bar, presses Enter and waits for the next picture.
// Until the shell has no render running, waiting or due and no tab loading: what a test waits for
// before it says that no (further) render came.
async function waitIdle(page) {
  await page.waitForFunction(() => window.__ovixRendersIdle && window.__ovixRendersIdle(), null, { timeout: 10000 });
}

// Until the page has drawn a frame since now: scrolling has been handled and what it shows painted.
async function nextFrame(page) {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

async function go(page, text) {
  const before = await paintSeq(page);
  await page.fill('#addr-input', text);
  await page.press('#addr-input', 'Enter');
  return waitPaint(page, before);
}

// For stand-ins of the desktop program's channel: the shell POSTs each render's HTML to
// /page-render; this hands it to the stand-in's invoke('ovixSR_page_render', args) as the
// program's render lane gets it, and answers as the program does (409 `superseded`, 422 otherwise).
async function routeRenderPosts(page) {
  await page.addInitScript(() => {
    const realFetch = window.fetch;
    window.fetch = async function (input, init) {
      const url = new URL(typeof input === 'string' ? input : input.url, location.href);
      if (url.origin !== location.origin || url.pathname !== '/page-render') return realFetch.apply(this, arguments);
      const q = url.searchParams;
      const args = { html: init.body, w: Number(q.get('w')), seq: Number(q.get('seq')), fetch: true, mode: q.get('mode'), wholePixels: q.get('wholePixels') === '1' };
      if (q.has('tab')) args.tab = Number(q.get('tab'));
      if (q.has('images')) args.images = q.get('images');
      try {
        return new Response(await window.__OVIX_CHANNEL__.invoke('ovixSR_page_render', args));
      } catch (e) {
        const superseded = e === 'superseded';
        return new Response(String(e), { status: superseded ? 409 : 422, headers: { 'X-OvixSR-Error': superseded ? 'superseded' : 'render' } });
      }
    };
  });
}

// Minimal PNG reader for screenshots (8-bit RGB or RGBA, not interlaced).
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const kind = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') { width = data.readUInt32BE(0); height = data.readUInt32BE(4); type = data[9]; }
    if (kind === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * bpp;
  const px = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? px[y * stride + i - bpp] : 0;
      const b = y > 0 ? px[(y - 1) * stride + i] : 0;
      const c = i >= bpp && y > 0 ? px[(y - 1) * stride + i - bpp] : 0;
      let v = src[i];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) { const p = a + b - c; const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c); v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      px[y * stride + i] = v & 255;
    }
  }
  return { width, height, at: (x, y) => { const o = y * stride + x * bpp; return [px[o], px[o + 1], px[o + 2]]; } };
}

// Screenshot of the page box (viewport coordinates of the page box's top left = 0, 0).
async function shotPagebox(page) {
  const box = await page.locator('#pagebox').boundingBox();
  const png = decodePng(await page.screenshot({ clip: box }));
  return png;
}

const near = (px, rgb, tol = 40) => px.every((v, i) => Math.abs(v - rgb[i]) <= tol);

module.exports = { startWorld, routeRenderPosts, waitPaint, waitIdle, nextFrame, paintSeq, go, decodePng, shotPagebox, near, webDir, startShellServer, launchBrowser, freePort };

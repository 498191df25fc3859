// The shell's own pages as they are painted: the error page with its button and reason, the start
// page's tile, theme changes repainting at once, the page area below a short page, and addresses
// with character references.
'use strict';
const http = require('http');
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startWorld, shotPagebox, near, waitPaint, paintSeq, go } = require('./harness');
const { pages } = require('../../shell/src/pages.js');

const SHORT_DARK = '<html><head><title>Short</title><style>body{background:#202428;color:#eeeeee;margin:8px}</style></head>' +
  '<body><p>A short dark page</p></body></html>';

let world;
let o;
let proxy;

// A page proxy that answers as the real ones do when the target cannot be reached: status 502, the
// kind of failure in a header and a short reason as the body.
function startContractProxy() {
  const server = http.createServer((req, res) => {
    const target = new URL(req.url, 'http://x').searchParams.get('u') || '';
    let t = null;
    try { t = new URL(target); } catch (_) { /* not an address */ }
    res.writeHead(502, {
      'Content-Type': 'text/plain; charset=utf-8',
      'X-OvixSR-Error': 'refused',
      'Access-Control-Allow-Origin': '*',
      'Access-Control-Expose-Headers': 'X-OvixSR-Error, X-OvixSR-Content-Type'
    });
    res.end(t ? `无法连接到 ${t.hostname}:${t.port}（连接被拒绝）` : '无效的地址');
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/corsproxy.php`,
    close: () => new Promise((r) => { server.closeAllConnections(); server.close(r); })
  })));
}

before(async () => {
  world = await startWorld({
    pages: {
      '/short-dark.html': SHORT_DARK,
      '/refs.html': '<html><head><title>Refs</title></head><body style="margin:0">' +
        '<p><a href="/target.html?a=1&amp;b=2&#38;c=3&#x26;d=4">Both parameters</a></p>' +
        '<p><img src="/img/magenta.png?w=8&amp;h=8" style="width:40px;height:40px"></p>' +
        '<p>Tom &amp; Jerry</p></body></html>',
      '/target.html': '<html><head><title>Target</title></head><body><p>target</p></body></html>'
    }
  });
  o = world.standin.origin;
  proxy = await startContractProxy();
});
after(async () => {
  await world.close();
  await proxy.close();
});

const settings = (theme) => ({ 'ovixms.settings': JSON.stringify({ theme, font: 'normal', start: 'ntp', anim: 'on' }) });
const rgb = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));

// Link elements sit in the layer or in the paragraphs of the page's text: boxes in layer pixels.
const hitBoxes = (page) => page.$$eval('.hit', (els) => els.map((e) => {
  const l = document.getElementById('hitlayer').getBoundingClientRect();
  const r = e.getBoundingClientRect();
  return { href: e.dataset.href, x: Math.round(r.left - l.left), y: Math.round(r.top - l.top), w: e.offsetWidth, h: e.offsetHeight };
}));

// The bounding box [left, top, right, bottom] of the pixels inside box b (page-box coordinates),
// away from its rounded corners by `inset` pixels on the left and right, that match `is`.
function inkBox(shot, b, is, inset = 0) {
  const box = [Infinity, Infinity, -Infinity, -Infinity];
  for (let y = b.y; y < b.y + b.h; y++) {
    for (let x = b.x + inset; x < b.x + b.w - inset; x++) {
      if (!is(shot.at(x, y))) continue;
      box[0] = Math.min(box[0], x); box[1] = Math.min(box[1], y); box[2] = Math.max(box[2], x); box[3] = Math.max(box[3], y);
    }
  }
  return box;
}

// Whether ink box k sits in the middle of box b, within tol pixels both ways.
function centred(k, b, tol) {
  return Math.abs((k[0] + k[2]) / 2 - (b.x + (b.w - 1) / 2)) <= tol && Math.abs((k[1] + k[3]) / 2 - (b.y + (b.h - 1) / 2)) <= tol;
}

// The bounding box of the pixels of colour `rgbv` within 60 pixels of the column x = cx, above maxY.
function tileBox(shot, cx, rgbv, maxY) {
  let x0 = Infinity, y0 = Infinity, x1 = -1, y1 = -1;
  for (let y = 0; y < Math.min(maxY, shot.height); y++) {
    for (let x = cx - 60; x <= cx + 60; x++) {
      if (!near(shot.at(x, y), rgbv, 2)) continue;
      x0 = Math.min(x0, x); x1 = Math.max(x1, x); y0 = Math.min(y0, y); y1 = Math.max(y1, y);
    }
  }
  return { x: x0, y: y0, w: x1 - x0 + 1, h: y1 - y0 + 1 };
}

async function chooseTheme(page, label) {
  const seq = await paintSeq(page);
  await page.evaluate(() => document.querySelector('.menu-item[data-act="settings"]').click());
  await page.click(`#settings-body .seg-btn:text-is("${label}")`);
  await waitPaint(page, seq);
  await page.keyboard.press('Escape');
}

test('error page: page background, tile, a visible button that covers its whole face, in both themes', async () => {
  for (const [theme, bg, tile, mark] of [['light', '#fbfbfd', '#fef2f2', '#dc2626'], ['dark', '#1b1e24', '#3a2327', '#f87171']]) {
    const { page, context } = await world.open({ storage: settings(theme) });
    const dead = 'http://127.0.0.1:9/Some/Path?Query=Value';
    await go(page, dead);
    const shot = await shotPagebox(page);
    for (const [x, y] of [[20, 20], [shot.width - 20, 20], [20, shot.height - 20], [shot.width - 20, shot.height - 20]]) {
      assert.ok(near(shot.at(x, y), rgb(bg), 3), `${theme}: background at ${x},${y}: ${shot.at(x, y)}`);
    }
    // The tile sits below the page's top padding, whole, with its mark inside.
    const box = tileBox(shot, Math.round(shot.width / 2), rgb(tile), 200);
    assert.ok(box.y >= 55 && box.y <= 66, `${theme}: tile top ${box.y}`);
    assert.ok(Math.abs(box.h - 62) <= 2 && Math.abs(box.w - 62) <= 2, `${theme}: tile ${box.w}x${box.h}`);
    const ink = inkBox(shot, box, (p) => near(p, rgb(mark), 40));
    assert.ok(ink[1] > box.y + 6 && ink[3] < box.y + box.h - 6, `${theme}: mark ${ink} inside ${JSON.stringify(box)}`);
    assert.ok(centred(ink, box, 3), `${theme}: mark ${ink} centred in ${JSON.stringify(box)}`);

    // The button: its hit region is its whole red face, with white text on it.
    const button = (await hitBoxes(page)).find((h) => h.href.startsWith('action:open?url='));
    assert.equal(button.href, 'action:open?url=' + encodeURIComponent(dead));
    assert.ok(button.w >= 150 && button.h >= 36, `${theme}: button ${button.w}x${button.h}`);
    for (const [x, y] of [[button.x + 6, button.y + button.h / 2], [button.x + button.w - 6, button.y + button.h / 2],
      [button.x + button.w / 2, button.y + 4], [button.x + button.w / 2, button.y + button.h - 4]]) {
      assert.ok(near(shot.at(Math.round(x), Math.round(y)), [0xdc, 0x26, 0x26], 6), `${theme}: button face at ${x},${y}`);
    }
    const text = inkBox(shot, button, (p) => p.every((v) => v > 200), 12);
    assert.ok(text[1] > button.y + 6 && text[3] < button.y + button.h - 6, `${theme}: button text ${text}`);
    assert.ok(centred(text, button, 3), `${theme}: button text ${text} centred in ${JSON.stringify(button)}`);
    await page.click('.hit[data-href^="action:open"]', { position: { x: 8, y: 8 } });
    await page.waitForFunction(() => window.__opened.length === 1);
    assert.equal(await page.evaluate(() => window.__opened[0].url), dead);
    await context.close();
  }
});

test('error page message: the status and an address stay whole at any width', async () => {
  const { page, context } = await world.open();
  const msg = 'HTTP 502：无法连接到 127.0.0.1:1（连接被拒绝）';
  for (const width of [1000, 200]) {
    const html = pages.error('无法打开此页面', msg, 'http://127.0.0.1:1/', false);
    const runs = await page.evaluate(async ([h, w]) => {
      const glue = window.__ovixwasm;
      if (!glue.ready()) await glue.init('ovixbrowser.wasm');
      return glue.render(h, w).cmds.filter((c) => c.op === 'text' && c.s === 14 && c.w < 600).map((c) => ({ t: c.t, x: c.x, y: c.y }));
    }, [html, width]);
    assert.equal(runs.map((r) => r.t).join(''), msg, `${width}: the message reads as written`);
    const status = runs.find((r) => r.t === 'HTTP 502：');
    const host = runs.find((r) => r.t === ' 127.0.0.1:1');
    assert.ok(status && host, `${width}: ${JSON.stringify(runs)}`);
    if (width === 200) assert.ok(host.y > status.y, 'a narrow page breaks the line between the pieces, not inside them');
  }
  await context.close();
});

// Records every HTML text the shell hands to the engine, on this thread or to a worker.
function recordEngineInput(page) {
  return page.evaluate(() => {
    window.__engineInput = [];
    const keep = (v) => { if (typeof v === 'string') window.__engineInput.push(v); };
    const glue = window.__ovixwasm;
    for (const name of ['render', 'renderBytes']) {
      const render = glue[name];
      glue[name] = function (html) { keep(html); return render.apply(this, arguments); };
    }
    const post = Worker.prototype.postMessage;
    Worker.prototype.postMessage = function (m) {
      if (m && typeof m === 'object') Object.values(m).forEach(keep);
      return post.apply(this, arguments);
    };
  });
}

test('error page shows the reason the proxy gives for a refused connection', async () => {
    const { page, context } = await world.open({ config: { proxyUrl: proxy.url } });
    await recordEngineInput(page);
    await go(page, 'http://127.0.0.1:1/');
    assert.equal(await page.textContent('.tab.active .tab-title'), '无法打开页面');
    const shown = (await page.evaluate(() => window.__engineInput)).map((h) => h.replace(/<[^>]*>/g, ''));
    assert.ok(shown.some((t) => t.includes('HTTP 502：无法连接到 127.0.0.1:1（连接被拒绝）')), shown.join('\n'));
    await context.close();
  });

test('start page tile: the glyph sits in the middle of its tile', async () => {
  for (const theme of ['light', 'dark']) {
    const { page, context } = await world.open({ storage: settings(theme) });
    const shot = await shotPagebox(page);
    const box = tileBox(shot, Math.round(shot.width / 2), [0xdc, 0x26, 0x26], 200);
    assert.ok(Math.abs(box.w - 64) <= 2 && Math.abs(box.h - 64) <= 2, `${theme}: tile ${JSON.stringify(box)}`);
    assert.ok(box.y >= 30 && box.y <= 42, `${theme}: tile top ${box.y}`);
    const ink = inkBox(shot, box, (p) => p.every((v) => v > 200), 14);
    assert.ok(ink[1] > box.y + 8 && ink[3] < box.y + box.h - 8, `${theme}: glyph ${ink} in ${JSON.stringify(box)}`);
    assert.ok(centred(ink, box, 3), `${theme}: glyph ${ink} centred in ${JSON.stringify(box)}`);
    await context.close();
  }
});

test('a theme change repaints the start, error and blank pages at once, and back keeps the new theme', async () => {
  const { page, context } = await world.open({ storage: settings('light') });
  const at = async (x, y) => (await shotPagebox(page)).at(x, y);
  const cases = [
    ['about:start', '#fbfbfd', '#1b1e24'],
    ['http://127.0.0.1:9/', '#fbfbfd', '#1b1e24'],
    ['about:blank', '#ffffff', '#1b1e24']
  ];
  for (const [address, light, dark] of cases) {
    if (address !== 'about:start') await go(page, address);
    assert.ok(near(await at(20, 20), rgb(light), 3), `${address} light`);
    await chooseTheme(page, '深色');
    assert.ok(near(await at(20, 20), rgb(dark), 3), `${address} dark at once: ${await at(20, 20)}`);
    const shot = await shotPagebox(page);
    assert.ok(near(shot.at(20, shot.height - 3), rgb(dark), 3), `${address} dark below the page`);
    await chooseTheme(page, '浅色');
    assert.ok(near(await at(20, 20), rgb(light), 3), `${address} light again`);
  }
  // Pages left behind in the other theme are made again when they are shown.
  await chooseTheme(page, '深色');
  for (let i = 0; i < 2; i++) {
    const seq = await paintSeq(page);
    await page.click('#btn-back');
    await waitPaint(page, seq);
    assert.ok(near(await at(20, 20), rgb('#1b1e24'), 3), `back ${i + 1}`);
  }
  await context.close();
});

test('the page area below a short page takes the page background', async () => {
  const { page, context } = await world.open({ storage: settings('dark') });
  await go(page, `${o}/short-dark.html`);
  const shot = await shotPagebox(page);
  for (const [x, y] of [[2, 2], [200, 30], [shot.width - 3, shot.height / 2], [10, shot.height - 3], [shot.width - 3, shot.height - 3]]) {
    assert.ok(near(shot.at(x, Math.round(y)), [0x20, 0x24, 0x28], 2), `at ${x},${y}: ${shot.at(x, Math.round(y))}`);
  }
  // A page without a background of its own keeps the white page area.
  await go(page, `${o}/target.html`);
  const plain = await shotPagebox(page);
  assert.ok(near(plain.at(20, plain.height - 3), [255, 255, 255], 0));
  await context.close();
});

test('links and images with character references in their addresses', async () => {
  const { page, context } = await world.open();
  await go(page, `${o}/refs.html`);
  // The image was asked for with the decoded address.
  const imgPath = '/img/magenta.png?w=8&h=8';
  for (let i = 0; i < 50 && !world.standin.log.some((e) => e.path === imgPath); i++) await new Promise((r) => setTimeout(r, 100));
  assert.ok(world.standin.log.some((e) => e.path === imgPath), 'image address decoded');
  assert.ok(!world.standin.log.some((e) => e.path.includes('amp;')), 'no reference reaches the site');
  const link = (await hitBoxes(page)).find((h) => h.href.startsWith('/target.html'));
  assert.equal(link.href, '/target.html?a=1&b=2&c=3&d=4', 'the engine decodes the address as browsers read it');
  const seq = await paintSeq(page);
  await page.click(`.hit[data-href="${link.href}"]`);
  await waitPaint(page, seq);
  assert.equal(await page.inputValue('#addr-input'), `${o}/target.html?a=1&b=2&c=3&d=4`);
  assert.ok(world.standin.log.some((e) => e.path === '/target.html?a=1&b=2&c=3&d=4'));
  await context.close();
});

test('a mail address handed to the system keeps only recipients, subject and body', async () => {
  const { page, context } = await world.open();
  const mail = 'mailto:a@b.example?subject=Hi&attach=/etc/passwd&cc=c@b.example&X-Header=1';
  await page.fill('#addr-input', 'action:open?url=' + encodeURIComponent(mail));
  await page.press('#addr-input', 'Enter');
  await page.waitForFunction(() => window.__opened.length === 1);
  assert.equal(await page.evaluate(() => window.__opened[0].url), 'mailto:a@b.example?subject=Hi&cc=c@b.example');
  await context.close();
});

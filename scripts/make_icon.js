#!/usr/bin/env node
// Draws the 512 x 512 page icon (the red gradient tile with the glyph "览") by having headless
// Chromium screenshot an HTML tile. Needs chromium, fonts-noto-cjk and `npm ci` in tests/e2e.
//   node scripts/make_icon.js [out.png]     (default shell/icon.png)
'use strict';
const path = require('path');
const { chromium } = require(path.join(__dirname, '..', 'tests', 'e2e', 'node_modules', 'playwright-core'));

const out = path.resolve(process.argv[2] || path.join(__dirname, '..', 'shell', 'icon.png'));
const TILE = `<!DOCTYPE html><html><head><meta charset="utf-8"><style>
  html, body { margin: 0; background: transparent; }
  .tile {
    width: 512px; height: 512px; border-radius: 112px;
    background: linear-gradient(135deg, #ef4444, #dc2626 55%, #b91c1c);
    display: flex; align-items: center; justify-content: center;
    color: #fff; font: 700 300px/1 "Noto Sans CJK SC", "Noto Sans CJK", sans-serif;
  }
</style></head><body><div class="tile">览</div></body></html>`;

(async () => {
  const browser = await chromium.launch({
    executablePath: process.env.OVIX_CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking']
  });
  const page = await browser.newPage({ viewport: { width: 512, height: 512 }, deviceScaleFactor: 1 });
  await page.setContent(TILE);
  await page.evaluate(() => document.fonts.ready);
  await page.locator('.tile').screenshot({ path: out, omitBackground: true });
  await browser.close();
  console.log('wrote ' + out);
})().catch((e) => { console.error(e); process.exit(1); });

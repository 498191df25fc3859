// Images without a size of their own: once one arrives the page is laid out again with its
// natural size, once, keeping the content at the top of the view where it was; back and forward
// show the size already known without laying out again.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startWorld, go, waitIdle, nextFrame, shotPagebox, near } = require('./harness');
const { solidPng } = require('./standin');

const MAGENTA = [255, 0, 255];
const RED = [255, 0, 0];
const BLUE = [0, 0, 255];
const NATURAL = { w: 200, h: 60 }; // not the 4:3 of the size assumed before it arrives

// The image is held back until the test lets it go.
let release = null;
const held = new Promise((resolve) => { release = resolve; });
const PNG = solidPng(NATURAL.w, NATURAL.h, MAGENTA);

const PAGE = '<html><head><title>图片重排</title></head><body style="margin:0">' +
  '<p style="margin:0"><img src="/slow.png"></p>' +
  '<div style="height:40px;background:#ff0000"></div>' +
  '<div style="height:1000px"></div>' +
  '<div style="height:40px;background:#0000ff;color:#ffffff">anchor words</div>' +
  '<div style="height:2000px"></div><p>end</p></body></html>';

let world;
before(async () => {
  world = await startWorld({
    pages: {
      '/reflow.html': PAGE,
      '/other.html': '<html><head><title>别页</title></head><body><p>other</p></body></html>',
      '/slow.png': (req, res) => {
        held.then(() => {
          res.writeHead(200, { 'Content-Type': 'image/png', 'Cache-Control': 'no-store' });
          res.end(PNG);
        });
      }
    }
  });
});
after(() => world && world.close());

const renders = (page) => page.evaluate(() => +(document.getElementById('view').dataset.renders || 0));

// The first row, scanning down column x, of a colour; -1 when there is none.
function firstRow(shot, x, rgb) {
  for (let y = 0; y < shot.height; y++) if (near(shot.at(x, y), rgb)) return y;
  return -1;
}

// The extent of the magenta image from the page box's top left.
function imageBox(shot) {
  let w = 0;
  while (w < shot.width && near(shot.at(w, 5), MAGENTA)) w++;
  let h = 0;
  while (h < shot.height && near(shot.at(5, h), MAGENTA)) h++;
  return { w, h };
}

test('an image that arrives is laid out at its natural size once, the view staying on its content', async () => {
  const { page, context } = await world.open();
  await go(page, world.standin.origin + '/reflow.html');
  await waitIdle(page);
  const redBefore = firstRow(await shotPagebox(page), 20, RED);
  assert.ok(redBefore >= 90, 'laid out first with the size assumed for an image not yet loaded: ' + redBefore);

  // The reader has scrolled to the anchor block before the image arrives.
  await page.evaluate(() => { document.getElementById('pagebox').scrollTop = 1000; });
  await nextFrame(page);
  const blueBefore = firstRow(await shotPagebox(page), 20, BLUE);
  assert.ok(blueBefore >= 0 && blueBefore < 300, 'the anchor block is near the top: ' + blueBefore);
  const before = await renders(page);

  release();
  await page.waitForFunction((n) => +(document.getElementById('view').dataset.renders || 0) > n, before);
  await waitIdle(page);
  await nextFrame(page);
  assert.equal(await renders(page), before + 1, 'one layout for the image');
  const blueAfter = firstRow(await shotPagebox(page), 20, BLUE);
  assert.ok(Math.abs(blueAfter - blueBefore) <= 1, `the anchor block stays put: ${blueBefore} -> ${blueAfter}`);

  await page.evaluate(() => { document.getElementById('pagebox').scrollTop = 0; });
  await nextFrame(page);
  const top = await shotPagebox(page);
  assert.deepEqual(imageBox(top), NATURAL, 'the image has its natural size');
  const redAfter = firstRow(top, 20, RED);
  assert.ok(Math.abs((redBefore - redAfter) - (90 - NATURAL.h)) <= 1,
    `what follows the image moved up with it: ${redBefore} -> ${redAfter}`);

  // Back to the page: its known size is laid out at once, with no second layout.
  await go(page, world.standin.origin + '/other.html');
  await waitIdle(page);
  const away = await renders(page);
  await page.click('#btn-back');
  await page.waitForFunction((n) => +(document.getElementById('view').dataset.renders || 0) > n, away);
  await waitIdle(page);
  // Once the image has arrived again, nothing more is laid out.
  let back = await shotPagebox(page);
  for (let tries = 0; tries < 100 && imageBox(back).w !== NATURAL.w; tries++) {
    await nextFrame(page);
    back = await shotPagebox(page);
  }
  assert.deepEqual(imageBox(back), NATURAL);
  assert.equal(firstRow(back, 20, RED), redAfter, 'laid out with the known size');
  await waitIdle(page);
  assert.equal(await renders(page), away + 1, 'one render for going back');
  await context.close();
});

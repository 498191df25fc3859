// Times the WebAssembly module against the native engine on generated article pages.
//
//   node bench/wasm_bench.mjs [BUILD_DIR]      (default: build)
//
// The module is timed in-process after a warm-up. The native figure comes from running
// BUILD_DIR/ovix-render once per render, so it includes process start-up; the start-up of
// an empty page is measured too and subtracted for the "native engine" column.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';

const buildDir = path.resolve(process.argv[2] || 'build');
const modulePath = path.join(buildDir, 'web', 'ovixbrowser.wasm');
const renderTool = path.join(buildDir, 'ovix-render');
const WIDTH = 1024;

function articlePage(sections) {
  const parts = [
    '<!DOCTYPE html><html><head><title>生成的文章 Generated article</title><style>',
    'body{margin:0;font-family:Georgia,serif;color:#222;background:#fdfdfd}',
    '.nav{display:flex;gap:12px;padding:8px 16px;background:#123;color:#fff}.nav a{color:#9cf}',
    'article{width:70%;margin:0 auto;padding:24px}h1{font-size:2.2em;color:#a00}',
    'h2{border-bottom:1px solid #ccc;margin-top:1.5em}p{line-height:1.7;text-align:justify}',
    '.note{background:#ffe;border:1px solid #eb8;border-radius:8px;padding:12px}',
    'table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:4px 8px}',
    '</style></head><body><div class="nav">',
  ];
  for (let i = 0; i < 8; i++) parts.push(`<a href="/section/${i}">栏目 ${i}</a>`);
  parts.push('</div><article><h1>一篇用于测速的长文章 A long article for timing</h1>');
  for (let s = 0; s < sections; s++) {
    parts.push(`<h2>第 ${s + 1} 节 Section ${s + 1}</h2>`);
    for (let p = 0; p < 4; p++) {
      parts.push(
        `<p>Lorem ipsum dolor sit amet, <a href="/a/${s}/${p}">consectetur adipiscing</a> elit, ` +
          'sed do eiusmod tempor incididunt ut labore et dolore magna aliqua. 中文句子夹在英文之间，' +
          '用来检验没有空格的文字如何断行。<b>Ut enim ad minim veniam</b>, quis nostrud exercitation ' +
          `ullamco laboris nisi ut aliquip ex ea commodo consequat. <em>Duis aute</em> ${s}.${p}</p>`,
      );
    }
    parts.push('<div class="note">提示 Note: <span style="color:#06c">inline styled</span> text.</div>');
    parts.push('<ul><li>one</li><li>two <a href="#x">link</a></li><li>three</li></ul>');
    if (s % 5 === 0) {
      parts.push('<table><tr><th>Key</th><th>Value</th></tr><tr><td>a</td><td>1.5</td></tr></table>');
    }
  }
  parts.push('<p style="color:#888;font-size:12px">澄屿浏览器 OVIX_Browser</p></article></body></html>');
  return parts.join('\n');
}

async function loadModule() {
  const { instance } = await WebAssembly.instantiate(fs.readFileSync(modulePath), { env: {} });
  return instance.exports;
}

function wasmRender(ex, bytes) {
  const ptr = ex.ovixSR_alloc(bytes.length) >>> 0;
  if (bytes.length > 0) new Uint8Array(ex.memory.buffer, ptr, bytes.length).set(bytes);
  const status = ex.ovixSR_browser_render(ptr, bytes.length, WIDTH);
  ex.ovixSR_free(ptr, bytes.length);
  if (status !== 0) throw new Error('module render failed');
  return ex.ovixSR_result_len();
}

// Milliseconds per call: warms up for a fifth of the budget (the module's code is tiered
// up by the JavaScript engine while it runs), then repeats until `budgetMs` have passed.
function timePerCall(fn, budgetMs) {
  const warmUntil = performance.now() + budgetMs / 5;
  do fn();
  while (performance.now() < warmUntil);
  let calls = 0;
  const start = performance.now();
  let elapsed = 0;
  while (elapsed < budgetMs || calls < 5) {
    fn();
    calls += 1;
    elapsed = performance.now() - start;
  }
  return elapsed / calls;
}

// The result goes to /dev/null: piping megabytes into this process would be timed too.
const devNull = fs.openSync(os.devNull, 'w');
function nativeRender(file) {
  const run = spawnSync(renderTool, ['--width', String(WIDTH), file], {
    stdio: ['ignore', devNull, 'pipe'],
  });
  if (run.status !== 0) throw new Error(`ovix-render failed: ${run.stderr}`);
  return run.status;
}

const fmt = (ms) => ms.toFixed(3).padStart(10);

async function main() {
  for (const file of [modulePath, renderTool]) {
    if (!fs.existsSync(file)) throw new Error(`missing ${file}: build first`);
  }
  const ex = await loadModule();
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'ovix-wasm-bench-'));
  try {
    const emptyFile = path.join(scratch, 'empty.html');
    fs.writeFileSync(emptyFile, '');
    const startup = timePerCall(() => nativeRender(emptyFile), 500);
    console.log(`native process start-up (empty page): ${startup.toFixed(3)} ms`);
    console.log('page        bytes   wasm ms/render  native ms/run  native engine ms  wasm/native');
    for (const [name, sections] of [
      ['small', 2],
      ['medium', 25],
      ['large', 250],
    ]) {
      const html = articlePage(sections);
      const bytes = new TextEncoder().encode(html);
      const file = path.join(scratch, `${name}.html`);
      fs.writeFileSync(file, bytes);
      const wasm = timePerCall(() => wasmRender(ex, bytes), 1000);
      const native = timePerCall(() => nativeRender(file), 1000);
      // Below the start-up's own noise the engine's share cannot be told apart.
      const engine = native - startup;
      const known = engine > startup * 0.2;
      console.log(
        `${name.padEnd(8)}${String(bytes.length).padStart(9)}  ${fmt(wasm)}      ${fmt(native)}    ` +
          `${known ? fmt(engine) : '       n/a'}       ${known ? (wasm / engine).toFixed(2).padStart(6) : '   n/a'}`,
      );
    }
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

main().catch((err) => {
  console.error(err.message);
  process.exit(1);
});

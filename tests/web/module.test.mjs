// The engine module's exports and memory protocol, through its raw byte interface.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { errorText, loadModule, moduleBytes, renderBytes, renderHtml, resultText } from './helpers.mjs';

const EXPORTED_FUNCTIONS = {
  ovixSR_alloc: 1,
  ovixSR_free: 2,
  ovixSR_browser_render: 3,
  ovixSR_browser_render_mode: 4,
  ovixSR_browser_render_images: 6,
  ovixSR_result_ptr: 0,
  ovixSR_result_len: 0,
  ovixSR_err_ptr: 0,
  ovixSR_err_len: 0,
  ovixSR_browser_version: 0,
  ovixSR_reading_text_width: 4,
};

// The module's sections by id, read from the binary.
function sections(bytes) {
  let pos = 8;
  const leb = () => {
    let value = 0;
    let shift = 0;
    for (;;) {
      const b = bytes[pos++];
      value += (b & 0x7f) * 2 ** shift;
      shift += 7;
      if (b < 0x80) return value;
    }
  };
  const found = new Map();
  while (pos < bytes.length) {
    const id = bytes[pos++];
    const size = leb();
    const start = pos;
    if (id === 5) {
      const count = leb();
      const flags = leb();
      const initial = leb();
      found.set(5, { count, initial, hasMaximum: (flags & 1) === 1 });
    } else {
      found.set(id, true);
    }
    pos = start + size;
  }
  return found;
}

describe('module shape', () => {
  test('imports nothing and exports exactly the interface', () => {
    const mod = new WebAssembly.Module(moduleBytes());
    assert.deepEqual(WebAssembly.Module.imports(mod), []);
    const exported = WebAssembly.Module.exports(mod);
    const expected = [{ name: 'memory', kind: 'memory' }].concat(
      Object.keys(EXPORTED_FUNCTIONS).map((name) => ({ name, kind: 'function' })),
    );
    const byName = (a, b) => a.name.localeCompare(b.name);
    assert.deepEqual([...exported].sort(byName), expected.sort(byName));
  });

  test('memory starts at 17 pages with no maximum, and there is no start function', () => {
    const found = sections(moduleBytes());
    assert.deepEqual(found.get(5), { count: 1, initial: 17, hasMaximum: false });
    assert.equal(found.has(8), false, 'start section');
  });

  test('functions take the documented parameters and work without a start-up call', async () => {
    const ex = await loadModule();
    for (const [name, arity] of Object.entries(EXPORTED_FUNCTIONS)) {
      assert.equal(ex[name].length, arity, name);
    }
    assert.equal(ex.ovixSR_browser_version(), 65536);
    assert.equal(ex.memory.buffer.byteLength, 17 * 65536);
  });
});

describe('allocation', () => {
  test('blocks are zero-filled, distinct, and zero-length blocks have a non-zero address', async () => {
    const ex = await loadModule();
    assert.notEqual(ex.ovixSR_alloc(0), 0);
    const first = ex.ovixSR_alloc(64) >>> 0;
    new Uint8Array(ex.memory.buffer, first, 64).fill(0xab);
    ex.ovixSR_free(first, 64);
    const second = ex.ovixSR_alloc(64) >>> 0;
    assert.ok(new Uint8Array(ex.memory.buffer, second, 64).every((b) => b === 0));
    const third = ex.ovixSR_alloc(64) >>> 0;
    assert.notEqual(second, third);
  });

  test('free does nothing when the address or the length is 0', async () => {
    const ex = await loadModule();
    ex.ovixSR_free(0, 0);
    ex.ovixSR_free(0, 100);
    const block = ex.ovixSR_alloc(32) >>> 0;
    new Uint8Array(ex.memory.buffer, block, 32).fill(7);
    ex.ovixSR_free(block, 0);
    // Still allocated: a new block does not reuse it, and its bytes are untouched.
    assert.notEqual(ex.ovixSR_alloc(32) >>> 0, block);
    assert.ok(new Uint8Array(ex.memory.buffer, block, 32).every((b) => b === 7));
  });

  test('running out of memory traps', async () => {
    const ex = await loadModule();
    assert.throws(() => ex.ovixSR_alloc(0xffffffff), WebAssembly.RuntimeError);
  });

  test('the memory stops at its cap, where an allocation traps and leaves the out-of-memory failure', async () => {
    const ex = await loadModule();
    const outOfMemory = { ok: false, err: '内存不足，无法排版' };
    const blocks = [];
    assert.throws(() => {
      for (;;) blocks.push(ex.ovixSR_alloc(64 << 20) >>> 0);
    }, WebAssembly.RuntimeError);
    const size = ex.memory.buffer.byteLength;
    assert.ok(size >= 512 << 20 && size <= 1 << 30, `memory of ${size} bytes`);
    assert.deepEqual(JSON.parse(errorText(ex)), outOfMemory);

    // A store replaces it. With 64 MiB free again, a page that needs more traps during the
    // render and records it again, instead of writing through a null block.
    assert.equal(renderBytes(ex, Uint8Array.of(0xff)).status, -1);
    assert.match(errorText(ex), /^HTML 编码错误: /);
    ex.ovixSR_free(blocks.pop(), 64 << 20);
    const html = new TextEncoder().encode('<p>' + 'word '.repeat(1 << 20));
    const ptr = ex.ovixSR_alloc(html.length) >>> 0;
    new Uint8Array(ex.memory.buffer, ptr, html.length).set(html);
    assert.throws(() => ex.ovixSR_browser_render(ptr, html.length, 800), WebAssembly.RuntimeError);
    assert.deepEqual(JSON.parse(errorText(ex)), outOfMemory);
    assert.equal(ex.memory.buffer.byteLength, size);
  });

  test('a large block grows the memory', async () => {
    const ex = await loadModule();
    const len = 8 * 1024 * 1024;
    const block = ex.ovixSR_alloc(len) >>> 0;
    assert.ok(ex.memory.buffer.byteLength >= block + len);
    const view = new Uint8Array(ex.memory.buffer, block, len);
    assert.equal(view[len - 1], 0);
    view.fill(1);
    ex.ovixSR_free(block, len);
  });
});

describe('render', () => {
  test('the empty string renders to a result document', async () => {
    const ex = await loadModule();
    const { status, text } = renderBytes(ex, new Uint8Array(0));
    assert.equal(status, 0);
    const doc = JSON.parse(text);
    assert.equal(doc.ok, true);
    assert.equal(doc.title, '');
    assert.deepEqual(doc.links, []);
    assert.ok(text.startsWith('{"ok":true,"title":"","width":800,'), text);
  });

  test('the viewport width arrives as a 32-bit float', async () => {
    const ex = await loadModule();
    for (const [width, written] of [
      [320, '320'],
      [320.5, '320.5'],
      [10, '50'],
    ]) {
      const { status, text } = renderHtml(ex, '<p>x</p>', width);
      assert.equal(status, 0);
      assert.match(text, new RegExp(`,"width":${written},`), `width ${width}`);
    }
  });

  test('text outside ASCII survives the round trip', async () => {
    const ex = await loadModule();
    const { status, text } = renderHtml(ex, '<title>澄屿 😀 Ünïcode</title><p>你好，世界 😀</p>');
    assert.equal(status, 0);
    assert.equal(JSON.parse(text).title, '澄屿 😀 Ünïcode');
  });

  test('the mode-taking export renders in reading mode for 1 and in exact mode otherwise', async () => {
    const ex = await loadModule();
    const html = new TextEncoder().encode('<title>a &amp; b</title><p>x</p>');
    const render = (mode) => {
      const ptr = ex.ovixSR_alloc(html.length) >>> 0;
      new Uint8Array(ex.memory.buffer, ptr, html.length).set(html);
      const status = ex.ovixSR_browser_render_mode(ptr, html.length, 800, mode);
      ex.ovixSR_free(ptr, html.length);
      assert.equal(status, 0);
      return resultText(ex);
    };
    assert.equal(JSON.parse(render(1)).title, 'a & b');
    const exact = renderHtml(ex, '<title>a &amp; b</title><p>x</p>').text;
    assert.equal(JSON.parse(exact).title, 'a &amp; b');
    assert.equal(render(0), exact);
    assert.equal(render(7), exact);
  });

  test('a page quoting the failure marker still succeeds', async () => {
    const ex = await loadModule();
    const { status, text } = renderHtml(ex, '<title>"ok":false</title><p>{"ok":false,"err":"x"}</p>');
    assert.equal(status, 0);
    assert.equal(JSON.parse(text).title, '"ok":false');
  });

  test('each buffer keeps its content until the next store into it', async () => {
    const ex = await loadModule();
    assert.equal(ex.ovixSR_err_len(), 0);
    assert.equal(renderHtml(ex, '<title>one</title>').status, 0);
    assert.equal(JSON.parse(resultText(ex)).title, 'one');

    assert.equal(renderBytes(ex, Uint8Array.of(0x3c, 0xff)).status, -1);
    const failure = errorText(ex);
    assert.equal(JSON.parse(resultText(ex)).title, 'one', 'a failure leaves the result');

    assert.equal(renderHtml(ex, '<title>two</title>').status, 0);
    assert.equal(JSON.parse(resultText(ex)).title, 'two');
    assert.equal(errorText(ex), failure, 'a success leaves the error');
  });

  test('invalid UTF-8 fails with the fault and its byte position', async () => {
    const ex = await loadModule();
    const cases = [
      ['lone continuation byte', [0x80], 0],
      ['byte never used in UTF-8', [0x61, 0x62, 0xff], 2],
      ['truncated two-byte sequence', [0x3c, 0x70, 0x3e, 0xc3], 3],
      ['truncated three-byte sequence', [0xe4, 0xbd, 0x61], 0],
      ['overlong encoding of /', [0x61, 0xc0, 0xaf], 1],
      ['surrogate', [0x61, 0x62, 0x63, 0xed, 0xa0, 0x80], 3],
      ['above U+10FFFF', [0xf4, 0x90, 0x80, 0x80], 0],
      ['fault after many ASCII bytes', [...Buffer.from('<p>'.repeat(40)), 0xfe], 120],
    ];
    for (const [name, bytes, position] of cases) {
      const { status, text } = renderBytes(ex, Uint8Array.from(bytes));
      assert.equal(status, -1, name);
      assert.ok(text.startsWith('HTML 编码错误: '), `${name}: ${text}`);
      const kind = text.slice('HTML 编码错误: '.length, text.lastIndexOf(' at byte '));
      assert.ok(kind.trim().length > 0, `${name}: no fault kind in ${text}`);
      assert.ok(text.endsWith(` at byte ${position}`), `${name}: ${text}`);
    }
  });

  test('deeply nested pages render without exhausting the stack', async () => {
    const ex = await loadModule();
    for (const tag of ['div', 'span']) {
      const depth = 100000;
      const html = `<${tag}>`.repeat(depth) + 'deep' + `</${tag}>`.repeat(depth);
      const { status, text } = renderHtml(ex, html);
      assert.equal(status, 0, tag);
      assert.equal(JSON.parse(text).ok, true);
    }
  });

  test('a large page renders after the memory has grown', async () => {
    const ex = await loadModule();
    const html = '<p>Lorem ipsum <a href="/x">dolor</a> sit amet.</p>\n'.repeat(20000);
    const { status, text } = renderHtml(ex, html);
    assert.equal(status, 0);
    assert.ok(ex.memory.buffer.byteLength > 17 * 65536);
    assert.equal(JSON.parse(text).ok, true);
  });
});

describe('reading-mode text width', () => {
  // Liberation Sans: "Hello world" is 10130 units of 2048 to the em; Liberation Mono 1229 a
  // character; an ideograph one em.
  const width = (ex, text, face, size) => {
    const bytes = new TextEncoder().encode(text);
    const ptr = ex.ovixSR_alloc(bytes.length) >>> 0;
    new Uint8Array(ex.memory.buffer, ptr, bytes.length).set(bytes);
    try {
      return ex.ovixSR_reading_text_width(ptr, bytes.length, face, size);
    } finally {
      ex.ovixSR_free(ptr, bytes.length);
    }
  };

  test('measures in the face asked for, and in the sans face for any other number', async () => {
    const ex = await loadModule();
    const sans = (10130 * 16) / 2048;
    for (const [text, face, size, expected] of [
      ['Hello world', 0, 16, sans],
      ['Hello world', 6, 16, sans],
      ['Hello world', -1, 16, sans],
      ['abc', 4, 10, (3 * 1229 * 10) / 2048],
      ['中文', 2, 20, 40],
      ['', 1, 16, 0],
    ]) {
      assert.ok(Math.abs(width(ex, text, face, size) - expected) < 1e-3, `${text} in face ${face}`);
    }
  });
});

// Natural sizes in, as the glue writes them: lines "WIDTH HEIGHT SRC".
describe('image sizes', () => {
  const encoder = new TextEncoder();
  function renderWithImages(ex, html, lines, mode = 1) {
    const put = (bytes) => {
      const ptr = ex.ovixSR_alloc(bytes.length) >>> 0;
      if (bytes.length > 0) new Uint8Array(ex.memory.buffer, ptr, bytes.length).set(bytes);
      return ptr;
    };
    const page = encoder.encode(html);
    const sizes = encoder.encode(lines);
    const pagePtr = put(page);
    const sizesPtr = put(sizes);
    let status;
    try {
      status = ex.ovixSR_browser_render_images(pagePtr, page.length, 800, mode, sizesPtr, sizes.length);
    } finally {
      ex.ovixSR_free(pagePtr, page.length);
      ex.ovixSR_free(sizesPtr, sizes.length);
    }
    return { status, text: status === 0 ? resultText(ex) : errorText(ex) };
  }
  const page = '<p><img src="pics/a&amp;b.png"></p><p>below</p>';
  const imageOf = (text) => JSON.parse(text).cmds.find((c) => c.op === 'img');
  const belowY = (text) => JSON.parse(text).cmds.find((c) => c.op === 'text' && c.t === 'below').y;

  test('a natural size gives the image its box and moves what follows', async () => {
    const ex = await loadModule();
    const unsized = renderWithImages(ex, page, '');
    const sized = renderWithImages(ex, page, '640 480 pics/a&b.png\n');
    assert.equal(sized.status, 0, sized.text);
    assert.deepEqual(imageOf(sized.text), { op: 'img', x: imageOf(sized.text).x, y: imageOf(sized.text).y, w: 640, h: 480, src: 'pics/a&b.png' });
    assert.deepEqual([imageOf(unsized.text).w, imageOf(unsized.text).h], [120, 90]);
    assert.ok(Math.abs(belowY(sized.text) - belowY(unsized.text) - (480 - 90)) < 0.01);
    // Another address's size, and exact mode, leave the image as it was.
    assert.equal(renderWithImages(ex, page, '640 480 pics/a&amp;b.png').text, unsized.text);
    assert.equal(renderWithImages(ex, page, '640 480 pics/a&b.png', 0).text, renderHtml(ex, page).text);
  });

  test('a text that cannot be read fails the render with the reason', async () => {
    const ex = await loadModule();
    for (const [lines, reason] of [['640 a.png', 'line 1'], ['1 1 a\n-3 4 b', 'line 2'], ['1 1 ' + 'x'.repeat(65537), 'longer than 65536']]) {
      const { status, text } = renderWithImages(ex, page, lines);
      assert.equal(status, -1, lines.slice(0, 20));
      const doc = JSON.parse(text);
      assert.equal(doc.ok, false);
      assert.match(doc.err, /^图片尺寸表有误: /);
      assert.ok(doc.err.includes(reason), doc.err);
    }
    // The instance is whole afterwards.
    assert.equal(renderWithImages(ex, page, '640 480 pics/a&b.png').status, 0);
  });
});

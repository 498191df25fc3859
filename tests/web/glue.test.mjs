// The glue window.__ovixwasm, loaded into a simulated window with a counting fetch and
// an instrumented module.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import v8 from 'node:v8';
import vm from 'node:vm';

import { addresses } from '../../shell/src/addresses.js';
import { strings } from '../../shell/src/strings.js';
import { moduleBytes, webDir } from './helpers.mjs';

const glueSource = fs.readFileSync(path.join(webDir, 'wasm_glue.js'), 'utf8');

// A fresh page: its own window, fetch and WebAssembly, with every module call recorded.
// `patch(exports)` may replace exports to simulate a module's misbehaviour; it applies to
// every instance, the first and the fresh ones the glue makes after a failure.
// `refuseSyncInstance` makes `new WebAssembly.Instance` throw, as some browsers do for
// large modules on a page's main thread.
function page({ fetchImpl, patch, refuseSyncInstance = false } = {}) {
  const calls = [];
  const fetches = [];
  const imports = [];
  const made = { sync: 0, async: 0 };
  const instrument = (instanceExports) => {
    let exports = { ...instanceExports };
    if (patch) exports = patch(exports);
    for (const [name, value] of Object.entries(exports)) {
      if (typeof value !== 'function') continue;
      exports[name] = (...args) => {
        const entry = [name, ...args];
        calls.push(entry);
        const result = value(...args);
        Object.defineProperty(entry, 'result', { value: result });
        return result;
      };
    }
    return exports;
  };
  const instrumented = {
    instantiate: async (source, importObject) => {
      imports.push(importObject);
      made.async += 1;
      if (source instanceof WebAssembly.Module) {
        return { exports: instrument((await WebAssembly.instantiate(source, importObject)).exports) };
      }
      const { instance, module } = await WebAssembly.instantiate(source, importObject);
      return { instance: { exports: instrument(instance.exports) }, module };
    },
    Instance: function (module, importObject) {
      if (refuseSyncInstance) throw new RangeError('WebAssembly.Instance is disallowed on the main thread');
      imports.push(importObject);
      made.sync += 1;
      return { exports: instrument(new WebAssembly.Instance(module, importObject).exports) };
    },
  };
  const window = {};
  const context = vm.createContext({
    window,
    WebAssembly: instrumented,
    TextEncoder,
    TextDecoder,
    Uint8Array,
    JSON,
    Promise,
    Error,
    fetch: async (url) => {
      fetches.push(url);
      return fetchImpl ? fetchImpl(url) : new Response(moduleBytes());
    },
  });
  vm.runInContext(glueSource, context, { filename: 'wasm_glue.js' });
  return { glue: window.__ovixwasm, calls, fetches, imports, made };
}

const callsNamed = (calls, name) => calls.filter((c) => c[0] === name);

describe('init', () => {
  test('before init: not ready, default version, render refuses', () => {
    const { glue } = page();
    assert.deepEqual(Object.keys(glue).sort(), ['imageLines', 'init', 'ready', 'render', 'renderBytes', 'version']);
    assert.equal(glue.ready(), false);
    assert.equal(glue.version(), 0x00010000);
    assert.throws(() => glue.render('<p>x</p>', 800));
    assert.throws(() => glue.renderBytes('<p>x</p>', 800, () => 1));
  });

  test('instantiates once with an empty env import object', async () => {
    const { glue, fetches, imports } = page();
    const [a, b] = await Promise.all([glue.init('ovixbrowser.wasm'), glue.init('ovixbrowser.wasm')]);
    const c = await glue.init('ovixbrowser.wasm');
    assert.equal(a, b);
    assert.equal(a, c);
    assert.deepEqual(fetches, ['ovixbrowser.wasm']);
    assert.equal(imports.length, 1);
    assert.deepEqual(Object.keys(imports[0]), ['env']);
    assert.deepEqual(Object.keys(imports[0].env), []);
    assert.equal(typeof a.ovixSR_browser_render, 'function');
    assert.equal(glue.ready(), true);
    assert.equal(glue.version(), 65536);
  });

  test('a module compiled elsewhere is instantiated without a fetch, and renews from itself', async () => {
    const { glue, fetches, made } = page({
      patch: (ex) => ({ ...ex, ovixSR_browser_render: () => { throw new Error('trap'); } }),
    });
    await glue.init(await WebAssembly.compile(moduleBytes()));
    assert.equal(glue.ready(), true);
    assert.throws(() => glue.render('<p>x</p>', 800), /trap/);
    assert.equal(glue.ready(), true, 'a fresh instance from the same module');
    assert.deepEqual(fetches, []);
    assert.deepEqual(made, { sync: 1, async: 1 });
  });

  test('a failed fetch or a broken module rejects, and a later init can succeed', async () => {
    let attempt = 0;
    const { glue } = page({
      fetchImpl: () => {
        attempt += 1;
        if (attempt === 1) throw new TypeError('network down');
        if (attempt === 2) return new Response('<html>not a module</html>');
        return new Response(moduleBytes());
      },
    });
    await assert.rejects(glue.init('ovixbrowser.wasm'), /network down/);
    assert.equal(glue.ready(), false);
    await assert.rejects(glue.init('ovixbrowser.wasm'), (err) => err.name === 'CompileError');
    assert.equal(glue.ready(), false);
    await glue.init('ovixbrowser.wasm');
    assert.equal(glue.ready(), true);
  });

  test('version falls back when the module lacks the export', async () => {
    const { glue } = page({
      patch: (ex) => {
        delete ex.ovixSR_browser_version;
        return ex;
      },
    });
    await glue.init('ovixbrowser.wasm');
    assert.equal(glue.version(), 0x00010000);
  });
});

describe('render', () => {
  test('returns the parsed result document and frees the input', async () => {
    const { glue, calls } = page();
    await glue.init('ovixbrowser.wasm');
    const doc = glue.render('<title>澄屿 😀</title><p>你好</p>', 640);
    assert.equal(doc.ok, true);
    assert.equal(doc.title, '澄屿 😀');
    assert.equal(doc.width, 640);
    const len = Buffer.byteLength('<title>澄屿 😀</title><p>你好</p>');
    const [alloc] = callsNamed(calls, 'ovixSR_alloc');
    assert.equal(alloc[1], len);
    assert.deepEqual(callsNamed(calls, 'ovixSR_free'), [['ovixSR_free', alloc.result, len]]);
  });

  test('an optional mode: reading through the mode-taking export, anything else exact', async () => {
    const { glue, calls } = page();
    await glue.init('ovixbrowser.wasm');
    assert.equal(glue.render('<title>a &amp; b</title>', 640, 'reading').title, 'a & b');
    assert.equal(glue.render('<title>a &amp; b</title>', 640).title, 'a &amp; b');
    assert.equal(glue.render('<title>a &amp; b</title>', 640, 'exact').title, 'a &amp; b');
    const runX = (doc) => doc.cmds.filter((c) => c.op === 'text').map((c) => c.x);
    const whole = runX(glue.render('<p>Hi <b>bold</b> <i>it</i> and more</p>', 640, 'reading-whole-pixels'));
    assert.ok(whole.length >= 3 && whole.every((x) => Number.isInteger(x)), String(whole));
    assert.ok(!runX(glue.render('<p>Hi <b>bold</b> <i>it</i> and more</p>', 640, 'reading')).every((x) => Number.isInteger(x)));
    assert.deepEqual(callsNamed(calls, 'ovixSR_browser_render_mode').map((c) => c[4]), [1, 2, 1]);
    assert.equal(callsNamed(calls, 'ovixSR_browser_render').length, 2);
  });

  // What the shell writes into the pages it makes comes back from reading mode as it was meant:
  // text as written, addresses that resolve to the same address.
  test('the shell\'s escaped text and addresses read back unchanged in reading mode', async () => {
    const { glue } = page();
    await glue.init('ovixbrowser.wasm');
    const texts = ['a < b && c > d', 'AT&T &copy; "q" \'s\'', '&lt;b&gt; stays', '中文 & English'];
    for (const t of texts) {
      const doc = glue.render('<p>' + strings.engineText(t) + '</p>', 2000, 'reading');
      assert.equal(doc.cmds.filter((c) => c.op === 'text').map((c) => c.t).join(''), t, t);
    }
    const urls = ['https://a.test/?x=1&amp;y=2&copy&lt=3', 'https://a.test/p?q="<b>"&r=&#38;', 'https://a.test/\ud83d\ude00'];
    for (const url of urls) {
      const doc = glue.render('<a href="' + strings.engineHref(url) + '">x</a>', 640, 'reading');
      assert.equal(addresses.resolve(doc.links[0].href, 'about:start'), new URL(url).href, url);
    }
    // A page's references in a link target reach the shell decoded.
    const doc = glue.render('<a href="about&colon;blank">x</a><a href="next?q=1&amp;r=2">y</a>', 640, 'reading');
    assert.deepEqual(doc.links.map((l) => addresses.resolve(l.href, 'https://site.test/dir/')),
      ['about:blank', 'https://site.test/dir/next?q=1&r=2']);
  });

  test('images\' natural sizes go to the module as lines, in reading mode only', async () => {
    const { glue, calls } = page();
    await glue.init('ovixbrowser.wasm');
    const html = '<p><img src="a\\b.png"></p><p>below</p>';
    const sizes = new Map([['a\\b.png', [64, 48]], ['gone.png', [0, 0]]]);
    const img = (doc) => doc.cmds.find((c) => c.op === 'img');
    assert.deepEqual([img(glue.render(html, 640, 'reading', sizes)).w, img(glue.render(html, 640, 'reading', sizes)).h], [64, 48]);
    const [call] = callsNamed(calls, 'ovixSR_browser_render_images');
    assert.equal(call[4], 1);
    assert.equal(callsNamed(calls, 'ovixSR_free').length, 4, 'the page and the lines freed, twice');
    // No sizes, or exact mode: the exports without them.
    assert.deepEqual([img(glue.render(html, 640, 'reading', new Map())).w, img(glue.render(html, 640, 'exact', sizes)).w], [120, 120]);
    assert.equal(callsNamed(calls, 'ovixSR_browser_render_images').length, 2);
  });

  test('imageLines escapes new-lines and backslashes and leaves out what the bounds do not allow', () => {
    const { glue } = page();
    assert.equal(glue.imageLines(new Map([['a b\nc\\d', [10, 20.125]], ['f.png', [0, 0]]])),
      '10 20.13 a b\\nc\\\\d\n0 0 f.png\n');
    const refused = new Map([['nan', [NaN, 1]], ['neg', [-1, 1]], ['huge', [100001, 1]], ['long', [1, 1]], ['none', null]]);
    refused.set('x'.repeat(65537), [1, 1]);
    refused.delete('long');
    assert.equal(glue.imageLines(refused), '');
    const many = new Map();
    for (let i = 0; i < 10005; i++) many.set('i' + i, [1, 1]);
    assert.equal(glue.imageLines(many).split('\n').length - 1, 10000);
    assert.equal(glue.imageLines(null), '');
  });

  test('the empty string allocates nothing and frees nothing', async () => {
    const { glue, calls } = page();
    await glue.init('ovixbrowser.wasm');
    const doc = glue.render('', 800);
    assert.equal(doc.ok, true);
    assert.deepEqual(callsNamed(calls, 'ovixSR_alloc'), [['ovixSR_alloc', 0]]);
    assert.deepEqual(callsNamed(calls, 'ovixSR_free'), []);
  });

  test('text that is not well-formed UTF-16 still renders', async () => {
    const { glue } = page();
    await glue.init('ovixbrowser.wasm');
    assert.equal(glue.render('<title>a\ud800b</title>', 800).title, 'a\ufffdb');
  });

  test('input that grows the memory is copied through a fresh view', async () => {
    const { glue } = page();
    const ex = await glue.init('ovixbrowser.wasm');
    const before = ex.memory.buffer.byteLength;
    const html = '<title>big</title>' + '<p>some words in a paragraph</p>'.repeat(100000);
    assert.equal(glue.render(html, 800).title, 'big');
    assert.ok(ex.memory.buffer.byteLength > before);
  });

  test('renderBytes hands the same document as bytes to its reader and returns what it returns', async () => {
    const { glue, calls } = page();
    await glue.init('ovixbrowser.wasm');
    const html = '<title>澄屿 😀</title><p>你好 "q"</p>';
    const text = JSON.stringify(glue.render(html, 640));
    const got = glue.renderBytes(html, 640, (bytes) => ({ doc: JSON.parse(new TextDecoder().decode(bytes)), n: bytes.length }));
    assert.equal(JSON.stringify(got.doc), text);
    assert.equal(got.n, callsNamed(calls, 'ovixSR_result_len').pop().result >>> 0);
    assert.equal(callsNamed(calls, 'ovixSR_free').length, 2);
  });

  test('a reader that throws fails the render like a trap, and the next render works', async () => {
    const { glue } = page();
    await glue.init('ovixbrowser.wasm');
    assert.throws(() => glue.renderBytes('<p>x</p>', 800, () => { throw new Error('unreadable'); }), /unreadable/);
    assert.equal(glue.render('<title>next</title>', 800).title, 'next');
  });

  test('two renders in a row give their own results', async () => {
    const { glue } = page();
    await glue.init('ovixbrowser.wasm');
    assert.equal(glue.render('<title>one</title>', 800).title, 'one');
    assert.equal(glue.render('<title>two</title>', 800).title, 'two');
  });
});

describe('render failures', () => {
  // A module whose render fails and leaves `text` in its error buffer.
  function failingWith(text) {
    return (ex) => {
      const bytes = new TextEncoder().encode(text);
      const ptr = ex.ovixSR_alloc(bytes.length);
      new Uint8Array(ex.memory.buffer, ptr, bytes.length).set(bytes);
      return {
        ...ex,
        ovixSR_browser_render: () => -1,
        ovixSR_err_ptr: () => ptr,
        ovixSR_err_len: () => bytes.length,
      };
    };
  }

  const cases = [
    ['failure document', '{"ok":false,"err":"排版失败"}', '排版失败'],
    ['failure document with an empty err', '{"ok":false,"err":""}', '{"ok":false,"err":""}'],
    ['plain text', 'HTML 编码错误: bad byte at byte 3', 'HTML 编码错误: bad byte at byte 3'],
    ['JSON without err', '[1,2]', '[1,2]'],
    ['empty error text', '', '内核渲染失败'],
  ];
  for (const [name, text, message] of cases) {
    test(`${name} throws its message and still frees the input`, async () => {
      const { glue, calls } = page({ patch: failingWith(text) });
      await glue.init('ovixbrowser.wasm');
      assert.throws(() => glue.render('<p>x</p>', 800), (err) => err.message === message);
      assert.deepEqual(callsNamed(calls, 'ovixSR_free').map((c) => c[2]), [8]);
      let read = false;
      assert.throws(() => glue.renderBytes('<p>x</p>', 800, () => { read = true; }), (err) => err.message === message);
      assert.equal(read, false, 'a failed render has no document to read');
    });
  }

  test('a trap inside render still frees the input', async () => {
    const { glue, calls } = page({
      patch: (ex) => ({
        ...ex,
        ovixSR_browser_render: () => {
          throw new WebAssembly.RuntimeError('unreachable');
        },
      }),
    });
    await glue.init('ovixbrowser.wasm');
    assert.throws(() => glue.render('<p>x</p>', 800), /unreachable/);
    assert.equal(callsNamed(calls, 'ovixSR_free').length, 1);
  });
});

describe('recovery', () => {
  const PAGE = '<title>after</title><p>small page 你好</p>';
  const INITIAL_MEMORY = 17 * 65536;

  // Replaces the module's render for its first call only (on whichever instance that is).
  function firstRender(simulate) {
    let armed = true;
    return (ex) => ({
      ...ex,
      ovixSR_browser_render: (...args) => {
        if (!armed) return ex.ovixSR_browser_render(...args);
        armed = false;
        return simulate(ex, ...args);
      },
    });
  }

  const failures = [
    [
      'a failure status',
      (ex, ptr, len, w) => {
        new Uint8Array(ex.memory.buffer, ptr, 1)[0] = 0xff;
        return ex.ovixSR_browser_render(ptr, len, w);
      },
      (err) => err.message.startsWith('HTML 编码错误: '),
    ],
    [
      'a trap',
      () => {
        throw new WebAssembly.RuntimeError('unreachable');
      },
      (err) => err instanceof WebAssembly.RuntimeError && err.message === 'unreachable',
    ],
    [
      'running out of memory',
      (ex) => {
        for (;;) ex.ovixSR_alloc(64 << 20);
      },
      (err) => err.message === '内存不足，无法排版',
    ],
  ];
  for (const [name, simulate, expected] of failures) {
    test(`after ${name} the next render runs on a fresh instance`, async () => {
      const { glue, made } = page({ patch: firstRender(simulate) });
      const first = await glue.init('ovixbrowser.wasm');
      assert.throws(() => glue.render('<p>x</p>', 800), expected);
      assert.equal(made.sync, 1);
      assert.equal(glue.ready(), true);
      const fresh = await glue.init('ovixbrowser.wasm');
      assert.notEqual(fresh, first);
      assert.equal(fresh.memory.buffer.byteLength, INITIAL_MEMORY);
      assert.equal(glue.render(PAGE, 640).title, 'after');
    });
  }

  test('successful renders keep the instance while its memory stays small', async () => {
    const { glue, made } = page();
    const first = await glue.init('ovixbrowser.wasm');
    for (let i = 0; i < 3; i++) assert.equal(glue.render(PAGE, 640).title, 'after');
    assert.equal(made.sync, 0);
    assert.equal(await glue.init('ovixbrowser.wasm'), first);
  });

  test('a success that left the memory grown past 256 MiB gives it back', async () => {
    const { glue, made } = page({
      patch: firstRender((ex, ptr, len, w) => {
        ex.ovixSR_alloc(300 << 20);
        return ex.ovixSR_browser_render(ptr, len, w);
      }),
    });
    await glue.init('ovixbrowser.wasm');
    assert.equal(glue.render(PAGE, 640).title, 'after');
    assert.equal(made.sync, 1);
    assert.equal((await glue.init('ovixbrowser.wasm')).memory.buffer.byteLength, INITIAL_MEMORY);
  });

  test('where a synchronous instance is refused, the fresh one comes asynchronously', async () => {
    const { glue, made, fetches } = page({
      refuseSyncInstance: true,
      patch: firstRender(() => {
        throw new WebAssembly.RuntimeError('unreachable');
      }),
    });
    await glue.init('ovixbrowser.wasm');
    assert.throws(() => glue.render('<p>x</p>', 800), /unreachable/);
    assert.equal(glue.ready(), false);
    assert.throws(() => glue.render(PAGE, 640), /内核尚未加载/);
    await glue.init('ovixbrowser.wasm');
    assert.equal(glue.ready(), true);
    assert.equal(made.async, 2);
    assert.deepEqual(fetches, ['ovixbrowser.wasm'], 'the compiled module is reused');
    assert.equal(glue.render(PAGE, 640).title, 'after');
  });

  test('pages that exhaust the memory fail cleanly, and the memory is given back', async () => {
    v8.setFlagsFromString('--expose-gc');
    const gc = vm.runInNewContext('gc');
    // A dropped memory is released on a later turn of the event loop.
    const residentAfterGc = async () => {
      for (let i = 0; i < 2; i++) {
        gc();
        await new Promise((done) => setTimeout(done, 50));
      }
      return process.memoryUsage().rss;
    };
    const { glue } = page();
    await glue.init('ovixbrowser.wasm');
    const expected = glue.render(PAGE, 640);
    const baseline = await residentAfterGc();

    const bombs = [
      ['20 MB of words', '<p>' + 'word '.repeat(4 << 20)],
      ['24 MB of <', '<'.repeat(24 << 20)],
    ];
    for (const [name, html] of bombs) {
      assert.throws(
        () => glue.render(html, 800),
        (err) => /^(内存不足|页面过大)，无法排版$/.test(err.message),
        name,
      );
      assert.deepEqual(glue.render(PAGE, 640), expected, `a small page after ${name}`);
      assert.equal((await glue.init('ovixbrowser.wasm')).memory.buffer.byteLength, INITIAL_MEMORY);
    }
    bombs.length = 0;
    const grown = (await residentAfterGc()) - baseline;
    assert.ok(grown < 128 << 20, `resident memory still ${Math.round(grown / 1048576)} MiB above the start`);
  });
});

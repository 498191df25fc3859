// The glue window.__ovixwasm, loaded into a simulated window with a counting fetch and
// an instrumented module.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import vm from 'node:vm';

import { moduleBytes, webDir } from './helpers.mjs';

const glueSource = fs.readFileSync(path.join(webDir, 'wasm_glue.js'), 'utf8');

// A fresh page: its own window, fetch and WebAssembly, with every module call recorded.
// `patch(exports)` may replace exports to simulate a module's misbehaviour.
function page({ fetchImpl, patch } = {}) {
  const calls = [];
  const fetches = [];
  const imports = [];
  const instrumented = {
    instantiate: async (bytes, importObject) => {
      imports.push(importObject);
      const { instance, module } = await WebAssembly.instantiate(bytes, importObject);
      let exports = { ...instance.exports };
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
      return { instance: { exports }, module };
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
  return { glue: window.__ovixwasm, calls, fetches, imports };
}

const callsNamed = (calls, name) => calls.filter((c) => c[0] === name);

describe('init', () => {
  test('before init: not ready, default version, render refuses', () => {
    const { glue } = page();
    assert.deepEqual(Object.keys(glue).sort(), ['init', 'ready', 'render', 'version']);
    assert.equal(glue.ready(), false);
    assert.equal(glue.version(), 0x00010000);
    assert.throws(() => glue.render('<p>x</p>', 800));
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

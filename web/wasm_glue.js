// Glue between the shell and the engine module: window.__ovixwasm turns the module's
// byte-level exports into one call that takes HTML text and returns the result document.
//
// A render that fails or traps (the module traps when it runs out of memory) may leave the
// instance with a large or inconsistent memory, so the glue then drops that instance and
// starts a fresh one from the compiled module: the next render finds a clean module again.
// Nothing here touches the page, so the glue also works inside a worker.
(function (global) {
  'use strict';

  var FALLBACK_VERSION = 0x00010000;
  var RENEW_ABOVE_BYTES = 256 * 1024 * 1024;
  var encoder = new TextEncoder();
  var decoder = new TextDecoder('utf-8');

  var compiled = null; // the WebAssembly.Module, kept for fresh instances
  var exportsOf = null; // the current instance's exports
  var pending = null; // an instantiation in flight, shared by concurrent init calls

  function imports() {
    return { env: {} };
  }

  // From the module's address, or from a module compiled elsewhere (a worker is handed the one
  // its page compiled, so a fresh worker does not fetch and compile it again).
  function instantiate(source) {
    if (typeof source !== 'string') {
      compiled = source;
      return WebAssembly.instantiate(source, imports()).then(function (instance) {
        exportsOf = instance.exports;
        return exportsOf;
      });
    }
    return fetch(source)
      .then(function (response) {
        return response.arrayBuffer();
      })
      .then(function (bytes) {
        return WebAssembly.instantiate(bytes, imports());
      })
      .then(function (result) {
        compiled = result.module;
        exportsOf = result.instance.exports;
        return exportsOf;
      });
  }

  function settle(promise) {
    pending = promise.then(
      function (value) {
        pending = null;
        return value;
      },
      function (err) {
        pending = null;
        throw err;
      }
    );
    return pending;
  }

  // Replaces the instance with a fresh one; its memory goes with the last reference to it.
  // Synchronous where the platform allows it, so that the very next render already works.
  function renew() {
    exportsOf = null;
    try {
      exportsOf = new WebAssembly.Instance(compiled, imports()).exports;
    } catch (err) {
      settle(
        WebAssembly.instantiate(compiled, imports()).then(function (instance) {
          exportsOf = instance.exports;
          return exportsOf;
        })
      );
    }
  }

  // Copies `len` bytes at `ptr` out of the module's memory and decodes them.
  function readText(ex, ptr, len) {
    if (len === 0) return '';
    var bytes = new Uint8Array(ex.memory.buffer, ptr, len).slice();
    return decoder.decode(bytes);
  }

  // The message of the failure the module recorded, or '' when there is none.
  function recordedFailure(ex) {
    var text;
    try {
      var len = ex.ovixSR_err_len() >>> 0;
      text = len === 0 ? '' : readText(ex, ex.ovixSR_err_ptr() >>> 0, len);
    } catch (err) {
      return '';
    }
    try {
      var doc = JSON.parse(text);
      if (doc && typeof doc.err === 'string' && doc.err !== '') text = doc.err;
    } catch (err) {
      // Not a failure document: the text itself is the message.
    }
    return text;
  }

  // The result document from its bytes (a view into the module's memory).
  function parseDoc(bytes) {
    return JSON.parse(decoder.decode(bytes.slice()));
  }

  // The module's number of each reading mode: the text as browsers set it, with fractional
  // advances or with each advance rounded to whole pixels (for a canvas that places glyphs on
  // whole pixels).
  function readingModeNumber(mode) {
    if (mode === 'reading') return 1;
    if (mode === 'reading-whole-pixels') return 2;
    return 0;
  }

  // One render on `ex`: { doc: read(result bytes) } on success, { failure } when the module
  // reports one. A trap or a failure on this side throws.
  function renderWith(ex, html, viewportW, read, mode) {
    var bytes = encoder.encode(String(html));
    var len = bytes.length;
    var ptr = ex.ovixSR_alloc(len) >>> 0;
    var status;
    try {
      // The allocation may have grown the memory, so the view is taken only now.
      if (len > 0) new Uint8Array(ex.memory.buffer, ptr, len).set(bytes);
      var modeNumber = readingModeNumber(mode);
      status = modeNumber
        ? ex.ovixSR_browser_render_mode(ptr, len, viewportW, modeNumber)
        : ex.ovixSR_browser_render(ptr, len, viewportW);
    } finally {
      if (len > 0) {
        try {
          ex.ovixSR_free(ptr, len);
        } catch (err) {
          // A trapped instance is dropped anyway; the render's own outcome matters.
        }
      }
    }
    if (status !== 0) return { failure: recordedFailure(ex) || '内核渲染失败' };
    var rlen = ex.ovixSR_result_len() >>> 0;
    var rptr = ex.ovixSR_result_ptr() >>> 0;
    return { doc: read(new Uint8Array(ex.memory.buffer, rptr, rlen)) };
  }

  function renderOn(html, viewportW, read, mode) {
    var ex = exportsOf;
    if (!ex) throw new Error('内核尚未加载');
    var outcome;
    try {
      outcome = renderWith(ex, html, viewportW, read, mode);
    } catch (err) {
      // Every failure renews the instance, so whatever the error buffer holds now was
      // recorded during this call: running out of memory leaves its message before the trap.
      var recorded = recordedFailure(ex);
      renew();
      if (recorded) throw new Error(recorded);
      throw err;
    }
    if (outcome.failure !== undefined) {
      renew();
      throw new Error(outcome.failure);
    }
    // A page that needed a lot of memory leaves it grown; give it back for the next page.
    if (ex.memory.buffer.byteLength > RENEW_ABOVE_BYTES) renew();
    return outcome.doc;
  }

  global.__ovixwasm = {
    // source: the module's address, or the compiled WebAssembly.Module.
    init: function (source) {
      if (exportsOf) return Promise.resolve(exportsOf);
      if (!pending) settle(instantiate(source));
      return pending;
    },

    ready: function () {
      return exportsOf !== null;
    },

    // `mode` is optional: 'reading' sets the text as browsers do ('reading-whole-pixels' with each
    // advance rounded to whole pixels), anything else the exact rules.
    render: function (html, viewportW, mode) {
      return renderOn(html, viewportW, parseDoc, mode);
    },

    // As render, but hands the result document's UTF-8 bytes to read(bytes) and returns what
    // it returns: for a reader that needs no parsed document. The bytes are a view into the
    // module's memory, valid only during the call.
    renderBytes: function (html, viewportW, read, mode) {
      return renderOn(html, viewportW, read, mode);
    },

    version: function () {
      if (exportsOf && typeof exportsOf.ovixSR_browser_version === 'function') {
        return exportsOf.ovixSR_browser_version();
      }
      return FALLBACK_VERSION;
    }
  };
})(typeof window !== 'undefined' ? window : globalThis);

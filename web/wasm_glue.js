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

  // The bounds the module (and the desktop program) hold the sizes' text to.
  var MOST_IMAGES = 10000;
  var MOST_SRC_BYTES = 65536;
  var MOST_IMAGE_TEXT_BYTES = 16 * 1024 * 1024;
  var MOST_SIDE = 100000;

  function sideText(v) {
    return String(Math.round(v * 100) / 100);
  }

  // The natural sizes of a page's images, `sizes` a Map of src as the page wrote it ->
  // [width, height] ([0, 0]: it failed to load), as the module reads them: lines
  // "WIDTH HEIGHT SRC", a new-line in SRC written "\n" and a backslash "\\". What the
  // bounds do not allow is left out: a src that long gets no size, images past the count none.
  function imageLines(sizes) {
    var out = '';
    var count = 0;
    var bytes = 0;
    if (!sizes || typeof sizes.forEach !== 'function') return out;
    sizes.forEach(function (size, src) {
      if (count >= MOST_IMAGES || typeof src !== 'string' || !size) return;
      var w = Number(size[0]);
      var h = Number(size[1]);
      if (!(w >= 0 && w <= MOST_SIDE && h >= 0 && h <= MOST_SIDE)) return;
      var field = src.replace(/\\/g, '\\\\').replace(/\n/g, '\\n');
      var fieldBytes = encoder.encode(field).length;
      if (fieldBytes > MOST_SRC_BYTES) return;
      var line = sideText(w) + ' ' + sideText(h) + ' ' + field + '\n';
      var lineBytes = fieldBytes + line.length - field.length; // the rest is ASCII
      if (bytes + lineBytes > MOST_IMAGE_TEXT_BYTES) return;
      out += line;
      bytes += lineBytes;
      count++;
    });
    return out;
  }

  // Copies `bytes` into a fresh block of the module's memory; its address.
  function place(ex, bytes) {
    var ptr = ex.ovixSR_alloc(bytes.length) >>> 0;
    // The allocation may have grown the memory, so the view is taken only now.
    if (bytes.length > 0) new Uint8Array(ex.memory.buffer, ptr, bytes.length).set(bytes);
    return ptr;
  }

  function release(ex, ptr, len) {
    if (len === 0) return;
    try {
      ex.ovixSR_free(ptr, len);
    } catch (err) {
      // A trapped instance is dropped anyway; the render's own outcome matters.
    }
  }

  // One render on `ex`: { doc: read(result bytes) } on success, { failure } when the module
  // reports one. A trap or a failure on this side throws.
  function renderWith(ex, html, viewportW, read, mode, images) {
    var bytes = encoder.encode(String(html));
    var len = bytes.length;
    var modeNumber = readingModeNumber(mode);
    var lines = modeNumber && typeof ex.ovixSR_browser_render_images === 'function'
      ? encoder.encode(imageLines(images)) : null;
    var ptr = 0;
    var linesPtr = 0;
    var status;
    try {
      ptr = place(ex, bytes);
      if (lines && lines.length > 0) {
        linesPtr = place(ex, lines);
        status = ex.ovixSR_browser_render_images(ptr, len, viewportW, modeNumber, linesPtr, lines.length);
      } else {
        status = modeNumber
          ? ex.ovixSR_browser_render_mode(ptr, len, viewportW, modeNumber)
          : ex.ovixSR_browser_render(ptr, len, viewportW);
      }
    } finally {
      if (ptr) release(ex, ptr, len);
      if (linesPtr) release(ex, linesPtr, lines.length);
    }
    if (status !== 0) return { failure: recordedFailure(ex) || '内核渲染失败' };
    var rlen = ex.ovixSR_result_len() >>> 0;
    var rptr = ex.ovixSR_result_ptr() >>> 0;
    return { doc: read(new Uint8Array(ex.memory.buffer, rptr, rlen)) };
  }

  function renderOn(html, viewportW, read, mode, images) {
    var ex = exportsOf;
    if (!ex) throw new Error('内核尚未加载');
    var outcome;
    try {
      outcome = renderWith(ex, html, viewportW, read, mode, images);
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
    // advance rounded to whole pixels), anything else the exact rules. `images`, optional, is the
    // natural sizes of the page's images reading mode sizes them by (see imageLines).
    render: function (html, viewportW, mode, images) {
      return renderOn(html, viewportW, parseDoc, mode, images);
    },

    // As render, but hands the result document's UTF-8 bytes to read(bytes) and returns what
    // it returns: for a reader that needs no parsed document. The bytes are a view into the
    // module's memory, valid only during the call.
    renderBytes: function (html, viewportW, read, mode, images) {
      return renderOn(html, viewportW, read, mode, images);
    },

    // The text the module and the desktop program read images' natural sizes from.
    imageLines: imageLines,

    version: function () {
      if (exportsOf && typeof exportsOf.ovixSR_browser_version === 'function') {
        return exportsOf.ovixSR_browser_version();
      }
      return FALLBACK_VERSION;
    }
  };
})(typeof window !== 'undefined' ? window : globalThis);

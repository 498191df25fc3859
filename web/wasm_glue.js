// Glue between the shell and the engine module: window.__ovixwasm turns the module's
// byte-level exports into one call that takes HTML text and returns the result document.
(function () {
  'use strict';

  var FALLBACK_VERSION = 0x00010000;
  var encoder = new TextEncoder();
  var decoder = new TextDecoder('utf-8');

  var exportsOf = null; // the instance's exports once instantiated
  var pending = null; // the instantiation in flight, shared by concurrent init calls

  function instantiate(url) {
    return fetch(url)
      .then(function (response) {
        return response.arrayBuffer();
      })
      .then(function (bytes) {
        return WebAssembly.instantiate(bytes, { env: {} });
      })
      .then(function (result) {
        exportsOf = result.instance.exports;
        return exportsOf;
      });
  }

  // Copies `len` bytes at `ptr` out of the module's memory and decodes them.
  function readText(ptr, len) {
    if (len === 0) return '';
    var bytes = new Uint8Array(exportsOf.memory.buffer, ptr, len).slice();
    return decoder.decode(bytes);
  }

  function failureMessage() {
    var len = exportsOf.ovixSR_err_len() >>> 0;
    var text = len === 0 ? '' : readText(exportsOf.ovixSR_err_ptr() >>> 0, len);
    try {
      var doc = JSON.parse(text);
      if (doc && typeof doc.err === 'string' && doc.err !== '') text = doc.err;
    } catch (e) {
      // Not a failure document: the text itself is the message.
    }
    return text || '内核渲染失败';
  }

  window.__ovixwasm = {
    init: function (url) {
      if (exportsOf) return Promise.resolve(exportsOf);
      if (!pending) {
        pending = instantiate(url).catch(function (err) {
          pending = null;
          throw err;
        });
      }
      return pending;
    },

    ready: function () {
      return exportsOf !== null;
    },

    render: function (html, viewportW) {
      if (!exportsOf) throw new Error('内核尚未加载');
      var bytes = encoder.encode(String(html));
      var len = bytes.length;
      var ptr = exportsOf.ovixSR_alloc(len) >>> 0;
      var status;
      try {
        // The allocation may have grown the memory, so the view is taken only now.
        if (len > 0) new Uint8Array(exportsOf.memory.buffer, ptr, len).set(bytes);
        status = exportsOf.ovixSR_browser_render(ptr, len, viewportW);
      } finally {
        if (len > 0) exportsOf.ovixSR_free(ptr, len);
      }
      if (status !== 0) throw new Error(failureMessage());
      var text = readText(exportsOf.ovixSR_result_ptr() >>> 0, exportsOf.ovixSR_result_len() >>> 0);
      return JSON.parse(text);
    },

    version: function () {
      if (exportsOf && typeof exportsOf.ovixSR_browser_version === 'function') {
        return exportsOf.ovixSR_browser_version();
      }
      return FALLBACK_VERSION;
    }
  };
})();

// Preloaded into serve.js by the proxy suite: names under .test and github.io resolve to the
// loopback address, so that cookies can be tried across the hosts of one site and across
// sites under a public suffix. Every other name resolves as usual.
'use strict';
const dns = require('dns');

const systemLookup = dns.lookup;
dns.lookup = function lookup(hostname, options, callback) {
  if (typeof options === 'function') return lookup(hostname, {}, options);
  if (!/(^|\.)(test|github\.io)$/.test(String(hostname))) return systemLookup.call(dns, hostname, options, callback);
  const all = typeof options === 'object' && options !== null && options.all;
  if (all) return process.nextTick(callback, null, [{ address: '127.0.0.1', family: 4 }]);
  return process.nextTick(callback, null, '127.0.0.1', 4);
};

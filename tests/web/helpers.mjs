// Shared helpers of the web edition's suites: where the build put things, the module's
// raw byte interface, and servers started on free loopback ports.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

export const webDir = process.env.OVIX_WEB_DIR || path.join(repoRoot, 'build', 'web');
export const modulePath = path.join(webDir, 'ovixbrowser.wasm');
export const renderTool = process.env.OVIX_RENDER || path.join(repoRoot, 'build', 'ovix-render');
export const corpusDir = path.join(repoRoot, 'tests', 'web', 'corpus');

export function moduleBytes() {
  return fs.readFileSync(modulePath);
}

export async function loadModule() {
  const { instance } = await WebAssembly.instantiate(moduleBytes(), { env: {} });
  return instance.exports;
}

const decoder = new TextDecoder('utf-8', { fatal: true });

export function readBytes(ex, ptr, len) {
  return new Uint8Array(ex.memory.buffer, ptr >>> 0, len >>> 0).slice();
}

export function resultText(ex) {
  return decoder.decode(readBytes(ex, ex.ovixSR_result_ptr(), ex.ovixSR_result_len()));
}

export function errorText(ex) {
  return decoder.decode(readBytes(ex, ex.ovixSR_err_ptr(), ex.ovixSR_err_len()));
}

// Renders raw bytes through the exports as the glue does; returns the status and the
// text of the buffer that status points at.
export function renderBytes(ex, bytes, width = 800) {
  const ptr = ex.ovixSR_alloc(bytes.length) >>> 0;
  if (bytes.length > 0) new Uint8Array(ex.memory.buffer, ptr, bytes.length).set(bytes);
  let status;
  try {
    status = ex.ovixSR_browser_render(ptr, bytes.length, width);
  } finally {
    ex.ovixSR_free(ptr, bytes.length);
  }
  return { status, text: status === 0 ? resultText(ex) : errorText(ex) };
}

export function renderHtml(ex, html, width = 800) {
  return renderBytes(ex, new TextEncoder().encode(html), width);
}

// Starts serve.js (a copy placed in `root`, or the build tree's) on a free port.
export function startServer(root = webDir, extraArgs = []) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(root, 'serve.js'), '--port', '0', ...extraArgs], {
      cwd: root,
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let out = '';
    let err = '';
    child.stderr.on('data', (d) => (err += d));
    child.stdout.on('data', (d) => {
      out += d;
      const match = /^OVIX_Browser web server: (http:\/\/([\d.]+):(\d+))\n/.exec(out);
      if (match) {
        resolve({
          child,
          startLine: out.split('\n')[0],
          address: match[2],
          port: Number(match[3]),
          close: () =>
            new Promise((done) => {
              child.once('exit', done);
              child.kill();
            }),
        });
      }
    });
    child.once('exit', (code) => reject(new Error(`serve.js exited with ${code}: ${err}`)));
  });
}

// One request with the target sent exactly as given (no URL normalisation), with `body` (bytes
// or text) when given.
export function request(port, target, { method = 'GET', headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request(
      { host: '127.0.0.1', port, path: target, method, headers: { host: `localhost:${port}`, ...headers } },
      (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => {
          const body = Buffer.concat(chunks);
          resolve({ status: res.statusCode, headers: res.headers, body, text: body.toString('utf8') });
        });
      },
    );
    req.on('error', reject);
    req.end(body);
  });
}

// A raw request line and headers over a socket, for requests http.request will not send.
export function rawRequest(port, text) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => socket.end(text));
    const chunks = [];
    socket.on('data', (c) => chunks.push(c));
    socket.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
    socket.on('error', reject);
  });
}

export function listen(handler) {
  return new Promise((resolve) => {
    const server = http.createServer(handler);
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

export async function closedPort() {
  const server = await listen(() => {});
  const { port } = server.address();
  await new Promise((done) => server.close(done));
  return port;
}

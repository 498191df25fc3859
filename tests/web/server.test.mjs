// The development file server: paths, escapes, the folder boundary, the list of served
// files, content types, methods, guard headers and the Host check. The build tree's
// serve.js is copied into a scratch folder laid out for the cases, with files in and next
// to the folder that must never be served.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { rawRequest, repoRoot, request, startServer, webDir } from './helpers.mjs';

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'ovix-serve-'));
const root = path.join(scratch, 'site');
const files = {
  'index.html': '<p>shell page</p>',
  'app.js': 'console.log(1);',
  'style.css': 'body{}',
  'engine.wasm': '\0asm',
  'icon.png': '\x89PNG',
  'fonts/face.woff2': 'wOF2',
  'fonts/LICENSE.txt': 'licence',
  'data.bin': 'bytes',
  'README': 'no extension',
  'sub/page.html': '<p>sub page</p>',
  '你好 world.html': '<p>decoded name</p>',
};
// In the folder but not in its list of served files, like the build's own files.
const unlisted = {
  Makefile: 'all:',
  'CMakeFiles/progress.marks': '1',
  'wasm-obj/core/x.cpp.o.d': '/abs/path/x.cpp',
  'sub/notes.txt': 'not listed',
};
const outside = {
  'secret.txt': 'outside the folder',
  'site-evil/x.txt': 'sibling folder sharing the prefix',
};

let server;

before(async () => {
  for (const [name, content] of Object.entries({ ...files, ...unlisted })) {
    fs.mkdirSync(path.dirname(path.join(root, name)), { recursive: true });
    fs.writeFileSync(path.join(root, name), content);
  }
  const listed = [...Object.keys(files), 'listed-but-missing.html', 'serve.js'];
  fs.writeFileSync(path.join(root, 'served_files.txt'), listed.join('\n') + '\n');
  for (const [name, content] of Object.entries(outside)) {
    fs.mkdirSync(path.dirname(path.join(scratch, name)), { recursive: true });
    fs.writeFileSync(path.join(scratch, name), content);
  }
  fs.copyFileSync(path.join(webDir, 'serve.js'), path.join(root, 'serve.js'));
  server = await startServer(root);
});

after(async () => {
  if (server) await server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

describe('file server', () => {
  test('announces itself on a loopback address', () => {
    assert.match(server.startLine, /^OVIX_Browser web server: http:\/\/127\.0\.0\.1:\d+$/);
    assert.equal(server.address, '127.0.0.1');
  });

  test('does not listen on other interfaces', async () => {
    const external = Object.values(os.networkInterfaces())
      .flat()
      .find((a) => a && a.family === 'IPv4' && !a.internal);
    if (!external) return;
    const net = await import('node:net');
    await assert.rejects(
      new Promise((resolve, reject) => {
        const s = net.connect(server.port, external.address, () => {
          s.destroy();
          resolve();
        });
        s.on('error', reject);
      }),
    );
  });

  const served = [
    ['/', 'index.html', 'text/html; charset=utf-8'],
    ['/index.html?x=1&y=%zz', 'index.html', 'text/html; charset=utf-8'],
    ['/app.js', 'app.js', 'text/javascript; charset=utf-8'],
    ['/style.css', 'style.css', 'text/css; charset=utf-8'],
    ['/engine.wasm', 'engine.wasm', 'application/wasm'],
    ['/icon.png', 'icon.png', 'image/png'],
    ['/fonts/face.woff2', 'fonts/face.woff2', 'font/woff2'],
    ['/fonts/LICENSE.txt', 'fonts/LICENSE.txt', 'text/plain; charset=utf-8'],
    ['/data.bin', 'data.bin', 'application/octet-stream'],
    ['/README', 'README', 'application/octet-stream'],
    ['/sub/page.html', 'sub/page.html', 'text/html; charset=utf-8'],
    ['/sub/../index.html', 'index.html', 'text/html; charset=utf-8'],
    ['/sub/%2e%2e/app.js', 'app.js', 'text/javascript; charset=utf-8'],
    ['/%E4%BD%A0%E5%A5%BD%20world.html', '你好 world.html', 'text/html; charset=utf-8'],
  ];
  for (const [target, name, type] of served) {
    test(`serves ${target}`, async () => {
      const res = await request(server.port, target);
      assert.equal(res.status, 200);
      assert.equal(res.headers['content-type'], type);
      assert.equal(res.text, files[name]);
    });
  }

  const refused = [
    ['/..', 403, 'Forbidden'],
    ['/../secret.txt', 403, 'Forbidden'],
    ['/sub/../../secret.txt', 403, 'Forbidden'],
    ['/%2e%2e/secret.txt', 403, 'Forbidden'],
    ['/%2E%2E%2Fsecret.txt', 403, 'Forbidden'],
    ['/..%2fsecret.txt', 403, 'Forbidden'],
    ['/sub%2f..%2f..%2fsecret.txt', 403, 'Forbidden'],
    ['/../site-evil/x.txt', 403, 'Forbidden'],
    ['/missing.html', 404, 'Not Found'],
    ['/sub', 404, 'Not Found'],
    ['/sub/', 404, 'Not Found'],
    ['/sub/..', 404, 'Not Found'],
    ['/%00', 404, 'Not Found'],
    ['/%', 400, 'Bad Request'],
    ['/%zz.html', 400, 'Bad Request'],
    ['/%E4%BD.html', 400, 'Bad Request'],
    ['/index.html%', 400, 'Bad Request'],
    ['/Makefile', 404, 'Not Found'],
    ['/CMakeFiles/progress.marks', 404, 'Not Found'],
    ['/wasm-obj/core/x.cpp.o.d', 404, 'Not Found'],
    ['/sub/notes.txt', 404, 'Not Found'],
    ['/sub/../Makefile', 404, 'Not Found'],
    ['/served_files.txt', 404, 'Not Found'],
    ['/listed-but-missing.html', 404, 'Not Found'],
  ];
  for (const [target, status, body] of refused) {
    test(`answers ${target} with ${status}`, async () => {
      const res = await request(server.port, target);
      assert.equal(res.status, status);
      assert.equal(res.text, body);
    });
  }

  const hosts = [
    ['localhost', 200],
    ['127.0.0.1', 200],
    ['127.1.2.3', 200],
    ['[::1]', 200],
    ['LOCALHOST', 200],
    ['evil.example', 403],
    ['localhost.evil.example', 403],
    ['127.0.0.1.evil.example', 403],
    ['10.0.0.1', 403],
    ['[::2]', 403],
  ];
  for (const [host, status] of hosts) {
    test(`Host ${host} gets ${status}`, async () => {
      const res = await request(server.port, '/', { headers: { host: `${host}:${server.port}` } });
      assert.equal(res.status, status);
      if (status === 403) assert.equal(res.text, 'Forbidden');
    });
  }

  test('every answer forbids sniffing and framing', async () => {
    for (const target of ['/', '/app.js', '/missing.html', '/../secret.txt', '/%']) {
      const res = await request(server.port, target);
      assert.equal(res.headers['x-content-type-options'], 'nosniff', target);
      assert.equal(res.headers['x-frame-options'], 'DENY', target);
      assert.equal(res.headers['content-security-policy'], "frame-ancestors 'none'", target);
    }
  });

  test('HEAD answers like GET without the body', async () => {
    const res = await request(server.port, '/app.js', { method: 'HEAD' });
    assert.equal(res.status, 200);
    assert.equal(res.headers['content-type'], 'text/javascript; charset=utf-8');
    assert.equal(Number(res.headers['content-length']), files['app.js'].length);
    assert.equal(res.body.length, 0);
  });

  for (const method of ['POST', 'PUT', 'DELETE', 'PATCH', 'OPTIONS']) {
    test(`${method} is answered with 405`, async () => {
      for (const target of ['/', '/app.js', '/missing.html']) {
        const res = await request(server.port, target, { method });
        assert.equal(res.status, 405, target);
        assert.equal(res.headers.allow, 'GET, HEAD');
      }
    });
  }

  test('a request without a Host header is refused', async () => {
    const reply = await rawRequest(server.port, 'GET /index.html HTTP/1.0\r\n\r\n');
    assert.match(reply, /^HTTP\/1\.1 403 /);
  });

  test('keeps serving after every case above', async () => {
    assert.equal((await request(server.port, '/')).status, 200);
  });
});

test('without its list of files the server does not start', async () => {
  const bare = fs.mkdtempSync(path.join(os.tmpdir(), 'ovix-serve-bare-'));
  try {
    fs.copyFileSync(path.join(webDir, 'serve.js'), path.join(bare, 'serve.js'));
    fs.writeFileSync(path.join(bare, 'index.html'), '<p>x</p>');
    await assert.rejects(startServer(bare), /served_files\.txt/);
  } finally {
    fs.rmSync(bare, { recursive: true, force: true });
  }
});

describe('web edition in the build tree', () => {
  test('serves the module and the glue with their content types', async () => {
    const built = await startServer(webDir);
    try {
      const wasm = await request(built.port, '/ovixbrowser.wasm');
      assert.equal(wasm.status, 200);
      assert.equal(wasm.headers['content-type'], 'application/wasm');
      assert.deepEqual(wasm.body, fs.readFileSync(path.join(webDir, 'ovixbrowser.wasm')));
      const glue = await request(built.port, '/wasm_glue.js');
      assert.equal(glue.headers['content-type'], 'text/javascript; charset=utf-8');
      assert.equal((await request(built.port, '/package.json')).headers['content-type'], 'application/octet-stream');
    } finally {
      await built.close();
    }
  });

  test('serves what the build laid out and none of the build\'s own files', async () => {
    const listed = fs.readFileSync(path.join(webDir, 'served_files.txt'), 'utf8').trim().split('\n');
    for (const name of ['index.html', 'app.js', 'wasm_glue.js', 'ovixbrowser.wasm']) {
      assert.ok(listed.includes(name), `${name} is not served`);
    }
    const built = await startServer(webDir);
    try {
      for (const name of listed) {
        assert.equal((await request(built.port, `/${name}`)).status, 200, name);
      }
      const leftovers = ['Makefile', 'cmake_install.cmake', 'CTestTestfile.cmake', 'served_files.txt'];
      for (const dir of ['CMakeFiles', 'wasm-obj']) {
        const first = fs.readdirSync(path.join(webDir, dir), { recursive: true })
          .find((name) => fs.statSync(path.join(webDir, dir, name)).isFile());
        if (first) leftovers.push(`${dir}/${first.split(path.sep).join('/')}`);
      }
      for (const name of leftovers) {
        if (!fs.existsSync(path.join(webDir, name))) continue;
        assert.equal((await request(built.port, `/${name}`)).status, 404, name);
      }
    } finally {
      await built.close();
    }
  });

  test('package description', () => {
    const pkg = JSON.parse(fs.readFileSync(path.join(webDir, 'package.json'), 'utf8'));
    assert.equal(pkg.name, 'ovix-browser-web');
    assert.equal(pkg.private, true);
    assert.equal(pkg.version, '0.1.0');
    assert.match(pkg.description, /澄屿浏览器 OVIX_Browser/);
    assert.deepEqual(Object.keys(pkg.scripts), ['serve']);
    assert.match(pkg.scripts.serve, /\bnode serve\.js\b/);
  });

  test('every file of the asset list is laid out in the build tree', () => {
    // The build's one asset list: "<served path>=<file>" a line (the bundled scripts and the
    // version-stamped pages are files of the build tree themselves).
    const list = fs.readFileSync(process.env.OVIX_ASSET_LIST || path.join(repoRoot, 'build', 'asset_list.txt'), 'utf8')
      .split('\n').filter(Boolean).map((line) => line.split(/=(.*)/s).slice(0, 2));
    assert.ok(list.length >= 10, 'the asset list names the shell and web edition files');
    for (const [served, source] of list) {
      const copy = path.join(webDir, served);
      assert.ok(fs.existsSync(copy), `${served} is missing from the build tree`);
      // A copy may only differ when its source changed after the last build.
      if (!fs.readFileSync(copy).equals(fs.readFileSync(source))) {
        assert.ok(fs.statSync(source).mtimeMs > fs.statSync(copy).mtimeMs, `${served} is stale`);
      }
    }
  });
});

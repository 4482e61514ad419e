// web/serve.mjs, the server of scripts/web.sh --serve: any request line gets
// an answer and the server goes on; it serves the deploy folder alone; a bad
// port or a missing folder is one line and status 2.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {statSync} from 'node:fs';
import {connect} from 'node:net';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {serveFolder} from '../../web/serve.mjs';
import {siteFolder} from './harness.mjs';

const serveScript = fileURLToPath(new URL('../../web/serve.mjs', import.meta.url));
const shared = {};
before(async () => { shared.server = await serveFolder(siteFolder); });
after(() => shared.server.close());

// One request as raw bytes, and the answer's status line, headers and body.
function request(text) {
  return new Promise((done, failed) => {
    // Written, not ended: the server closes the connection once it has answered.
    const socket = connect(shared.server.address().port, '127.0.0.1', () => socket.write(text));
    const chunks = [];
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', failed);
    socket.on('close', () => {
      const answer = Buffer.concat(chunks).toString('latin1');
      const [head, ...body] = answer.split('\r\n\r\n');
      const [statusLine, ...lines] = head.split('\r\n');
      const headers = Object.fromEntries(lines.map((line) => [line.slice(0, line.indexOf(':')).toLowerCase(),
                                                              line.slice(line.indexOf(':') + 1).trim()]));
      done({status: Number(statusLine.split(' ')[1]), headers, body: body.join('\r\n\r\n')});
    });
  });
}
const get = (target, method = 'GET') => request(`${method} ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);

test('every request gets an answer, the malformed ones 400, and only the deploy folder is served', async () => {
  const cases = [
    ['/%E0%A4%A', 400],
    ['/%c0%ae%c0%ae/etc/passwd', 400],
    ['/index.html%00.png', 400],
    ['//a:99999/', 404],
    ['/../../../../etc/passwd', 404],
    ['/%2e%2e/%2e%2e/CMakeCache.txt', 404],
    ['/CMakeCache.txt', 404],
    ['/build.ninja', 404],
    ['http://127.0.0.1:1/index.html', 404],
    ['/', 200],
    ['/index.html?start=GLT3', 200],
    ['/manifest.webmanifest', 200],
  ];
  for (const [target, status] of cases) {
    const answer = await get(target);
    assert.equal(answer.status, status, target);
    assert.equal(answer.headers['x-content-type-options'], 'nosniff', target);
  }
  const broken = await request('GET /a b c\r\n\r\n');
  assert.equal(broken.status, 400, 'a request line that is no request line');
  assert.equal((await get('/', 'POST')).status, 405);
  assert.equal((await get('/manifest.webmanifest')).headers['content-type'], 'application/manifest+json');

  const head = await get('/index.wasm', 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(Number(head.headers['content-length']), statSync(join(siteFolder, 'index.wasm')).size);
  assert.equal(head.body, '');
  assert.equal((await get('/index.html')).status, 200, 'still serving');
});

test('a bad port or a missing folder is one line on standard error and status 2', () => {
  const cases = [
    [[siteFolder, '99999'], /port is 0 to 65535, not '99999'/],
    [[siteFolder, 'http'], /port is 0 to 65535, not 'http'/],
    [[join(siteFolder, 'missing'), '0'], /missing is no folder/],
    [[join(siteFolder, 'index.html'), '0'], /index\.html is no folder/],
  ];
  for (const [args, message] of cases) {
    const result = spawnSync(process.execPath, [serveScript, ...args], {encoding: 'utf8', timeout: 10000});
    assert.equal(result.status, 2, args.join(' '));
    assert.match(result.stderr, message);
    assert.equal(result.stderr.trim().split('\n').length, 1, result.stderr);
  }
});

// web/serve.mjs, the server of scripts/web.sh --serve: any request line gets
// an answer and the server goes on; it serves the deploy folder alone,
// following no link and waiting on no FIFO; it sends the build's compressed
// twins, 304 and byte ranges; slow and non-reading clients cannot take it
// down; a bad port or a missing folder is one line and status 2.
import assert from 'node:assert/strict';
import {spawn, spawnSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, symlinkSync, writeFileSync} from 'node:fs';
import {connect} from 'node:net';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {serveFolder} from '../../web/serve.mjs';
import {siteFolder} from './harness.mjs';

const serveScript = fileURLToPath(new URL('../../web/serve.mjs', import.meta.url));
const shared = {};
before(async () => { shared.server = await serveFolder(siteFolder); });
after(() => shared.server.close());

// One request as raw bytes, and the answer's status line, headers and body.
function request(text, server = shared.server) {
  return new Promise((done, failed) => {
    // Written, not ended: the server closes the connection once it has answered.
    const socket = connect(server.address().port, '127.0.0.1', () => socket.write(text));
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

// A request with these headers; the answer's body as bytes.
async function getWith(target, headers = {}, server = shared.server) {
  const lines = Object.entries(headers).map(([name, value]) => `${name}: ${value}\r\n`).join('');
  const answer = await request(`GET ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n${lines}\r\n`, server);
  return {...answer, bytes: Buffer.from(answer.body, 'latin1')};
}

test('a browser that takes brotli or gzip gets the twin, with Vary and an ETag of its own; If-None-Match gets 304', async () => {
  const file = readFileSync(join(siteFolder, 'index.wasm'));
  const cases = [
    ['br, gzip', 'br', brotliDecompressSync],
    ['gzip, deflate', 'gzip', gunzipSync],
    ['gzip;q=0, br;q=0', undefined, (bytes) => bytes],
    [undefined, undefined, (bytes) => bytes],
  ];
  const tags = new Set();
  for (const [accepted, coding, decode] of cases) {
    const answer = await getWith('/index.wasm', accepted ? {'Accept-Encoding': accepted} : {});
    assert.equal(answer.status, 200, accepted);
    assert.equal(answer.headers['content-encoding'], coding, accepted);
    assert.equal(answer.headers.vary, 'Accept-Encoding');
    assert.equal(answer.headers['cache-control'], 'no-cache');
    assert.deepEqual(decode(answer.bytes), file, accepted);
    tags.add(answer.headers.etag);
    const again = await getWith('/index.wasm', {...(accepted ? {'Accept-Encoding': accepted} : {}), 'If-None-Match': answer.headers.etag});
    assert.equal(again.status, 304, accepted);
    assert.equal(again.body, '');
  }
  assert.equal(tags.size, 3, 'one ETag for each of the three forms');
});

test('one byte range gets 206, one past the end 416, anything else the whole file', async () => {
  const file = readFileSync(join(siteFolder, 'index.wasm'));
  const size = file.length;
  const cases = [
    ['bytes=0-9', 206, 0, 10],
    ['bytes=-5', 206, size - 5, size],
    ['bytes=10-', 206, 10, size],
    ['bytes=100-99999999', 206, 100, size],
    ['bytes=5-2', 200, 0, size],
    ['bytes=0-1,5-6', 200, 0, size],
    ['bytes=x-y', 200, 0, size],
    ['items=0-1', 200, 0, size],
    ['bytes=-', 200, 0, size],
    [`bytes=${size}-`, 416],
    ['bytes=-0', 416],
  ];
  for (const [range, status, from, to] of cases) {
    const answer = await getWith('/index.wasm', {Range: range});
    assert.equal(answer.status, status, range);
    if (status === 416) {
      assert.equal(answer.headers['content-range'], `bytes */${size}`, range);
      continue;
    }
    assert.deepEqual(answer.bytes, file.subarray(from, to), range);
    if (status === 206) assert.equal(answer.headers['content-range'], `bytes ${from}-${to - 1}/${size}`, range);
  }
});

// A folder of the tests' own beside a secret outside it.
function folderWithSecret() {
  const outer = mkdtempSync(join(tmpdir(), 'glt-serve-'));
  const site = join(outer, 'site');
  mkdirSync(join(site, 'inner'), {recursive: true});
  writeFileSync(join(outer, 'secret.txt'), 'the secret');
  writeFileSync(join(site, 'plain.txt'), 'plain');
  writeFileSync(join(site, 'inner', 'deep.txt'), 'deep');
  return {outer, site, remove: () => rmSync(outer, {recursive: true, force: true})};
}

test('links and FIFOs are never followed or waited on, however they are placed', async () => {
  const folder = folderWithSecret();
  const {site} = folder;
  symlinkSync('../secret.txt', join(site, 'out.txt'));
  symlinkSync('plain.txt', join(site, 'alias.txt'));
  symlinkSync('..', join(site, 'up'));
  symlinkSync('inner', join(site, 'linked'));
  spawnSync('mkfifo', [join(site, 'pipe')]);
  const server = await serveFolder(site);
  try {
    const cases = [
      ['/plain.txt', 200, 'plain'],
      ['/inner/deep.txt', 200, 'deep'],
      ['/out.txt', 404],
      ['/alias.txt', 404],
      ['/up/secret.txt', 404],
      ['/linked/deep.txt', 404],
      ['/pipe', 404],
      ['/inner', 404],
    ];
    for (const [target, status, body] of cases) {
      const answer = await getWith(target, {}, server);
      assert.equal(answer.status, status, target);
      if (body) assert.equal(answer.body, body, target);
    }

    // A name swapped again and again between a file and a link out of the
    // folder, or a FIFO: every answer is the file or 404, and none waits.
    const swaps = [['a link out of the folder', ['ln', '-s', '../secret.txt']], ['a FIFO', ['mkfifo']]];
    for (const [what, make] of swaps) {
      const swapper = spawn('sh', ['-c', `cd "$1"; i=0; while [ $i -lt 20000 ]; do echo plain > race.new && mv -T race.new race.txt;
        ${make.join(' ')} race.new && mv -T race.new race.txt; i=$((i+1)); done`, 'swap', site], {stdio: 'ignore'});
      try {
        const seen = new Set();
        for (let i = 0; i < 40; ++i) {
          const answers = await Promise.all(Array.from({length: 25}, () => getWith('/race.txt', {}, server)));
          for (const answer of answers) seen.add(answer.status === 200 ? answer.body : answer.status);
        }
        // The file as it was written ("plain", or not yet), or none.
        assert.ok([...seen].every((one) => ['plain\n', '', 404].includes(one)), `${what}: ${[...seen].join(', ')}`);
      } finally {
        swapper.kill();
      }
      assert.equal((await getWith('/plain.txt', {}, server)).body, 'plain', `${what}: still serving`);
    }
  } finally {
    server.closeAllConnections();
    server.close();
    folder.remove();
  }
});

test('a request that is slow to come is closed; clients that never read keep its memory bounded', async () => {
  const folder = folderWithSecret();
  writeFileSync(join(folder.site, 'big.bin'), Buffer.alloc(4 << 20, 7));
  // Headers a byte every 100 ms: closed once the header timeout has passed.
  const slow = await serveFolder(folder.site, 0, {headersTimeout: 1000});
  try {
    const socket = connect(slow.address().port, '127.0.0.1');
    const closed = new Promise((done) => socket.on('close', done));
    socket.on('error', () => {});
    const started = Date.now();
    const text = 'GET /plain.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ' + 'x'.repeat(200);
    let sent = 0;
    const trickle = setInterval(() => { if (!socket.destroyed) socket.write(text[sent++ % text.length]); }, 100);
    await closed;
    clearInterval(trickle);
    assert.ok(Date.now() - started < 6000, `closed after ${Date.now() - started} ms`);
  } finally {
    slow.close();
  }

  // The server as a program of its own, so that its memory is its own.
  const child = spawn(process.execPath, [serveScript, folder.site, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
  try {
    const port = await new Promise((done) => child.stdout.on('data', (text) => {
      const found = /127\.0\.0\.1:(\d+)/.exec(String(text));
      if (found) done(Number(found[1]));
    }));
    const resident = () => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${child.pid}/status`, 'utf8'))[1]);
    const before = resident();
    const clients = [];
    for (let i = 0; i < 2000; ++i) {
      const socket = connect(port, '127.0.0.1', () => socket.write('GET /big.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n'));
      socket.pause();
      socket.on('error', () => {});
      clients.push(socket);
    }
    await Promise.all(clients.map((socket) => new Promise((done) => (socket.connecting ? socket.once('connect', done) : done()))));
    await new Promise((done) => setTimeout(done, 1500));
    const grown = resident() - before;
    // 2,000 × 4 MiB asked for and never read: the server holds a bounded part.
    assert.ok(grown < 150 * 1024, `grew by ${Math.round(grown / 1024)} MiB`);
    for (const socket of clients) socket.destroy();
    // Still serving once they are gone.
    for (let tries = 0; ; ++tries) {
      const answer = await fetch(`http://127.0.0.1:${port}/plain.txt`).then((reply) => reply.text()).catch(() => null);
      if (answer === 'plain') break;
      assert.ok(tries < 50, 'serving again');
      await new Promise((done) => setTimeout(done, 100));
    }
  } finally {
    child.kill();
    folder.remove();
  }
});

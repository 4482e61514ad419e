// The page installed by its service worker: one visit, then the server gone,
// and the page still starts and plays; a new build's files replace the old
// ones whole, past a server's max-age, and only once every file is the new
// build's; a damaged cache is never served; a module that cannot be compiled
// is said in the line; and a first visit downloads the page about once.
import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {cpSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {after, before, test} from 'node:test';
import {gzipSync} from 'node:zlib';

import {serveFolder} from '../../web/serve.mjs';
import {engine, idle, launchEngine, siteFolder, tempFolder} from './harness.mjs';

const shared = {};
before(async () => {
  shared.browser = await launchEngine();
  shared.folder = tempFolder();
});
after(async () => {
  await shared.browser?.close();
  shared.folder?.remove();
});

// The folder served on a port of its own: every test its own origin, so its
// own worker and caches, in the browser's one profile. Every byte the server
// sends is counted.
async function serve(folder, options) {
  const server = await serveFolder(folder, 0, options);
  const sockets = new Set();
  let closed = 0;
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => {
      closed += socket.bytesWritten;
      sockets.delete(socket);
    });
  });
  // WebKit's proxy passes the page's own bytes, which the worker checks.
  const port = shared.browser.proxyFor ? await shared.browser.proxyFor(server, {record: false}) : server.address().port;
  return {server, base: `http://127.0.0.1:${port}/`,
          sent: () => closed + [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0),
          stop: () => { server.closeAllConnections(); server.close(); }};
}

async function visit(address) {
  const tab = await shared.browser.newPage();
  await tab.goto(address);
  await tab.waitForFunction(() => window.glimmerthief && window.glimmerthief.frames > 0);
  return tab;
}

const workerReady = (tab) => tab.evaluate(async () => {
  await navigator.serviceWorker.ready;
  return (await caches.keys()).filter((name) => name.startsWith('glimmerthief-'));
});

const digest = (bytes) => createHash('sha256').update(bytes).digest('hex');

// A copy of the deploy folder as a build of its own: its page, its script and
// its module marked (the module with a custom section), its worker naming
// them by their digests. With `cut`, the module is cut short after the
// worker was written, as by a deploy that stopped half-way.
function build(folder, mark, {cut = false} = {}) {
  const html = readFileSync(`${siteFolder}/index.html`, 'utf8').replace('<title>', `<meta name="build" content="${mark}"><title>`);
  const script = readFileSync(`${siteFolder}/index.js`, 'utf8') + `\nwindow.build = '${mark}';\n`;
  const name = Buffer.from('build');
  const module = Buffer.concat([readFileSync(`${siteFolder}/index.wasm`),
                                Buffer.from([0, name.length + mark.length + 1, name.length]), name, Buffer.from(mark)]);
  let worker = readFileSync(`${siteFolder}/sw.js`, 'utf8').replace(/glimmerthief-[0-9a-f]{16}/, `glimmerthief-${mark}`);
  for (const [file, bytes] of [['index.html', html], ['index.js', script], ['index.wasm', module]]) {
    worker = worker.replace(new RegExp(`'${file.replace('.', '\\.')}': '[0-9a-f]{64}'`), `'${file}': '${digest(bytes)}'`);
    rmSync(`${folder}/${file}.gz`, {force: true});
    rmSync(`${folder}/${file}.br`, {force: true});
  }
  writeFileSync(`${folder}/index.html`, html);
  writeFileSync(`${folder}/index.js`, script);
  writeFileSync(`${folder}/index.wasm`, cut ? module.subarray(0, 1000) : module);
  rmSync(`${folder}/sw.js.gz`, {force: true});
  rmSync(`${folder}/sw.js.br`, {force: true});
  writeFileSync(`${folder}/sw.js`, worker);
}
function copyOfSite(name) {
  const folder = shared.folder.file(name);
  cpSync(siteFolder, folder, {recursive: true});
  return folder;
}
// Which build the page's html, script and module are.
const builds = (tab) => tab.evaluate(async () => {
  const module = new Uint8Array(await (await fetch('index.wasm')).arrayBuffer());
  return [document.querySelector('meta[name=build]').content, window.build,
          new TextDecoder().decode(module.subarray(module.length - 16))];
});
const plays = async (tab) => {
  await idle(tab);
  const before = await tab.evaluate(() => window.glimmerthief.changes());
  await tab.keyboard.press('KeyD');
  await idle(tab);
  return (await tab.evaluate(() => window.glimmerthief.changes())) !== before;
};

test('after one visit the page starts and plays with no server at all', async () => {
  const site = await serve(siteFolder);
  const tab = await visit(site.base + 'index.html?start=GLT2');
  assert.equal((await workerReady(tab)).length, 1);
  site.stop();
  await tab.reload();
  await tab.waitForFunction(() => window.glimmerthief && window.glimmerthief.frames > 0);
  await idle(tab);
  assert.equal(await tab.evaluate(() => document.title), 'Glimmerthief - house 2');
  assert.ok(await plays(tab), 'a key moves the robber');
  await tab.close();
});

test('served with max-age, a new build replaces the old one whole: the page says it is ready, and its Reload takes it', async () => {
  const folder = copyOfSite('max-age');
  build(folder, '0000000000000001');
  const site = await serve(folder, {cacheControl: 'max-age=600'});
  let tab = await visit(site.base + '?start=GLT2');
  assert.deepEqual(await workerReady(tab), ['glimmerthief-0000000000000001']);
  await tab.close();

  build(folder, '0000000000000002');
  tab = await visit(site.base + '?start=GLT2');
  // This tab is the old build's, all of it, until the player reloads.
  assert.deepEqual(await builds(tab), Array(3).fill('0000000000000001'));
  await tab.waitForFunction(() => !document.getElementById('update').hidden);
  await tab.click('#reload');
  await tab.waitForFunction(() => document.querySelector('meta[name=build]')?.content === '0000000000000002' &&
                                  window.glimmerthief && window.glimmerthief.frames > 0);
  assert.deepEqual(await builds(tab), Array(3).fill('0000000000000002'));
  await tab.waitForFunction(async () => (await caches.keys()).join() === 'glimmerthief-0000000000000002');
  assert.ok(await plays(tab));
  await tab.close();
  site.stop();
});

test('a deploy cut off half-way (a short index.wasm) leaves the old build installed and playing', async () => {
  const folder = copyOfSite('cut');
  build(folder, '0000000000000003');
  const site = await serve(folder);
  let tab = await visit(site.base + '?start=GLT2');
  assert.deepEqual(await workerReady(tab), ['glimmerthief-0000000000000003']);
  build(folder, '0000000000000004', {cut: true});
  // The new worker tries, and is thrown away.
  await tab.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update().catch(() => {});
    for (let worker = registration.installing; worker && worker.state !== 'redundant';) {
      await new Promise((done) => worker.addEventListener('statechange', done, {once: true}));
    }
  });
  await tab.close();
  tab = await visit(site.base + '?start=GLT2');
  assert.deepEqual(await builds(tab), Array(3).fill('0000000000000003'));
  assert.deepEqual(await tab.evaluate(async () => (await caches.keys()).filter((name) => name.startsWith('glimmerthief-'))),
                   ['glimmerthief-0000000000000003']);
  assert.ok(await plays(tab));
  assert.equal(await tab.$eval('#update', (notice) => notice.hidden), true);
  await tab.close();
  site.stop();
});

test('a damaged copy in the cache is never served: it is fetched again and kept whole', async () => {
  const site = await serve(siteFolder);
  let tab = await visit(site.base + '?start=GLT2');
  const [name] = await workerReady(tab);
  await tab.evaluate(async (name) => {
    const cache = await caches.open(name);
    await cache.put('index.wasm', new Response('not a module', {headers: {'Content-Type': 'application/wasm'}}));
    await cache.put('index.js', new Response('window.damaged = true;', {headers: {'Content-Type': 'text/javascript'}}));
  }, name);
  await tab.close();
  tab = await visit(site.base + '?start=GLT2');
  assert.ok(await plays(tab));
  assert.equal(await tab.evaluate(() => typeof window.damaged), 'undefined');
  const kept = await tab.evaluate(async (name) => {
    const bytes = await (await (await caches.open(name)).match('index.wasm')).arrayBuffer();
    return [...new Uint8Array(await crypto.subtle.digest('SHA-256', bytes))].map((byte) => byte.toString(16).padStart(2, '0')).join('');
  }, name);
  assert.equal(kept, digest(readFileSync(`${siteFolder}/index.wasm`)));
  await tab.close();
  site.stop();
});

test('a module that cannot be compiled, from the cache and then from the network, is said in the line', async () => {
  const folder = copyOfSite('broken');
  writeFileSync(`${folder}/index.wasm`, 'not a module');
  for (const twin of ['index.wasm.gz', 'index.wasm.br']) rmSync(`${folder}/${twin}`);
  const site = await serve(folder);
  const tab = await shared.browser.newPage();
  await tab.goto(site.base + '?start=GLT2');
  await tab.waitForFunction(() => document.getElementById('status').textContent !== '');
  assert.match(await tab.$eval('#status', (line) => line.textContent), /^The game could not be loaded \(.*\)\. Reload the page to try again\.$/);
  await tab.close();
  site.stop();
});

test('a first visit downloads the page once: within 1.3 times its gzipped files, the worker installed',
     {skip: engine === 'webkit' ? 'the proxy in front of WebKit asks for bodies uncompressed' : false}, async () => {
  const site = await serve(siteFolder);
  const tab = await visit(site.base);
  await workerReady(tab);
  const sent = site.sent();
  const gzipped = ['index.html', 'index.js', 'index.wasm']
    .reduce((sum, file) => sum + gzipSync(readFileSync(`${siteFolder}/${file}`), {level: 9}).length, 0);
  assert.ok(sent <= 1.3 * gzipped, `${sent} bytes sent, ${gzipped} gzipped (${(sent / gzipped).toFixed(2)}×)`);
  await tab.close();
  site.stop();
});

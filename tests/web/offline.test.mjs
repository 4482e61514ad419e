// The page installed by its service worker: one visit, then the server gone,
// and the page still starts and plays; a new build's files replace the old
// ones whole, once no tab of the old build is open.
import assert from 'node:assert/strict';
import {cpSync, readFileSync, writeFileSync} from 'node:fs';
import {after, before, test} from 'node:test';

import {serveFolder} from '../../web/serve.mjs';
import {idle, launchEngine, siteFolder, tempFolder} from './harness.mjs';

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
// own worker and caches, in the browser's one profile.
async function serve(folder) {
  const server = await serveFolder(folder);
  return {server, base: `http://127.0.0.1:${server.address().port}/`,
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

test('after one visit the page starts and plays with no server at all', async () => {
  const site = await serve(siteFolder);
  const tab = await visit(site.base + 'index.html?start=GLT2');
  assert.equal((await workerReady(tab)).length, 1);
  site.stop();
  await tab.reload();
  await tab.waitForFunction(() => window.glimmerthief && window.glimmerthief.frames > 0);
  await idle(tab);
  assert.equal(await tab.evaluate(() => document.title), 'Glimmerthief - house 2');
  const before = await tab.evaluate(() => window.glimmerthief.changes());
  await tab.keyboard.press('KeyD');
  await idle(tab);
  assert.notEqual(await tab.evaluate(() => window.glimmerthief.changes()), before, 'a key moves the robber');
  await tab.close();
});

test('a new build replaces the old one whole once no tab of the old one is open', async () => {
  const folder = shared.folder.file('site');
  cpSync(siteFolder, folder, {recursive: true});
  // Each build marks its page and its script; the worker's version is new too.
  const build = (mark) => {
    writeFileSync(`${folder}/index.html`, readFileSync(`${siteFolder}/index.html`, 'utf8')
      .replace('<title>', `<meta name="build" content="${mark}"><title>`));
    writeFileSync(`${folder}/index.js`, readFileSync(`${siteFolder}/index.js`, 'utf8') + `\nwindow.build = '${mark}';\n`);
    writeFileSync(`${folder}/sw.js`, readFileSync(`${siteFolder}/sw.js`, 'utf8')
      .replace(/glimmerthief-[0-9a-f]{16}/, `glimmerthief-${mark}`));
  };
  const builds = (tab) => tab.evaluate(() => [document.querySelector('meta[name=build]').content, window.build]);
  build('0000000000000001');
  const site = await serve(folder);
  let tab = await visit(site.base);
  assert.deepEqual(await workerReady(tab), ['glimmerthief-0000000000000001']);
  await tab.close();

  build('0000000000000002');
  tab = await visit(site.base);
  // This tab is the old build's, all of it; the new one waits.
  assert.deepEqual(await builds(tab), ['0000000000000001', '0000000000000001']);
  await tab.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    const installing = registration.installing || registration.waiting;
    if (installing && installing.state !== 'installed') {
      await new Promise((done) => installing.addEventListener('statechange', () => installing.state === 'installed' && done()));
    }
  });
  await tab.close();
  tab = await visit(site.base);
  await tab.waitForFunction(async () => (await caches.keys()).join() === 'glimmerthief-0000000000000002');
  assert.deepEqual(await builds(tab), ['0000000000000002', '0000000000000002']);
  await tab.close();
  site.stop();
});

// The web page's figures, each with a baseline measured the same way in the
// same run, printed as "name value" lines for scripts/figures.sh:
//   node bench/web_figures.mjs LOADS KEYS
// First frame after navigation (a first visit, on a desktop, on a phone's
// viewport, and there over a network throttled to Slow 4G) against a blank
// page's first animation frame, the page started by its service worker with
// no server against its first visit, a first visit's bytes over the wire
// against the page's own files gzipped, key to canvas (and again with the
// page served by its worker) against the page's own animation-frame
// interval, the next board
// after a win and a level's fresh board after Esc against a move, the
// main-thread time of a key while the game runs against the same key on the
// ended page, and the idle page's main-thread time against a blank page's.
// Needs build-web/ (scripts/web.sh --build) and the native build's
// glt-test-routes (scripts/test.sh).
import {spawnSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';

import {launchBrowser, nativeBuild, siteFolder} from '../web/browser.mjs';
import {serveFolder} from '../web/serve.mjs';

const loads = Number(process.argv[2] || 20);
const keys = Number(process.argv[3] || 100);
const pause = (ms) => new Promise((done) => setTimeout(done, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.round(values.length * p))];
const say = (name, value) => console.log(`${name} ${value}`);

const blankFolder = mkdtempSync(join(tmpdir(), 'glt-blank-'));
// The baseline page: a canvas and one animation frame, nothing else.
writeFileSync(join(blankFolder, 'index.html'), '<!doctype html><canvas></canvas><script>' +
  'requestAnimationFrame(() => { window.firstFrame = performance.now(); });</script>');
const browser = await launchBrowser();
const game = await serveFolder(siteFolder);
const blank = await serveFolder(blankFolder);
const address = (server) => `http://127.0.0.1:${server.address().port}/`;

const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

// DevTools' "Slow 4G": 562.5 ms of latency, 1.44 Mbit/s down, 675 kbit/s up.
const slow4g = {latency: 562.5, download: 1440 * 1000 / 8, upload: 675 * 1000 / 8};

// A first visit: a fresh profile, so no service worker and no cache; over a
// throttled network if one is named.
async function firstFrame(url, expression, viewport, network) {
  const context = await browser.createBrowserContext();
  const tab = await context.newPage();
  if (viewport) await tab.setViewport(viewport);
  if (network) await tab.emulateNetworkConditions(network);
  await tab.goto(url);
  await tab.waitForFunction(expression);
  const at = await tab.evaluate(expression);
  await context.close();
  return at;
}

// The page's first frame on a visit after the first, the server gone: the
// service worker alone starts it.
async function offlineFirstFrame() {
  const context = await browser.createBrowserContext();
  const site = await serveFolder(siteFolder);
  const url = address(site);
  const tab = await context.newPage();
  await tab.goto(url);
  await tab.evaluate(() => navigator.serviceWorker.ready);
  site.closeAllConnections();
  site.close();
  const again = await context.newPage();
  await again.goto(url);
  await again.waitForFunction('window.glimmerthief && window.glimmerthief.firstFrame');
  const at = await again.evaluate('window.glimmerthief.firstFrame');
  await context.close();
  return at;
}

// The bytes a first visit takes over the wire from a server of its own,
// until the service worker has installed the page for offline play.
async function firstVisitBytes() {
  const site = await serveFolder(siteFolder);
  let sent = 0;
  const open = new Set();
  site.on('connection', (socket) => {
    open.add(socket);
    socket.on('close', () => {
      sent += socket.bytesWritten;
      open.delete(socket);
    });
  });
  const context = await browser.createBrowserContext();
  const tab = await context.newPage();
  await tab.goto(address(site));
  await tab.evaluate(() => navigator.serviceWorker.ready);
  const bytes = sent + [...open].reduce((sum, socket) => sum + socket.bytesWritten, 0);
  await context.close();
  site.closeAllConnections();
  site.close();
  return bytes;
}

// Main-thread time (Chromium's TaskDuration, in seconds) per key in ms, for
// keys typed as fast as the DevTools protocol takes them.
async function threadTimePerKey(tab, count) {
  const before = await tab.metrics();
  for (let i = 0; i < count; ++i) await tab.keyboard.press(i % 2 ? 'a' : 'd');
  const after = await tab.metrics();
  return (after.TaskDuration - before.TaskDuration) * 1000 / count;
}

// Main-thread time per wall second of a page left alone (Chromium's own account).
async function busyShare(tab, seconds) {
  const before = await tab.metrics();
  await pause(seconds * 1000);
  const after = await tab.metrics();
  return (after.TaskDuration - before.TaskDuration) / (after.Timestamp - before.Timestamp);
}

async function settled(tab) {
  await tab.waitForFunction(() => {
    const page = window.glimmerthief;
    return page.idle() && page.drawnChanges === page.changes();
  }, {polling: 'raf'});
}

try {
  const pageFrames = [];
  const blankFrames = [];
  for (let i = 0; i < loads; ++i) {
    pageFrames.push(await firstFrame(address(game), 'window.glimmerthief && window.glimmerthief.firstFrame'));
    blankFrames.push(await firstFrame(address(blank), 'window.firstFrame'));
  }
  say('first_frame_median_ms', median(pageFrames));
  say('blank_first_frame_median_ms', median(blankFrames));
  const phoneFrames = [];
  const phoneBlankFrames = [];
  const offlineFrames = [];
  for (let i = 0; i < loads; ++i) {
    phoneFrames.push(await firstFrame(address(game), 'window.glimmerthief && window.glimmerthief.firstFrame', phone));
    phoneBlankFrames.push(await firstFrame(address(blank), 'window.firstFrame', phone));
    offlineFrames.push(await offlineFirstFrame());
  }
  say('phone_first_frame_median_ms', median(phoneFrames));
  say('phone_blank_first_frame_median_ms', median(phoneBlankFrames));
  say('offline_first_frame_median_ms', median(offlineFrames));

  // The phone over a slow mobile network, a few loads (each takes seconds).
  const slowFrames = [];
  const slowBlankFrames = [];
  for (let i = 0; i < Math.max(3, Math.round(loads / 4)); ++i) {
    slowFrames.push(await firstFrame(address(game), 'window.glimmerthief && window.glimmerthief.firstFrame', phone, slow4g));
    slowBlankFrames.push(await firstFrame(address(blank), 'window.firstFrame', phone, slow4g));
  }
  say('slow4g_first_frame_median_ms', median(slowFrames));
  say('slow4g_blank_first_frame_median_ms', median(slowBlankFrames));

  say('first_visit_bytes', await firstVisitBytes());
  say('page_gzipped_bytes', ['index.html', 'index.js', 'index.wasm']
    .reduce((sum, file) => sum + gzipSync(readFileSync(join(siteFolder, file)), {level: 9}).length, 0));

  const routes = JSON.parse(spawnSync(join(nativeBuild, 'tests', 'bin', 'glt-test-routes'), {encoding: 'utf8'}).stdout);
  const tab = await browser.newPage();
  await tab.goto(address(game));
  await tab.waitForFunction(() => window.glimmerthief && window.glimmerthief.frames > 0);
  await tab.waitForFunction(() => window.glimmerthief.idle());
  await tab.keyboard.press('Space');
  await settled(tab);
  // Level 1 won: level 2 runs as its child. The last key steps onto the
  // Window, and level 2's board is what the canvas shows next.
  const route = routes.win[0];
  for (const key of route.slice(0, -1)) await tab.keyboard.press(key);
  await settled(tab);
  await tab.evaluate(() => { window.glimmerthief.keyToCanvas.length = 0; });
  await tab.keyboard.press(route.at(-1));
  await settled(tab);
  say('won_to_next_board_ms', (await tab.evaluate(() => window.glimmerthief.keyToCanvas))[0]);

  // The animation frame's interval in this very page.
  const frame = await tab.evaluate(() => new Promise((done) => {
    const times = [];
    const step = (now) => { times.push(now); if (times.length < 61) requestAnimationFrame(step); else done(times); };
    requestAnimationFrame(step);
  }));
  say('animation_frame_ms', median(frame.slice(1).map((t, i) => t - frame[i])));

  await tab.evaluate(() => { window.glimmerthief.keyToCanvas.length = 0; });
  for (let i = 0; i < keys; ++i) {
    await tab.keyboard.press(i % 2 ? 'a' : 'd');
    await settled(tab);
  }
  const moves = await tab.evaluate(() => window.glimmerthief.keyToCanvas.slice());
  say('key_to_canvas_median_ms', median(moves));
  say('key_to_canvas_p99_ms', percentile(moves, 0.99));

  // Esc ends level 2; level 1, still on its Window, starts it again at once,
  // as after the win: key to the fresh board on the canvas.
  await tab.evaluate(() => { window.glimmerthief.keyToCanvas.length = 0; });
  for (let i = 0; i < Math.max(5, keys / 5); ++i) {
    await tab.keyboard.press('Escape');
    await settled(tab);
  }
  const starts = await tab.evaluate(() => window.glimmerthief.keyToCanvas.slice());
  say('next_board_median_ms', median(starts));
  say('move_median_ms', median(moves));

  // Keys flooding in while level 1 runs (back and forth beside its start),
  // then the same keys once the game has ended (Esc in level 1).
  const flood = keys * 10;
  const level1 = await browser.newPage();
  await level1.goto(address(game));
  await level1.waitForFunction(() => window.glimmerthief && window.glimmerthief.idle());
  await level1.keyboard.press('Space');
  await settled(level1);
  say('key_thread_ms_running', await threadTimePerKey(level1, flood));
  await level1.keyboard.press('Escape');
  await level1.waitForFunction(() => window.glimmerthief.exitStatus !== null);
  say('key_thread_ms_ended', await threadTimePerKey(level1, flood));
  await level1.close();

  // Key to canvas once the service worker has installed the page and serves it.
  const workerContext = await browser.createBrowserContext();
  const served = await workerContext.newPage();
  await served.goto(address(game) + '?start=GLT2');
  await served.evaluate(() => navigator.serviceWorker.ready);
  await served.reload();
  await served.waitForFunction(() => navigator.serviceWorker.controller && window.glimmerthief && window.glimmerthief.frames > 0);
  await settled(served);
  await served.evaluate(() => { window.glimmerthief.keyToCanvas.length = 0; });
  for (let i = 0; i < keys; ++i) {
    await served.keyboard.press(i % 2 ? 'a' : 'd');
    await settled(served);
  }
  say('worker_key_to_canvas_median_ms', median(await served.evaluate(() => window.glimmerthief.keyToCanvas.slice())));
  await workerContext.close();

  say('idle_page_busy_share', await busyShare(tab, 5));
  const empty = await browser.newPage();
  await empty.goto(address(blank));
  say('blank_page_busy_share', await busyShare(empty, 5));
} finally {
  await browser.close();
  game.close();
  blank.close();
  rmSync(blankFolder, {recursive: true, force: true});
}

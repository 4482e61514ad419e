// What the web page's tests share: a browser (Chromium through the DevTools
// protocol, Firefox through WebDriver BiDi, both by puppeteer-core, or WebKit
// through WebDriver: GLT_BROWSER=chromium, firefox or webkit), the built page
// served on the loopback interface, real key events, the canvas read back,
// and the native driver glt-console run on the same keys for the screens to
// compare with.
import {spawnSync} from 'node:child_process';
import {createRequire} from 'node:module';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before} from 'node:test';

import {launchBrowser, launchFirefox, nativeBuild, siteFolder, testsFolder, webBuild} from '../../web/browser.mjs';
import {serveFolder} from '../../web/serve.mjs';
import {launchWebKit} from './webkit.mjs';

export {nativeBuild, siteFolder, webBuild};

// The page of the tests' own programs (tests/web/test_programs.cpp), served
// from a folder of its own.
export const testPage = 'tests/index.html';

// The engine the tests run in.
export const engine = process.env.GLT_BROWSER || 'chromium';
if (!['chromium', 'firefox', 'webkit'].includes(engine)) throw new Error(`GLT_BROWSER=${engine}: chromium, firefox or webkit`);
// A test's options when it needs Chromium: skipped elsewhere, saying why.
export const chromiumOnly = (why) => ({skip: engine === 'chromium' ? false : `Chromium only: ${why}`});

// axe-core's script, to inject into a page.
export const axeScript = createRequire(import.meta.url).resolve('../../web/node_modules/axe-core/axe.min.js');

// The viewports the tests use: a desktop's, and a phone upright and on its
// side (touch, three device pixels to a CSS pixel).
export const desktop = {width: 1280, height: 960};
export const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
export const phoneOnItsSide = {...phone, width: 844, height: 390};

// One browser for a test file, and one server for each of the deploy folder
// build-web/site/ and the tests' page build-web/tests/.
export function launchEngine() {
  return engine === 'webkit' ? launchWebKit() : engine === 'firefox' ? launchFirefox() : launchBrowser();
}
export async function startSession() {
  const browser = await launchEngine();
  const server = await serveFolder(siteFolder);
  const testServer = await serveFolder(testsFolder);
  // WebKit reaches them through its recorder of console lines.
  const portOf = (served) => (browser.proxyFor ? browser.proxyFor(served) : served.address().port);
  const base = `http://127.0.0.1:${await portOf(server)}/`;
  const testBase = `http://127.0.0.1:${await portOf(testServer)}/`;
  return {
    browser, base, server,
    // The page at its address on the server, with a query ("?start=GLT3"),
    // in a desktop's viewport or another (a phone's, emulated).
    open(query = '', page = 'index.html', viewport = desktop) {
      return this.openAddress(page === testPage ? testBase + 'index.html' + query : base + page + query, viewport);
    },
    async openAddress(address, viewport = desktop) {
      const tab = await browser.newPage();
      await tab.setViewport(viewport);
      tab.messages = [];
      tab.on('console', (message) => tab.messages.push(message.text()));
      tab.on('pageerror', (error) => tab.messages.push('page error: ' + error.message));
      if (engine === 'firefox') {
        // Firefox's key actions name the space bar by its character.
        for (const action of ['press', 'down', 'up']) {
          const original = tab.keyboard[action].bind(tab.keyboard);
          tab.keyboard[action] = (key, options) => original(key === 'Space' ? ' ' : key, options);
        }
      }
      await tab.goto(address);
      await tab.waitForFunction(() => window.glimmerthief && window.glimmerthief.frames > 0);
      return tab;
    },
    async close() {
      await browser.close();
      server.close();
      testServer.close();
    },
  };
}

// The session and a temporary folder of a whole test file, made before its
// first test and taken down after its last.
export function sessionForFile() {
  const shared = {};
  before(async () => {
    shared.session = await startSession();
    shared.folder = tempFolder();
  });
  after(async () => {
    await shared.session?.close();
    shared.folder?.remove();
  });
  return shared;
}

// Waits until a line the page wrote to its console matches.
export async function waitForMessage(tab, pattern) {
  for (const until = Date.now() + 30000; ; await new Promise((done) => setTimeout(done, 20))) {
    // A WebDriver page learns its console's lines with each call into it.
    if (engine === 'webkit') await tab.evaluate(() => 0);
    if (tab.messages.some((message) => pattern.test(message))) return;
    if (Date.now() > until) throw new Error(`no console line matches ${pattern}: ${tab.messages.join('\n')}`);
  }
}

// Keys as glt-console's keys: step writes them: characters, and {Esc}, {Enter}.
const namedKeys = {Esc: 'Escape', Enter: 'Enter', Tab: 'Tab', Backspace: 'Backspace',
                   Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight'};
export function keyNames(text) {
  const keys = [];
  for (let i = 0; i < text.length; ++i) {
    if (text[i] === '{') {
      const close = text.indexOf('}', i);
      keys.push(namedKeys[text.slice(i + 1, close)]);
      i = close;
    } else {
      keys.push(text[i] === ' ' ? 'Space' : text[i]);
    }
  }
  return keys;
}

export async function typeKeys(tab, text) {
  for (const key of keyNames(text)) await tab.keyboard.press(key);
}

// As glt-console's idle step, and then the canvas shows the latest screen (or
// the chain has ended and the page says so).
export async function idle(tab) {
  await tab.waitForFunction(() => {
    const page = window.glimmerthief;
    return (!page.running || page.idle()) && page.drawnChanges === page.changes();
  }, {polling: 'raf'});
}

// The steps between two screens that the tests compare: the keys, idle, then
// a harmless key and idle again, so that a level started by a win has polled.
export async function settle(tab, text) {
  await typeKeys(tab, text);
  await idle(tab);
  await typeKeys(tab, 'x');
  await idle(tab);
}
export function settleSteps(text) {
  return ['keys:' + text, 'idle', 'keys:x', 'idle'];
}

// Compares the canvas with a PNG pixel for pixel in the page itself.
export async function canvasDifferences(tab, pngFile) {
  const png = readFileSync(pngFile).toString('base64');
  return tab.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const expected = new OffscreenCanvas(image.width, image.height).getContext('2d');
    expected.drawImage(image, 0, 0);
    const want = expected.getImageData(0, 0, image.width, image.height).data;
    const screen = window.glimmerthief.frame;
    if (screen.width !== image.width || screen.height !== image.height) {
      return `the canvas is ${screen.width}x${screen.height}, the screen ${image.width}x${image.height}`;
    }
    const got = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
    let differing = 0;
    let first = '';
    for (let i = 0; i < got.length; i += 4) {
      if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) {
        if (!differing) first = ` (first at x ${(i / 4) % image.width}, y ${Math.floor(i / 4 / image.width)})`;
        ++differing;
      }
    }
    return differing ? `${differing} pixels differ${first}` : '';
  }, png);
}

// Runs glt-console with these arguments; throws when it fails.
export function runNative(args) {
  const result = spawnSync(join(nativeBuild, 'bin', 'glt-console'), ['--timeout', '60', ...args],
                           {encoding: 'utf8', env: {...process.env, GLT_DISPLAY: 'none'}});
  if (result.status !== 0) throw new Error(`glt-console ${args.join(' ')}: ${result.status}\n${result.stderr}`);
  return result;
}
export const program = (name) => join(nativeBuild, 'bin', name);

export function routes() {
  const result = spawnSync(join(nativeBuild, 'tests', 'bin', 'glt-test-routes'), {encoding: 'utf8'});
  if (result.status !== 0) throw new Error('glt-test-routes failed: ' + result.stderr);
  return JSON.parse(result.stdout);
}

export function tempFolder() {
  const folder = mkdtempSync(join(tmpdir(), 'glt-web-'));
  return {file: (name) => join(folder, name), remove: () => rmSync(folder, {recursive: true, force: true})};
}

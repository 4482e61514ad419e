// The page as a web page on a desktop: the keys it leaves to the browser,
// the settings panel and the address's options, names from the address of
// any length, the end of the game and the canvas's label, the folder it is
// deployed from, the page opened from the disk, full screen, and what
// axe-core finds.
import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {readdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {test} from 'node:test';
import {pathToFileURL} from 'node:url';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';

import {axeScript, canvasDifferences, idle, program, routes, runNative, sessionForFile, siteFolder,
        testPage, typeKeys} from './harness.mjs';

const shared = sessionForFile();
const statusLine = (tab) => tab.$eval('#status', (status) => status.textContent);

// Types a key, Ctrl or Alt held with it where named, and tells whether the
// page prevented the browser's own use of it.
async function pressAndSeeDefault(tab, key, modifier) {
  await tab.evaluate(() => { window.lastPrevented = null; });
  if (modifier) await tab.keyboard.down(modifier);
  await tab.keyboard.press(key);
  if (modifier) await tab.keyboard.up(modifier);
  return tab.evaluate(() => window.lastPrevented);
}

test('while the game runs the browser keeps reload, find, Tab and back; the game gets w a s d, Esc and Space', async () => {
  const tab = await shared.session.open('?start=Echo', testPage);
  await tab.waitForFunction(() => window.glimmerthief.idle());
  // A listener after the page's own sees what the page did with each key.
  await tab.evaluate(() => addEventListener('keydown', (event) => {
    if (!['Control', 'Alt', 'Shift', 'Meta'].includes(event.key)) window.lastPrevented = event.defaultPrevented;
  }));
  const cases = [
    ['F5', null, false], ['KeyR', 'Control', false], ['KeyF', 'Control', false], ['Tab', null, false],
    ['ArrowLeft', 'Alt', false], ['F12', null, false], ['KeyL', 'Control', false], ['Equal', 'Control', false],
    ['KeyW', null, true], ['KeyA', null, true], ['KeyS', null, true], ['KeyD', null, true], ['Space', null, true],
  ];
  for (const [key, modifier, prevented] of cases) {
    // Tab moves the focus to a control, where Space would be the control's.
    await tab.evaluate(() => document.activeElement.blur());
    assert.equal(await pressAndSeeDefault(tab, key, modifier), prevented, `${modifier ? modifier + '+' : ''}${key}`);
  }
  assert.equal(await pressAndSeeDefault(tab, 'Escape'), true);
  await tab.waitForFunction(() => window.glimmerthief.exitStatus === 0);
  // None of the browser's keys reached the program.
  assert.deepEqual(tab.messages.filter((line) => line.startsWith('echo key')),
                   ['77', '61', '73', '64', '20', '1B'].map((text) => 'echo key ' + text));
});

test('the address turns options on and off over the saved settings; a bad value is said and counts as none', async () => {
  const cases = [
    ['', {hold: false, arrows: false, keys: false}, ''],
    ['?hold&arrows&keys=position', {hold: true, arrows: true, keys: true}, ''],
    ['?hold=yes&arrows=1&keys=layout', {hold: true, arrows: true, keys: false}, ''],
    ['?hold=TRUE&arrows=on', {hold: true, arrows: true, keys: false}, ''],
    ['?arrows=no', {hold: false, arrows: false, keys: false}, ''],
    ['?arrows=0&hold=false', {hold: false, arrows: false, keys: false}, ''],
    ['?arrows=off&hold=off', {hold: false, arrows: false, keys: false}, ''],
    ['?hold=maybe', {hold: false, arrows: false, keys: false}, 'hold=maybe in the address means nothing: hold=yes or hold=no.'],
    ['?keys=azerty', {hold: false, arrows: false, keys: false}, 'keys=azerty in the address means nothing: keys=position or keys=layout.'],
  ];
  for (const [query, settings, problem] of cases) {
    const tab = await shared.session.open('?start=GLT2&' + query.slice(1));
    assert.deepEqual(await tab.evaluate(() => window.glimmerthief.settings), settings, query);
    assert.equal(await statusLine(tab), problem, query);
    await tab.close();
  }
});

test('the settings panel is kept over a reload and applies; the address wins over it, and its boxes say so', async () => {
  const {win} = routes();
  const first = win[1][0];
  runNative(['--graphics', program('GLT2'), 'idle', `png:${shared.folder.file('fresh.png')}`, `keys:${first}`, 'idle',
             `png:${shared.folder.file('moved.png')}`, 'close']);
  const arrowOf = {w: 'ArrowUp', a: 'ArrowLeft', s: 'ArrowDown', d: 'ArrowRight'};
  const tab = await shared.session.open('?start=GLT2');
  await idle(tab);
  // Whatever else the browser holds under the settings' name counts as none kept.
  for (const stored of ['[]', '"hold"', '7', 'null', '{"hold": "yes"}', '{']) {
    await tab.evaluate((text) => localStorage.setItem('glimmerthief-settings', text), stored);
    await tab.reload();
    await tab.waitForFunction(() => window.glimmerthief.frames > 0 && window.glimmerthief.settings);
    assert.deepEqual(await tab.evaluate(() => window.glimmerthief.settings), {hold: false, arrows: false, keys: false}, stored);
  }
  await tab.click('#open-settings');
  await tab.click('#setting-arrows');
  await tab.click('#setting-hold');
  await tab.click('#close-settings');
  // Applied at the next start, not to the game that runs.
  assert.deepEqual(await tab.evaluate(() => window.glimmerthief.settings), {hold: false, arrows: false, keys: false});
  await tab.reload();
  await tab.waitForFunction(() => window.glimmerthief.frames > 0);
  await idle(tab);
  assert.deepEqual(await tab.$$eval('#settings input', (boxes) => boxes.map((box) => box.checked)), [true, true, false, true]);
  assert.deepEqual(await tab.evaluate(() => window.glimmerthief.settings), {hold: true, arrows: true, keys: false});
  assert.match(await tab.$eval('#controls', (line) => line.textContent), /w a s d or the arrows walk/);
  await tab.keyboard.press(arrowOf[first]);
  await idle(tab);
  assert.equal(await canvasDifferences(tab, shared.folder.file('moved.png')), '');

  const overruled = await shared.session.open('?start=GLT2&arrows=no');
  await idle(overruled);
  assert.deepEqual(await overruled.evaluate(() => window.glimmerthief.settings), {hold: true, arrows: false, keys: false});
  await overruled.keyboard.press(arrowOf[first]);
  await idle(overruled);
  assert.equal(await canvasDifferences(overruled, shared.folder.file('fresh.png')), '');
  // The box shows the address's choice and says so; what is kept is untouched.
  assert.deepEqual(await overruled.$eval('#setting-arrows', (box) => [box.checked, box.disabled]), [false, true]);
  assert.match(await overruled.$eval('#setting-arrows', (box) => box.parentElement.textContent), /set by the address: arrows=no/);
  assert.equal(await overruled.$eval('#setting-hold', (box) => box.disabled), false);
  assert.deepEqual(await overruled.evaluate(() => JSON.parse(localStorage.getItem('glimmerthief-settings'))),
                   {arrows: true, hold: true});
  await overruled.evaluate(() => localStorage.clear());
});

test('a program name of any length from the address: too long is no program, said escaped and shortened, and nothing breaks', async () => {
  const onePage = pathToFileURL(join(siteFolder, 'glimmerthief.html')).href;
  // As the native programs show a player's text: at most 40 characters, a
  // third from the start, the rest from the end, and what would not show as
  // written escaped.
  const cases = [
    ['GLT1'.repeat(65550), 'GLT1GLT1GLT1G…T1GLT1GLT1GLT1GLT1GLT1GLT1'],
    ['G'.repeat(124), 'G'.repeat(13) + '…' + 'G'.repeat(26)],
    ['G'.repeat(125), 'G'.repeat(13) + '…' + 'G'.repeat(26)],
    ['GLT9', 'GLT9'],
    ['A%00B%E2%80%AEC', 'A\\x00B\\xe2\\x80\\xaeC'],
  ];
  for (const [name, shown] of cases) {
    const tab = await shared.session.openAddress(`${onePage}?start=${name}`);
    await tab.waitForFunction(() => window.glimmerthief.exitStatus !== null);
    assert.equal(await tab.evaluate(() => window.glimmerthief.exitStatus), 127, `${name.length} characters`);
    assert.equal(await statusLine(tab), `There is no program ${shown} in this page.`);
    // Space tries again, and again finds no program; the module is whole.
    await tab.keyboard.press('Space');
    await tab.waitForFunction(() => window.glimmerthief.exitStatus !== null);
    assert.equal(await tab.evaluate(() => window.glimmerthief.exitStatus), 127);
    assert.deepEqual(tab.messages.filter((message) => /error|out of bounds/i.test(message)), []);
    await tab.close();
  }
});

test('once the game has ended the line and the tab\'s title say so and how to play again', async () => {
  const tab = await shared.session.open('?start=GLT1');
  await tab.waitForFunction(() => window.glimmerthief.idle() && window.glimmerthief.frame.width === 640);
  await tab.keyboard.press('Space');
  await tab.waitForFunction(() => document.title === 'Glimmerthief - house 1');
  await idle(tab);
  assert.match(await tab.$eval('#screen', (screen) => screen.getAttribute('aria-label')), /^House 1, Score: 0$/);
  assert.equal(await statusLine(tab), '');
  await tab.keyboard.press('Escape');
  await tab.waitForFunction(() => window.glimmerthief.exitStatus === 0);
  await tab.waitForFunction(() => document.title === 'Glimmerthief - The game has ended.');
  assert.equal(await statusLine(tab), 'The game has ended. Press Space to play again.');
  assert.equal(await tab.$eval('#status', (line) => line.getAttribute('aria-live')), 'polite');
  assert.equal(await tab.$eval('#screen', (screen) => screen.getAttribute('aria-label')),
               'The game has ended. Press Space to play again.');
  // Space plays again, and the line is empty once more.
  await tab.keyboard.press('Space');
  await tab.waitForFunction(() => window.glimmerthief.running && document.title === 'Glimmerthief');
  assert.equal(await statusLine(tab), '');
});

test('with hold, the message a house ends with is what the canvas\'s label reads, never a dangling "House 1, "', async () => {
  const {chair} = routes();
  const tab = await shared.session.open('?hold');
  await tab.waitForFunction(() => window.glimmerthief.idle() && window.glimmerthief.frame.width === 640);
  await tab.keyboard.press('Space');
  await tab.waitForFunction(() => document.title === 'Glimmerthief - house 1');
  await idle(tab);
  await typeKeys(tab, chair[0]);
  await idle(tab);
  const label = await tab.$eval('#screen', (screen) => screen.getAttribute('aria-label'));
  assert.match(label, /^House 1: .*chair/i);
  assert.doesNotMatch(label, /, $/);
});

test('the deploy folder holds the pages, the manifest, the icons and the worker, a gzip and a brotli twin of each, and nothing else', () => {
  const files = ['glimmerthief.html', 'icon-180.png', 'icon-192.png', 'icon-32.png', 'icon-512.png',
                 'icon-maskable-512.png', 'index.html', 'index.js', 'index.wasm', 'manifest.webmanifest', 'sw.js'];
  assert.deepEqual(readdirSync(siteFolder).sort(), files.flatMap((file) => [file, file + '.br', file + '.gz']).sort());
  for (const file of files) {
    const bytes = readFileSync(join(siteFolder, file));
    assert.deepEqual(gunzipSync(readFileSync(join(siteFolder, file + '.gz'))), bytes, file + '.gz');
    assert.deepEqual(brotliDecompressSync(readFileSync(join(siteFolder, file + '.br'))), bytes, file + '.br');
  }
  const manifest = JSON.parse(readFileSync(join(siteFolder, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.name, 'Glimmerthief');
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.theme_color, '#000000');
  assert.deepEqual(manifest.icons.map((icon) => icon.purpose), ['any', 'any', 'maskable']);
  for (const icon of manifest.icons) {
    const png = readFileSync(join(siteFolder, icon.src));
    assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes, icon.src);
  }
  // The worker keeps every file but itself and the one-file page, each with its digest.
  const worker = readFileSync(join(siteFolder, 'sw.js'), 'utf8');
  assert.match(worker, /const cacheName = 'glimmerthief-[0-9a-f]{16}';/);
  const kept = Object.fromEntries([...worker.matchAll(/^ {2}'([^']+)': '([0-9a-f]{64})',$/gm)].map((match) => match.slice(1)));
  assert.deepEqual(Object.keys(kept).sort(), files.filter((file) => !['sw.js', 'glimmerthief.html'].includes(file)));
  for (const [file, digest] of Object.entries(kept)) {
    assert.equal(createHash('sha256').update(readFileSync(join(siteFolder, file))).digest('hex'), digest, file);
  }
});

test('index.html opened from the disk says to open glimmerthief.html instead, with a link to it', async () => {
  const tab = await shared.session.browser.newPage();
  await tab.goto(pathToFileURL(join(siteFolder, 'index.html')).href);
  await tab.waitForFunction(() => document.getElementById('status').textContent !== '');
  assert.match(await statusLine(tab), /open glimmerthief\.html/);
  assert.equal(await tab.$eval('#status a', (link) => link.getAttribute('href')), 'glimmerthief.html');
});

test('the Settings button opens the settings over the page; Apply and restart starts the game again with them', async () => {
  const tab = await shared.session.open('?start=GLT2');
  await idle(tab);
  await tab.click('#open-settings');
  await tab.waitForFunction(() => document.getElementById('settings').open);
  await tab.click('#setting-arrows');
  await tab.click('#apply');
  await tab.waitForFunction(() => !document.getElementById('settings').open && window.glimmerthief.settings.arrows);
  await idle(tab);
  assert.equal(await tab.evaluate(() => document.title), 'Glimmerthief - house 2');
  // The keys are the game's again: an arrow walks, as the new setting says.
  const before = await tab.evaluate(() => window.glimmerthief.changes());
  await tab.keyboard.press('ArrowRight');
  await idle(tab);
  assert.notEqual(await tab.evaluate(() => window.glimmerthief.changes()), before);
  assert.deepEqual(await tab.evaluate(() => JSON.parse(localStorage.getItem('glimmerthief-settings'))), {arrows: true});
  await tab.evaluate(() => localStorage.clear());
});

test('after a reload the title offers to continue at the house last reached, unless a setting says not to', async () => {
  const tab = await shared.session.open('?start=GLT3');
  await tab.waitForFunction(() => document.title === 'Glimmerthief - house 3');
  await idle(tab);
  const title = await shared.session.open();
  await title.waitForFunction(() => !document.getElementById('continue').hidden);
  assert.equal(await title.$eval('#continue', (button) => button.textContent), 'Continue at house 3');
  await title.click('#continue');
  await title.waitForFunction(() => document.title === 'Glimmerthief - house 3');
  await idle(title);
  assert.equal(await title.$eval('#continue', (button) => button.hidden), true);

  await title.click('#open-settings');
  await title.click('#setting-continue');
  await title.click('#close-settings');
  await title.reload();
  await title.waitForFunction(() => window.glimmerthief.frames > 0 && window.glimmerthief.running);
  await title.waitForFunction(() => window.glimmerthief.frame.width === 640 && window.glimmerthief.idle());
  assert.equal(await title.$eval('#continue', (button) => button.hidden), true);
  await title.evaluate(() => localStorage.clear());
});

test('a full-screen button where the browser has full screen', async () => {
  const tab = await shared.session.open('?start=GLT2');
  await idle(tab);
  assert.notEqual(await tab.$eval('#fullscreen', (button) => getComputedStyle(button).display), 'none');
  await tab.click('#fullscreen');
  await tab.waitForFunction(() => document.fullscreenElement === document.documentElement);
  await tab.waitForFunction(() => document.getElementById('fullscreen').textContent === 'Leave full screen');
  await tab.evaluate(() => document.exitFullscreen());
  await tab.waitForFunction(() => !document.fullscreenElement);
});

test('axe-core finds no violation in the page, its settings open', async () => {
  const tab = await shared.session.open('?start=GLT2');
  await idle(tab);
  await tab.click('#open-settings');
  await tab.addScriptTag({path: axeScript});
  const violations = await tab.evaluate(async () => (await window.axe.run()).violations.map(
    (violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`));
  assert.deepEqual(violations, []);
});

// The intro in the page: the title's three screens a pause apart, then the
// credits as the native driver shows them, left with the space bar.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {canvasDifferences, program, runNative, sessionForFile} from './harness.mjs';

const shared = sessionForFile();

// Every picture the canvas shows, with when the module began to draw it (ms
// after the navigation, as the page learnt it from the module: a late frame
// under load moves neither end of a pause) and a digest of its pixels, until
// the credits wait for a key.
async function watchScreens(tab) {
  await tab.evaluate(() => {
    const screen = window.glimmerthief.frame;
    const context = screen.getContext('2d');
    window.seenScreens = [];
    const look = () => {
      const data = context.getImageData(0, 0, screen.width, screen.height).data;
      let digest = screen.width * 65536 + screen.height;
      for (let i = 0; i < data.length; i += 4) digest = (digest * 31 + data[i] * 7 + data[i + 1] * 3 + data[i + 2]) | 0;
      const last = window.seenScreens[window.seenScreens.length - 1];
      if (!last || last.digest !== digest) window.seenScreens.push({at: window.glimmerthief.shownSince, digest, width: screen.width});
      const page = window.glimmerthief;
      if (!page.idle() || page.drawnChanges !== page.changes()) requestAnimationFrame(look);
      else window.screensSeen = true;
    };
    look();
  });
  await tab.waitForFunction(() => window.screensSeen);
  return tab.evaluate(() => window.seenScreens);
}

test('the title changes colour a second apart and the credits follow two seconds later', async () => {
  runNative([program('Intro'), 'idle', `png:${shared.folder.file('credits.png')}`, 'keys: ', 'exit']);
  const tab = await shared.session.open();
  const screens = await watchScreens(tab);
  // Blue title, green, blue again, the credits (the first frame may come
  // before the title, on the blank command-prompt screen).
  const shown = screens.slice(-4);
  assert.equal(shown.length, 4, JSON.stringify(screens));
  assert.deepEqual(shown.map((screen) => screen.width), [320, 320, 320, 640]);
  assert.equal(shown[0].digest, shown[2].digest, 'the title is blue before and after green');
  assert.notEqual(shown[0].digest, shown[1].digest);
  // 18, 18 and 36 clock ticks from one screen's first change to the next's:
  // never shorter (but for the browser's coarse clock), longer only by a busy machine.
  const gaps = shown.slice(1).map((screen, i) => screen.at - shown[i].at);
  const least = [18, 18, 36].map((ticks) => ticks * 65536 / 1193182 * 1000 - 2);
  gaps.forEach((gap, i) => assert.ok(gap >= least[i] && gap < least[i] + 1500, `pause ${i + 1}: ${gap} ms`));
  assert.equal(await canvasDifferences(tab, shared.folder.file('credits.png')), '');

  await tab.keyboard.press('Space');
  await tab.waitForFunction(() => window.glimmerthief.frames > 0 && window.glimmerthief.frame.width === 320);
});

test('a key during the title cuts short only the pause that is running', async () => {
  const tab = await shared.session.open();
  await tab.waitForFunction(() => window.glimmerthief.frames > 1);
  const started = await tab.evaluate(() => performance.now());
  await tab.keyboard.press('KeyQ');
  await tab.keyboard.press('KeyQ');
  await tab.keyboard.press('KeyQ');
  // Three pauses, each ended by a press at once: the credits come well
  // before the four seconds the title takes untouched.
  await tab.waitForFunction(() => window.glimmerthief.frame.width === 640);
  const shownAfter = await tab.evaluate((from) => performance.now() - from, started);
  assert.ok(shownAfter < 3000, `credits after ${shownAfter} ms`);
});

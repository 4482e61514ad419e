// The player's comfort options from the page's address, as the window takes
// them from its command line: each through real key events, the canvas read
// back against the native driver, and the exact game without them.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {canvasDifferences, chromiumOnly, idle, program, routes, runNative, sessionForFile} from './harness.mjs';

const shared = sessionForFile();

// w a s d as the arrow keys, or as Shift with the capital.
const arrowOf = {w: 'ArrowUp', a: 'ArrowLeft', s: 'ArrowDown', d: 'ArrowRight'};
async function walkWithArrowsAndCapitals(tab, keys) {
  for (const [i, key] of [...keys].entries()) {
    if (i % 2 === 0) {
      await tab.keyboard.press(arrowOf[key]);
    } else {
      await tab.keyboard.down('Shift');
      await tab.keyboard.press('Key' + key.toUpperCase());
      await tab.keyboard.up('Shift');
    }
  }
}

// Keys of a French keyboard: where a US keyboard has W and A, it types z and q.
const azertyLetter = {w: 'z', a: 'q', s: 's', d: 'd'};
async function walkOnAzerty(tab, keys) {
  const cdp = await tab.createCDPSession();
  for (const key of keys) {
    const letter = azertyLetter[key];
    const event = {code: 'Key' + key.toUpperCase(), key: letter, text: letter, unmodifiedText: letter,
                   windowsVirtualKeyCode: letter.toUpperCase().charCodeAt(0)};
    await cdp.send('Input.dispatchKeyEvent', {type: 'keyDown', ...event});
    await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', ...event});
  }
  await cdp.detach();
}

test('with hold and arrows, arrows and capitals walk onto a chair and its message stays until a key', async () => {
  const {chair} = routes();
  runNative(['--graphics', program('GLT2'), 'idle', `png:${shared.folder.file('fresh.png')}`,
             `keys:${chair[1]}`, 'idle', `png:${shared.folder.file('chair.png')}`, 'close']);

  // Without the options the same keys do nothing: the board stays as it was.
  const plain = await shared.session.open('?start=GLT2');
  await idle(plain);
  await walkWithArrowsAndCapitals(plain, chair[1]);
  await idle(plain);
  assert.equal(await canvasDifferences(plain, shared.folder.file('fresh.png')), '');
  assert.equal(await plain.evaluate(() => document.title), 'Glimmerthief - house 2');
  await plain.close();

  const tab = await shared.session.open('?start=GLT2&hold&arrows');
  await idle(tab);
  await walkWithArrowsAndCapitals(tab, chair[1]);
  // The hold waits for a key as a poll does: the message is on the canvas
  // and the house has not ended.
  await idle(tab);
  assert.equal(await canvasDifferences(tab, shared.folder.file('chair.png')), '');
  assert.equal(await tab.evaluate(() => window.glimmerthief.running), true);
  // A key after its first half second ends it, and the house with it.
  await new Promise((resolve) => setTimeout(resolve, 700));
  await tab.keyboard.press('KeyX');
  await tab.waitForFunction(() => window.glimmerthief.exitStatus === 0, {timeout: 2000});
});

test('with keys=position the keys where W A S D sit walk on a French keyboard',
     chromiumOnly("a key event whose code and text are a French keyboard's needs the DevTools protocol's " +
                  'Input.dispatchKeyEvent: WebDriver types a US keyboard'), async () => {
  const {win} = routes();
  const walk = win[1].slice(0, 12);
  runNative(['--graphics', program('GLT2'), 'idle', `png:${shared.folder.file('fresh2.png')}`,
             `keys:${walk}`, 'idle', `png:${shared.folder.file('walked.png')}`, 'close']);
  const tab = await shared.session.open('?start=GLT2&keys=position');
  await idle(tab);
  await walkOnAzerty(tab, walk);
  await idle(tab);
  assert.equal(await canvasDifferences(tab, shared.folder.file('walked.png')), '');

  // By the layout's letters, z and q walk nowhere: the walk goes elsewhere.
  const plain = await shared.session.open('?start=GLT2');
  await idle(plain);
  await walkOnAzerty(plain, walk);
  await idle(plain);
  assert.notEqual(await canvasDifferences(plain, shared.folder.file('walked.png')), '');
});

test('the title names the house being played, and a bad keys= value says so', async () => {
  const tab = await shared.session.open('?keys=azerty');
  assert.equal(await tab.evaluate(() => document.title), 'Glimmerthief');
  assert.match(await tab.$eval('#status', (status) => status.textContent), /keys=azerty .*keys=position/);
  await tab.keyboard.press('Space');
  await tab.keyboard.press('Space');
  await tab.keyboard.press('Space');
  await tab.keyboard.press('Space');
  await tab.waitForFunction(() => document.title === 'Glimmerthief - house 1', {timeout: 10000});
});

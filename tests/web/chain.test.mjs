// The page and the native driver on the same keys, screen by screen: each
// fresh board, a move, a chair and Esc starting level 2 again, and the whole
// game through the last house (the native build's table names them).
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {canvasDifferences, idle, program, routes, runNative, sessionForFile, settle, settleSteps,
        siteFolder, testPage, typeKeys} from './harness.mjs';

const shared = sessionForFile();

test('the page shows every screen the native driver shows, step by step', async () => {
  const {programs, win, chair} = routes();
  const last = programs.length;
  const steps = [
    ['the credits left, level 1', ' '],
    ['level 1 won, level 2', win[0]],
    ['a chair in level 2, level 2 afresh', chair[1]],
    ['a move in level 2', 'd'],
    ['Esc in level 2, level 2 afresh', '{Esc}'],
  ];
  for (let level = 2; level < last; ++level) steps.push([`level ${level} won, level ${level + 1}`, win[level - 1]]);
  steps.push([`level ${last} won, its finish screen, level ${last} afresh`, win[last - 1]]);
  const native = [];
  steps.forEach(([, keys], i) => native.push(...settleSteps(keys), `png:${shared.folder.file(i + '.png')}`));
  runNative([program('GLT1'), ...native, 'close']);

  const tab = await shared.session.open();
  await idle(tab);
  for (const [i, [what, keys]] of steps.entries()) {
    await settle(tab, keys);
    assert.equal(await canvasDifferences(tab, shared.folder.file(i + '.png')), '', what);
  }
  assert.deepEqual(tab.messages.filter((message) => /error|abort/i.test(message)), []);
  // The last house plays on, and the line says the game was won; Space
  // there plays the game again from the intro.
  assert.equal(await tab.$eval('#status', (status) => status.textContent),
               'You finished the game! The game is won. Press Space to play again.');
  assert.equal(await tab.evaluate(() => document.title), `Glimmerthief - house ${last} - You finished the game! The game is won.`);
  await tab.keyboard.press('Space');
  await tab.waitForFunction(() => document.title === 'Glimmerthief' && window.glimmerthief.running &&
                                  document.getElementById('status').textContent === '');
});

test('a house started from the address shows the same board as the native program', async () => {
  runNative(['--graphics', program('GLT3'), 'idle', `png:${shared.folder.file('level3.png')}`, 'close']);
  const tab = await shared.session.open('?start=GLT3');
  await idle(tab);
  assert.equal(await canvasDifferences(tab, shared.folder.file('level3.png')), '');
});

test('Esc in level 1 ends the game; Space starts it afresh', async () => {
  runNative([program('GLT1'), 'keys: ', 'idle', `png:${shared.folder.file('fresh.png')}`, 'close']);
  const tab = await shared.session.open();
  await settle(tab, ' ');
  await tab.keyboard.press('Escape');
  await tab.waitForFunction(() => window.glimmerthief.exitStatus === 0);
  const line = await tab.$eval('#status', (status) => status.textContent);
  assert.match(line, /Press Space to play again/);
  await tab.keyboard.press('Space');
  await tab.waitForFunction(() => window.glimmerthief.running);
  await settle(tab, ' ');
  assert.equal(await canvasDifferences(tab, shared.folder.file('fresh.png')), '');
});

test('the one-file page opened from the disk plays as the served one', async () => {
  runNative([program('GLT1'), 'keys: ', 'idle', 'keys:ddd', 'idle', `png:${shared.folder.file('moved.png')}`, 'close']);
  const tab = await shared.session.openAddress(pathToFileURL(join(siteFolder, 'glimmerthief.html')).href);
  await settle(tab, ' ');
  await settle(tab, 'ddd');
  assert.equal(await canvasDifferences(tab, shared.folder.file('moved.png')), '');
});

test('the last house won shows the finish screen the native program shows', async () => {
  const {programs, win} = routes();
  const lastWin = win[programs.length - 1];
  runNative(['--graphics', program(programs.at(-1)), 'idle', `keys:${lastWin}`, 'exit',
             `png:${shared.folder.file('finish.png')}`]);
  // A page of the tests' own: Holder starts the last level as the level
  // before it does, and keeps the screen it leaves (that level would start
  // the last again at once).
  const tab = await shared.session.open('?start=Holder', testPage);
  await idle(tab);
  await typeKeys(tab, lastWin);
  await idle(tab);
  assert.equal(await canvasDifferences(tab, shared.folder.file('finish.png')), '');
});

// Real key events in the page become the key texts the window gives: the
// page's table of KeyboardEvent.code feeds the window's own key table, and
// Alt+Enter is the page's own, as it is the window's. The keys the browser
// keeps (Tab, F12, Ctrl with a letter, a digit or -) reach no program.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {sessionForFile, testPage} from './harness.mjs';

const shared = sessionForFile();

test('letters, Shift, Ctrl, Alt, the cursor and function keys give their key texts; Alt+Enter none', async () => {
  const tab = await shared.session.open('?start=Echo', testPage);
  await tab.waitForFunction(() => window.glimmerthief.idle());
  const chord = async (modifier, key) => {
    await tab.keyboard.down(modifier);
    await tab.keyboard.press(key);
    await tab.keyboard.up(modifier);
  };
  const cases = [
    [() => tab.keyboard.press('KeyW'), ['77']],
    [() => chord('Shift', 'KeyW'), ['57']],
    [() => tab.keyboard.press('Space'), ['20']],
    [() => tab.keyboard.press('ArrowUp'), ['00 48']],
    [() => tab.keyboard.press('End'), ['00 4F']],
    [() => tab.keyboard.press('F1'), ['00 3B']],
    [() => tab.keyboard.press('F10'), ['00 44']],
    [() => tab.keyboard.press('F12'), []],
    [() => tab.keyboard.press('Enter'), ['0D']],
    [() => tab.keyboard.press('Backspace'), ['08']],
    [() => chord('Control', 'KeyC'), []],
    [() => chord('Alt', 'KeyX'), ['00 2D']],
    // Ctrl with the keys that are no letters, and Space with Ctrl or Alt
    // (Ctrl+[ gives the Esc text, which would end the program).
    [() => chord('Control', 'Backslash'), ['1C']],
    [() => chord('Control', 'BracketRight'), ['1D']],
    [() => chord('Control', 'Digit6'), []],
    [() => chord('Control', 'Minus'), []],
    [() => chord('Control', 'Enter'), ['0A']],
    [() => chord('Control', 'Backspace'), ['7F']],
    [() => chord('Control', 'Space'), ['20']],
    [() => chord('Alt', 'Space'), ['20']],
    // The browser's: the focus moves to the page's controls, where Space and
    // Enter would be theirs.
    [() => chord('Shift', 'Tab'), []],
    // The page's own key: full screen, and nothing for the game. (Firefox
    // keeps Esc to leave full screen, so the page leaves it first.)
    [async () => {
      await chord('Alt', 'Enter');
      await tab.waitForFunction(() => document.fullscreenElement === document.documentElement);
      await tab.evaluate(() => document.exitFullscreen());
    }, []],
    [() => tab.keyboard.press('Escape'), ['1B']],
  ];
  const expected = [];
  for (const [type, texts] of cases) {
    await type();
    expected.push(...texts.map((text) => 'echo key ' + text));
  }
  await tab.waitForFunction(() => window.glimmerthief.exitStatus !== null);
  assert.deepEqual(tab.messages.filter((message) => message.startsWith('echo key')), expected);
});

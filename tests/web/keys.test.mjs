// Real key events in the page become the key texts the window gives: the
// page's table of KeyboardEvent.code feeds the window's own key table, and
// Alt+Enter is the page's own, as it is the window's. The keys the browser
// keeps (Tab, F12, Ctrl with a letter, a digit or -) reach no program. A
// gamepad's controls type the keys the window's gamepads type.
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

// A gamepad as the browser's Gamepad API gives it, driven by the test: the
// page reads navigator.getGamepads(), here a stub of the test's own pads.
async function plugStubPads(tab) {
  await tab.evaluate(() => {
    window.stubPads = [];
    navigator.getGamepads = () => window.stubPads;
    window.plugPad = (index) => {
      window.stubPads[index] = {index, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
                                buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))};
      dispatchEvent(new Event('gamepadconnected'));
    };
    window.unplugPad = (index) => {
      window.stubPads[index] = null;
      dispatchEvent(new Event('gamepaddisconnected'));
    };
  });
}
const setPad = (tab, index, button, pressed) => tab.evaluate((index, button, pressed) => {
  window.stubPads[index].buttons[button] = {pressed, value: pressed ? 1 : 0};
}, index, button, pressed);
const setStick = (tab, index, x, y) => tab.evaluate((index, x, y) => { window.stubPads[index].axes = [x, y, 0, 0]; }, index, x, y);
const frames = (tab, count) => tab.evaluate((count) => new Promise((done) => {
  const step = () => (--count > 0 ? requestAnimationFrame(step) : done());
  requestAnimationFrame(step);
}), count);
const echoed = (tab) => tab.messages.filter((message) => message.startsWith('echo key')).map((line) => line.slice(9));

test('a gamepad plugged in while playing: its pad, stick, A, Start and B type as the window maps them; pulled out, it lets go', async () => {
  const tab = await shared.session.open('?start=Echo', testPage);
  await tab.waitForFunction(() => window.glimmerthief.idle());
  await plugStubPads(tab);
  await tab.evaluate(() => window.plugPad(0));
  // The standard mapping's buttons: 12-15 the d-pad, 0 A, 9 Start; each pressed and let go.
  const presses = [[12, '77'], [14, '61'], [13, '73'], [15, '64'], [0, '20'], [9, '20']];
  for (const [button] of presses) {
    await setPad(tab, 0, button, true);
    await frames(tab, 2);
    await setPad(tab, 0, button, false);
    await frames(tab, 2);
  }
  // The left stick: past half way it walks; back within a quarter it lets go.
  const sticks = [[0.9, 0.1, '64'], [-0.2, -0.8, '77'], [0.1, 0.95, '73'], [-0.6, 0.3, '61']];
  for (const [x, y] of sticks) {
    await setStick(tab, 0, x, y);
    await frames(tab, 2);
    await setStick(tab, 0, 0.1, 0.1);
    await frames(tab, 2);
  }
  // Resting short of half way walks nowhere.
  await setStick(tab, 0, 0.45, 0);
  await frames(tab, 4);
  await tab.waitForFunction(() => window.glimmerthief.idle());
  await tab.evaluate(() => 0);
  assert.deepEqual(echoed(tab), [...presses.map(([, text]) => text), ...sticks.map(([, , text]) => text)]);

  // Held, the d-pad repeats as a held key; pulled out mid-walk, it walks no further.
  const before = echoed(tab).length;
  await setStick(tab, 0, 0, 0);
  await setPad(tab, 0, 15, true);
  await new Promise((done) => setTimeout(done, 800));
  await tab.evaluate(() => window.unplugPad(0));
  await frames(tab, 2);
  await tab.waitForFunction(() => window.glimmerthief.idle());
  await tab.evaluate(() => 0);
  const held = echoed(tab).length - before;
  assert.ok(held >= 2, `${held} while held`);
  await new Promise((done) => setTimeout(done, 400));
  await tab.evaluate(() => 0);
  assert.equal(echoed(tab).length - before, held, 'no repeat once pulled out');

  // Plugged in again, B is Esc, and the program ends.
  await tab.evaluate(() => window.plugPad(1));
  await setPad(tab, 1, 1, true);
  await tab.waitForFunction(() => window.glimmerthief.exitStatus === 0);
  assert.equal(echoed(tab).at(-1), '1B');
});

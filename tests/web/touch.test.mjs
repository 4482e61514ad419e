// The page on a phone, emulated in Chromium (touch, three device pixels to a
// CSS pixel) with real touch events through the DevTools protocol: the
// layout upright and on its side, the on-screen controls and swipes typing
// the keys, and a game played by touch alone.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {axeScript, canvasDifferences, chromiumOnly, idle, phone, phoneOnItsSide, program, routes, runNative, sessionForFile,
        testPage} from './harness.mjs';

const shared = sessionForFile();
const touchOnly = chromiumOnly("a phone's viewport and touch events are the DevTools protocol's");

const controlNames = ['Walk up', 'Walk left', 'Walk down', 'Walk right'];
const buttonOf = {w: 'Walk up', a: 'Walk left', s: 'Walk down', d: 'Walk right', ' ': 'Space'};

// The centre of a control, found by its accessible name, as a finger finds it.
async function centreOf(tab, name) {
  const box = await tab.evaluate((wanted) => {
    const button = [...document.querySelectorAll('button')].find(
      (candidate) => (candidate.getAttribute('aria-label') || candidate.textContent.trim()) === wanted);
    return button ? button.getBoundingClientRect().toJSON() : null;
  }, name);
  assert.ok(box, `a button named ${name}`);
  return {x: box.x + box.width / 2, y: box.y + box.height / 2};
}

async function tapButton(tab, name) {
  const {x, y} = await centreOf(tab, name);
  await tab.touchscreen.tap(x, y);
}

// A swipe across the picture from its centre, in a few quick steps.
async function swipe(tab, dx, dy) {
  const box = await tab.$eval('#screen', (screen) => screen.getBoundingClientRect().toJSON());
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  await tab.touchscreen.touchStart(x, y);
  for (let step = 1; step <= 3; ++step) await tab.touchscreen.touchMove(x + dx * step / 3, y + dy * step / 3);
  await tab.touchscreen.touchEnd();
}

const echoed = (tab) => tab.messages.filter((message) => message.startsWith('echo key')).map((line) => line.slice(9));

test('upright and on its side, from 320×480 up, the picture and every control fit, sharp and 4:3', touchOnly, async () => {
  const viewports = [phone, phoneOnItsSide, {...phone, width: 320, height: 480, deviceScaleFactor: 2},
                     {...phone, width: 480, height: 320, deviceScaleFactor: 2}];
  for (const viewport of viewports) {
    const tab = await shared.session.open('?start=GLT1', 'index.html', viewport);
    const what = `${viewport.width}×${viewport.height}`;
    const layout = await tab.evaluate(() => {
      const screen = document.getElementById('screen');
      return {
        width: innerWidth, height: innerHeight, ratio: devicePixelRatio,
        scrollWidth: document.documentElement.scrollWidth, scrollHeight: document.documentElement.scrollHeight,
        canvas: {...screen.getBoundingClientRect().toJSON(), columns: screen.width},
        buttons: [...document.querySelectorAll('#pad button')].map((button) => ({
          name: button.getAttribute('aria-label') || button.textContent.trim(),
          ...button.getBoundingClientRect().toJSON()})),
      };
    });
    assert.ok(layout.scrollWidth <= layout.width && layout.scrollHeight <= layout.height, `${what}: no scrolling`);
    assert.deepEqual(layout.buttons.map((button) => button.name), [...controlNames, 'Esc', 'Space']);
    for (const box of [layout.canvas, ...layout.buttons]) {
      assert.ok(box.width > 0 && box.left >= 0 && box.top >= 0 && box.right <= layout.width &&
                box.bottom <= layout.height, `${what}: ${box.name || 'the picture'} inside the viewport`);
    }
    // Three device pixels to a CSS pixel: a whole number of them per column of the picture.
    const devicePixels = layout.canvas.width * layout.ratio;
    const perColumn = devicePixels / layout.canvas.columns;
    assert.ok(perColumn >= 1 && Math.abs(perColumn - Math.round(perColumn)) < 1e-6, `${what}: ${perColumn} a column`);
    assert.ok(Math.abs(layout.canvas.width / layout.canvas.height - 4 / 3) < 1e-3, `${what}: 4:3`);
    // Upright the controls are below the picture, on its side beside it.
    const lowest = Math.min(...layout.buttons.map((button) => button.top));
    if (viewport.height > viewport.width) assert.ok(lowest >= layout.canvas.bottom, `${what}: below`);
    else assert.ok(layout.buttons.every((button) => button.right <= layout.canvas.left || button.left >= layout.canvas.right),
                   `${what}: beside`);
    await tab.close();
  }
});

test('the buttons, taps and swipes type w a s d, Esc and Space; a held button repeats as a held key', touchOnly, async () => {
  const tab = await shared.session.open('?start=Echo', testPage, phone);
  await tab.waitForFunction(() => window.glimmerthief.idle());
  for (const name of [...controlNames, 'Space']) await tapButton(tab, name);
  await swipe(tab, 0, -120);
  await swipe(tab, -120, 0);
  await swipe(tab, 0, 120);
  await swipe(tab, 120, 0);
  const box = await tab.$eval('#screen', (screen) => screen.getBoundingClientRect().toJSON());
  await tab.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await tab.waitForFunction(() => window.glimmerthief.idle());
  assert.deepEqual(echoed(tab), ['77', '61', '73', '64', '20', '77', '61', '73', '64', '20']);

  // Held for about 1.5 s: after half a second, about eleven a second, as a
  // gamepad's control held in the window.
  const before = echoed(tab).length;
  const right = await centreOf(tab, 'Walk right');
  await tab.touchscreen.touchStart(right.x, right.y);
  const held = Date.now();
  await new Promise((done) => setTimeout(done, 1500));
  await tab.touchscreen.touchEnd();
  const heldFor = Date.now() - held;
  await tab.waitForFunction(() => window.glimmerthief.idle());
  const repeats = echoed(tab).slice(before);
  assert.ok(repeats.every((text) => text === '64'), repeats.join(' '));
  assert.ok(repeats.length >= 3 && repeats.length <= 2 + (heldFor - 500) / 92, `${repeats.length} in ${heldFor} ms`);

  await tapButton(tab, 'Esc');
  await tab.waitForFunction(() => window.glimmerthief.exitStatus === 0);
  assert.equal(echoed(tab).at(-1), '1B');
});

test('by touch alone: the credits left, a walk by swipes, house 1 won, and Esc', touchOnly, async () => {
  const {win} = routes();
  runNative([program('GLT1'), 'keys: ', 'idle', 'keys:ddd', 'idle', `png:${shared.folder.file('moved.png')}`, 'close']);
  const tab = await shared.session.open('', 'index.html', phone);
  await tab.waitForFunction(() => window.glimmerthief.frame.width === 640 && window.glimmerthief.idle());
  await tapButton(tab, 'Space');
  await tab.waitForFunction(() => document.title === 'Glimmerthief - house 1');
  await idle(tab);
  for (let i = 0; i < 3; ++i) await swipe(tab, 100, 0);
  await idle(tab);
  assert.equal(await canvasDifferences(tab, shared.folder.file('moved.png')), '');
  for (let i = 0; i < 3; ++i) await tapButton(tab, 'Walk left');
  await idle(tab);
  for (const key of win[0]) await tapButton(tab, buttonOf[key]);
  await tab.waitForFunction(() => document.title === 'Glimmerthief - house 2');
  await idle(tab);
  assert.equal(await tab.$eval('#screen', (screen) => screen.getAttribute('aria-label')), 'House 2, Score: 0');

  // Esc ends house 2, and house 1, on its window, starts it again.
  await tapButton(tab, 'Esc');
  await idle(tab);
  assert.equal(await tab.evaluate(() => document.title), 'Glimmerthief - house 2');
});

test('a fast swipe from the edge neither scrolls, zooms nor leaves the page', touchOnly, async () => {
  const tab = await shared.session.open('?start=GLT2', 'index.html', phone);
  await idle(tab);
  const address = tab.url();
  await tab.goto('about:blank');
  await tab.goBack();
  await tab.waitForFunction(() => window.glimmerthief && window.glimmerthief.idle());
  assert.equal(tab.url(), address);
  const styles = await tab.evaluate(() => ({
    main: getComputedStyle(document.querySelector('main')).touchAction,
    overscroll: [document.documentElement, document.body].map((element) => getComputedStyle(element).overscrollBehaviorX),
  }));
  assert.deepEqual(styles, {main: 'none', overscroll: ['none', 'none']});
  // From the left edge to the right one in a few milliseconds, and back.
  for (const [from, to] of [[2, 385], [385, 2]]) {
    await tab.touchscreen.touchStart(from, 300);
    await tab.touchscreen.touchMove((from + to) / 2, 300);
    await tab.touchscreen.touchMove(to, 300);
    await tab.touchscreen.touchEnd();
  }
  await new Promise((done) => setTimeout(done, 500));
  assert.equal(tab.url(), address);
  assert.deepEqual(await tab.evaluate(() => [scrollX, scrollY, visualViewport.scale]), [0, 0, 1]);
});

test('axe-core finds no violation in the page on a phone, its controls shown', touchOnly, async () => {
  const tab = await shared.session.open('?start=GLT2', 'index.html', phone);
  await idle(tab);
  await tab.addScriptTag({path: axeScript});
  const violations = await tab.evaluate(async () => (await window.axe.run()).violations.map(
    (violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`));
  assert.deepEqual(violations, []);
});

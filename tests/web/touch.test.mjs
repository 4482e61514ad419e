// The page on a phone, emulated in Chromium (touch, three device pixels to a
// CSS pixel) with real touch events through the DevTools protocol: the
// layout upright and on its side, the on-screen controls and swipes typing
// the keys, and a game played by touch alone.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {axeScript, canvasDifferences, chromiumOnly, desktop, idle, phone, phoneOnItsSide, program, routes, runNative,
        sessionForFile, testPage} from './harness.mjs';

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

// Taps a walk of w a s d on the buttons, each found once (they stay where
// they are): eight taps at a time as fast as the browser takes them, then
// waiting until the game has taken them, so that its ring of 16 keys never fills.
async function tapWalk(tab, walk) {
  const centres = {};
  for (const key of new Set(walk)) centres[key] = await centreOf(tab, buttonOf[key]);
  const protocol = await tab.createCDPSession();
  for (let from = 0; from < walk.length; from += 8) {
    const sent = [...walk.slice(from, from + 8)].flatMap((key) => [
      protocol.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [centres[key]]}),
      protocol.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []})]);
    await Promise.all(sent);
    await idle(tab);
  }
  await protocol.detach();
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

// The phones of the tests: upright and on their side, two and three device
// pixels to a CSS pixel.
const phones = [phone, phoneOnItsSide, {...phone, width: 360, height: 640}, {...phone, width: 320, height: 480, deviceScaleFactor: 2},
                {...phone, width: 480, height: 320, deviceScaleFactor: 2}];

// Where the picture, the line and the buttons are, in CSS pixels.
const layoutOf = (tab) => tab.evaluate(() => {
  const box = (element) => element.getBoundingClientRect().toJSON();
  const screen = document.getElementById('screen');
  return {
    width: innerWidth, height: innerHeight, ratio: devicePixelRatio,
    scrollWidth: document.documentElement.scrollWidth, scrollHeight: document.documentElement.scrollHeight,
    canvas: {...box(screen), pixels: [screen.width, screen.height]},
    line: {...box(document.getElementById('status')), name: 'the line', text: document.getElementById('status').textContent},
    buttons: [...document.querySelectorAll('#pad button, #bar button')].filter((button) => button.offsetParent).map((button) => ({
      name: button.getAttribute('aria-label') || button.textContent.trim(), ...box(button)})),
  };
});

const insideViewport = (layout, box) => box.width > 0 && box.left >= 0 && box.top >= 0 &&
                                         box.right <= layout.width + 0.01 && box.bottom <= layout.height + 0.01;

test('upright and on its side, from 320×480 up, the picture as large as the screen allows, 4:3, with every control and the line in view',
     touchOnly, async () => {
  const {chair} = routes();
  for (const viewport of phones) {
    const what = `${viewport.width}×${viewport.height}`;
    const tab = await shared.session.open('', 'index.html', viewport);
    // The credits, then house 1, and its first chair ends the game.
    await tab.waitForFunction(() => window.glimmerthief.frame.width === 640 && window.glimmerthief.idle());
    const credits = await layoutOf(tab);
    await tapButton(tab, 'Space');
    await tab.waitForFunction(() => document.title === 'Glimmerthief - house 1');
    await idle(tab);
    await tapWalk(tab, chair[0]);
    await tab.waitForFunction(() => window.glimmerthief.exitStatus === 0);
    const layout = await layoutOf(tab);
    assert.deepEqual(layout.canvas, credits.canvas, `${what}: the picture stays where it is`);
    assert.ok(layout.scrollWidth <= layout.width && layout.scrollHeight <= layout.height, `${what}: no scrolling`);
    assert.deepEqual(layout.buttons.map((button) => button.name), [...controlNames, 'Esc', 'Space', 'Settings', 'Full screen']);
    assert.equal(layout.line.text, 'You hit a chair! The dog is up. You run away! Try again! ' +
                 'Press Space to play again (the Space button).', what);
    for (const box of [layout.canvas, layout.line, ...layout.buttons]) {
      assert.ok(insideViewport(layout, box), `${what}: ${box.name || 'the picture'} inside the viewport`);
    }
    // 4:3 to the device pixel, and as large as the screen allows: its whole
    // width upright, its whole height on its side.
    const [columns, rows] = layout.canvas.pixels;
    assert.ok(Math.abs(columns * 3 - rows * 4) <= 4, `${what}: ${columns}×${rows} is 4:3`);
    assert.ok(Math.abs(layout.canvas.width * layout.ratio - columns) < 1, `${what}: one canvas pixel a device pixel`);
    const others = [layout.line, ...layout.buttons];
    if (viewport.height > viewport.width) {
      assert.ok(layout.canvas.width >= layout.width - 17, `${what}: ${layout.canvas.width} wide`);
      assert.ok(others.every((box) => box.top >= layout.canvas.bottom - 0.01), `${what}: all below the picture`);
    } else {
      assert.ok(layout.canvas.height >= layout.height - 1, `${what}: ${layout.canvas.height} high`);
      // Beside it, or over its right part, never over the house's board (its left 200 of 320 columns).
      const board = layout.canvas.left + layout.canvas.width * 200 / 320;
      for (const box of others) assert.ok(box.left >= board, `${what}: ${box.name} clear of the board`);
    }
    await tab.close();
  }
});

test('the 80-column credits fill a phone\'s width', touchOnly, async () => {
  const tab = await shared.session.open('', 'index.html', {...phone, width: 360, height: 640});
  await tab.waitForFunction(() => window.glimmerthief.frame.width === 640 && window.glimmerthief.idle());
  const width = await tab.$eval('#screen', (screen) => screen.getBoundingClientRect().width);
  assert.ok(width >= 300, `${width} CSS pixels`);
});

test('nothing on the page moves once it has loaded; without full screen there is no button for it', touchOnly, async () => {
  for (const viewport of [phone, phoneOnItsSide, desktop]) {
    const tab = await shared.session.browser.newPage();
    await tab.setViewport(viewport);
    await tab.evaluateOnNewDocument(() => {
      window.shifts = [];
      new PerformanceObserver((list) => window.shifts.push(...list.getEntries().map((entry) => entry.value)))
        .observe({type: 'layout-shift', buffered: true});
    });
    await tab.goto(shared.session.base + 'index.html');
    await tab.waitForFunction(() => window.glimmerthief && window.glimmerthief.frames > 1);
    await new Promise((done) => setTimeout(done, 300));
    assert.deepEqual(await tab.evaluate(() => window.shifts), [], `${viewport.width}×${viewport.height}`);
    await tab.close();
  }
  // A phone's browser without the Fullscreen API (as on an iPhone).
  const tab = await shared.session.browser.newPage();
  await tab.setViewport(phone);
  await tab.evaluateOnNewDocument(() => Object.defineProperty(Document.prototype, 'fullscreenEnabled', {get: () => false}));
  await tab.goto(shared.session.base + 'index.html');
  await tab.waitForFunction(() => window.glimmerthief && window.glimmerthief.frames > 0);
  assert.equal(await tab.$eval('#fullscreen', (button) => getComputedStyle(button).display), 'none');
  assert.notEqual(await tab.$eval('#open-settings', (button) => getComputedStyle(button).display), 'none');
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

test('by touch alone: the credits left, a walk by swipes, every house won, each ending told, and Space plays again',
     touchOnly, async () => {
  const {win, chair} = routes();
  runNative([program('GLT1'), 'keys: ', 'idle', 'keys:ddd', 'idle', `png:${shared.folder.file('moved.png')}`, 'close']);
  const tab = await shared.session.open('', 'index.html', phone);
  const line = () => tab.$eval('#status', (status) => status.textContent);
  await tab.waitForFunction(() => window.glimmerthief.frame.width === 640 && window.glimmerthief.idle());
  await tapButton(tab, 'Space');
  await tab.waitForFunction(() => document.title === 'Glimmerthief - house 1');
  await idle(tab);
  for (let i = 0; i < 3; ++i) await swipe(tab, 100, 0);
  await idle(tab);
  assert.equal(await canvasDifferences(tab, shared.folder.file('moved.png')), '');
  await tapWalk(tab, 'aaa');
  await idle(tab);
  await tapWalk(tab, win[0]);
  await tab.waitForFunction(() => document.title === 'Glimmerthief - house 2');
  await idle(tab);
  assert.equal(await tab.$eval('#screen', (screen) => screen.getAttribute('aria-label')), 'House 2, Score: 0');

  // A chair in house 2: house 1, on its window, starts house 2 again at
  // once, and the line and the title tell the chair for a few seconds.
  const chairLine = 'You hit a chair! The dog is up. You run away! Try again!';
  await tapWalk(tab, chair[1]);
  await tab.waitForFunction((told) => document.title === 'Glimmerthief - house 2 - ' + told, {}, chairLine);
  await idle(tab);
  assert.equal(await line(), chairLine);
  assert.equal(await tab.$eval('#status', (status) => status.getAttribute('aria-live')), 'polite');
  assert.equal(await tab.$eval('#screen', (screen) => screen.getAttribute('aria-label')), 'House 2, Score: 0');
  const layout = await layoutOf(tab);
  assert.ok(insideViewport(layout, layout.line), 'the line inside the viewport');
  await tab.waitForFunction(() => document.title === 'Glimmerthief - house 2', {timeout: 20000});
  assert.equal(await line(), '');

  // Esc ends house 2, and house 1 starts it again; no ending to tell.
  await tapButton(tab, 'Esc');
  await idle(tab);
  assert.equal(await tab.evaluate(() => document.title), 'Glimmerthief - house 2');
  for (let house = 2; house < win.length; ++house) {
    await tapWalk(tab, win[house - 1]);
    await tab.waitForFunction((next) => document.title === `Glimmerthief - house ${next}`, {}, house + 1);
    await idle(tab);
  }

  // The last house won: its finish screen is covered at once by the house
  // starting again, and the line says the game was won until Space plays again.
  await tapWalk(tab, win.at(-1));
  const last = win.length;
  await tab.waitForFunction((house) => document.title === `Glimmerthief - house ${house} - You finished the game! ` +
                                                         'The game is won.', {}, last);
  await idle(tab);
  assert.equal(await line(), 'You finished the game! The game is won. Press Space to play again (the Space button).');
  assert.equal(await tab.$eval('#screen', (screen) => screen.getAttribute('aria-label')), `House ${last}, Score: 0`);
  // The game starts afresh: the intro's title (40 columns of text) again.
  await tapButton(tab, 'Space');
  await tab.waitForFunction(() => document.title === 'Glimmerthief' && window.glimmerthief.running &&
                                  window.glimmerthief.frame.width === 320 && window.glimmerthief.frame.height === 400);
  assert.equal(await line(), '');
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

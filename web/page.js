// The page around the game: it draws the console's screen on the canvas on the
// animation frame after the screen changed, types the real keyboard, its own
// touch controls and the gamepads into the module, tells how the game ended,
// keeps the player's settings and the house last reached, and starts the game
// afresh once the last program has ended.
(function () {
  'use strict';
  const root = document.documentElement;
  const canvas = document.getElementById('screen');
  const picture = document.getElementById('picture');
  const context = canvas.getContext('2d', {alpha: false});
  const status = document.getElementById('status');
  const keysHelp = document.getElementById('keys-help');
  const continueButton = document.getElementById('continue');
  const settingsPanel = document.getElementById('settings');
  const fullScreenButton = document.getElementById('fullscreen');
  const address = new URLSearchParams(location.search);
  // The page whose module is a file of its own (index.html), not the one-file page.
  const moduleBeside = Boolean(document.currentScript && document.currentScript.src);
  // The two-file page opened from the disk cannot load its module there.
  const fromDisk = location.protocol === 'file:' && moduleBeside;
  // The program the page starts: level 1, or the one the address names
  // (?start=GLT3), as a program started by hand.
  const addressProgram = address.get('start') || 'GLT1';

  // Text the page quotes (the address's words), as the native programs show
  // a player's text: escaped where it would not show as written, and at most
  // 40 characters. Only the ends of a long text can be shown: the module is
  // given at most 200 characters of each.
  function quoted(text) {
    const characters = Array.from(text);
    const ends = characters.length > 400 ? [...characters.slice(0, 200), ...characters.slice(-200)].join('') : text;
    const length = stringToUTF8(ends, Module._gltTextBuffer(), Module._gltTextCapacity());
    return UTF8ToString(Module._gltShownText(length, 40));
  }

  // The player's comfort options, as the window's --hold, --arrows and
  // --keys=position: the address's (?hold&arrows&keys=position, ?hold=no)
  // over the settings panel's, kept in the browser; off when neither says.
  // "continue" (offer to go on at the house last reached) is the panel's
  // alone, and on unless turned off.
  const settingNames = ['hold', 'arrows', 'keys'];
  const settingsKey = 'glimmerthief-settings';
  const houseKey = 'glimmerthief-house';
  const addressWords = {
    hold: {on: ['', 'yes', '1', 'true', 'on'], off: ['no', '0', 'false', 'off'], say: 'hold=yes or hold=no'},
    arrows: {on: ['', 'yes', '1', 'true', 'on'], off: ['no', '0', 'false', 'off'], say: 'arrows=yes or arrows=no'},
    keys: {on: ['position'], off: ['layout'], say: 'keys=position or keys=layout'},
  };
  const badAddressWords = [];
  const fromAddress = {};
  for (const name of settingNames) {
    if (!address.has(name)) continue;
    const value = address.get(name);
    const words = addressWords[name];
    if (words.on.includes(value.toLowerCase())) fromAddress[name] = true;
    else if (words.off.includes(value.toLowerCase())) fromAddress[name] = false;
    else badAddressWords.push({name, value, say: words.say});
  }
  const addressProblems = () => badAddressWords.map(({name, value, say}) =>
    `${name}=${quoted(value)} in the address means nothing: ${say}.`);

  // An object kept in the browser under this name: anything else there (no
  // storage, a value no object, [] or "x") counts as nothing kept.
  function kept(name) {
    try {
      const value = JSON.parse(localStorage.getItem(name) || '{}');
      return value !== null && typeof value === 'object' && !Array.isArray(value) ? value : {};
    } catch (error) {
      return {};  // no storage here (a private window, a file page), or no JSON
    }
  }
  function keep(name, value) {
    try {
      localStorage.setItem(name, JSON.stringify(value));
    } catch (error) {
      // still applies to this page
    }
  }
  const saveSetting = (name, on) => keep(settingsKey, Object.assign(kept(settingsKey), {[name]: on}));
  const boxes = {};
  for (const name of [...settingNames, 'continue']) {
    const box = boxes[name] = document.getElementById('setting-' + name);
    box.checked = name === 'continue' ? kept(settingsKey).continue !== false : kept(settingsKey)[name] === true;
    box.addEventListener('change', () => saveSetting(name, box.checked));
    // A box the address sets shows the address's choice, and says so.
    if (name in fromAddress) {
      box.checked = fromAddress[name];
      box.disabled = true;
      const note = document.createElement('span');
      note.className = 'set-by-address';
      note.textContent = ` (set by the address: ${name}=${address.get(name) || 'yes'})`;
      box.parentElement.append(note);
    }
  }
  function chosenSettings() {
    const chosen = {};
    for (const name of settingNames) chosen[name] = name in fromAddress ? fromAddress[name] : boxes[name].checked;
    return chosen;
  }

  // Blinking text shows and hides its characters every this long, as in the window.
  const blinkHalfPeriod = 200;
  // A touch on the picture that moves this far (CSS pixels) is a swipe, else a tap.
  const swipeLeast = 30;

  // The console's screen at its own resolution (the frame), and the frame
  // enlarged by the whole factor that fits, from which the canvas is drawn.
  const frame = document.createElement('canvas');
  const frameContext = frame.getContext('2d', {alpha: false});
  const enlarged = document.createElement('canvas');
  const enlargedContext = enlarged.getContext('2d', {alpha: false});

  // What the page tells about itself, for its tests and measurements. Times
  // are milliseconds of performance.now(), counted from the navigation.
  const page = {
    running: false,
    exitStatus: null,      // of the last chain, once it has ended
    firstFrame: 0,         // when the first picture was drawn
    frames: 0,
    keyToCanvas: [],       // per key that changed the screen: key-down to its picture drawn
    drawnChanges: -1,      // the console's change count the canvas shows
    shownSince: 0,         // when the screen the canvas shows began to change, as the module told the page
    settings: null,        // the options the last start applied: hold, arrows, keys (by their place)
    frame,                 // the screen the canvas shows, at the console's own resolution
    changes: () => changes(),
    idle: () => Module._gltIdle() === 1,
  };
  window.glimmerthief = page;

  let changesWord = 0;
  let drawRequested = false;
  let blinkTimer = 0;
  let keyWaiting = null;  // the last key-down not yet seen on the canvas
  let changedSince = 0;   // when the screen first changed after the last picture drawn
  let ending = null;      // what the line tells, while it does: {line, title, playsAgain}
  let endingTimer = 0;    // ends a round's ending told for a few seconds
  let endingsSeen = 0;    // the console's count of endings when the page last looked
  let house = 0;          // the house being played, 0 for none
  let nextStart = null;   // the program to start once the running chain has ended

  function changes() { return HEAPU32[changesWord >> 2]; }

  // The picture as the window shows the screen: the largest 4:3 rectangle of
  // the room the layout leaves it, in device pixels, where the room's
  // --align-x and --align-y put it; in it the screen enlarged by the largest
  // whole factor that fits (sharp pixels), then blended linearly to the
  // rectangle's size for the rest.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = picture.getBoundingClientRect();
    const width = Math.floor(room.width * ratio);
    const height = Math.floor(room.height * ratio);
    const shownWidth = Math.max(4, Math.min(width, Math.floor(height * 4 / 3)));
    const shownHeight = Math.max(3, Math.min(height, Math.floor(width * 3 / 4)));
    const style = getComputedStyle(picture);
    const place = (free, align) => (align === 'start' ? 0 : align === 'end' ? free : Math.floor(free / 2));
    const left = place(width - shownWidth, style.getPropertyValue('--align-x').trim());
    const top = place(height - shownHeight, style.getPropertyValue('--align-y').trim());
    canvas.style.width = shownWidth / ratio + 'px';
    canvas.style.height = shownHeight / ratio + 'px';
    canvas.style.left = left / ratio + 'px';
    canvas.style.top = top / ratio + 'px';
    if (canvas.width !== shownWidth || canvas.height !== shownHeight) {
      canvas.width = shownWidth;
      canvas.height = shownHeight;
    }
    canvas.classList.add('fitted');
    paint();
  }

  // The canvas drawn from the frame.
  function paint() {
    if (!page.frames) return;
    const whole = Math.max(1, Math.min(Math.floor(canvas.width / frame.width), Math.floor(canvas.height / frame.height)));
    if (frame.width * whole === canvas.width && frame.height * whole === canvas.height) {
      context.imageSmoothingEnabled = false;
      context.drawImage(frame, 0, 0, canvas.width, canvas.height);
      return;
    }
    let source = frame;
    if (whole > 1) {
      if (enlarged.width !== frame.width * whole || enlarged.height !== frame.height * whole) {
        enlarged.width = frame.width * whole;
        enlarged.height = frame.height * whole;
      }
      enlargedContext.imageSmoothingEnabled = false;
      enlargedContext.drawImage(frame, 0, 0, enlarged.width, enlarged.height);
      source = enlarged;
    }
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'low';
    context.drawImage(source, 0, 0, canvas.width, canvas.height);
  }

  function requestDraw() {
    if (drawRequested) return;
    drawRequested = true;
    requestAnimationFrame(draw);
  }

  function scheduleBlink() {
    if (blinkTimer || Module._gltBlinks() !== 1) return;
    blinkTimer = setTimeout(() => {
      blinkTimer = 0;
      requestDraw();
    }, blinkHalfPeriod - performance.now() % blinkHalfPeriod);
  }

  function draw() {
    drawRequested = false;
    const shownChanges = changes();
    const blinkOn = Math.floor(performance.now() / blinkHalfPeriod) % 2 === 0;
    const size = Module._gltDraw(blinkOn ? 1 : 0);
    const width = size >>> 16;
    const height = size & 0xFFFF;
    if (width === 0) return;
    if (frame.width !== width || frame.height !== height) {
      frame.width = width;
      frame.height = height;
    }
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, Module._gltPixels(), width * height * 4);
    frameContext.putImageData(new ImageData(pixels, width, height), 0, 0);
    const now = performance.now();
    page.frames++;
    paint();
    if (page.running) {
      noteHouse(Module._gltHouse());
      followEndings();
    }
    showTitleAndLabel();
    page.drawnChanges = shownChanges;
    if (changedSince) page.shownSince = changedSince;
    changedSince = 0;
    if (!page.firstFrame) {
      page.firstFrame = now;
      setTimeout(registerWorker);
    }
    if (keyWaiting && shownChanges !== keyWaiting.changes) {
      if (page.keyToCanvas.length < 10000) page.keyToCanvas.push(now - keyWaiting.at);
      keyWaiting = null;
    }
    scheduleBlink();
  }

  // The tab's title names the house being played, as the window's does, or
  // says what the line tells; the canvas's label says what the screen shows,
  // and once the game has ended what the line says.
  function showTitleAndLabel() {
    const title = ending ? ending.title : UTF8ToString(Module._gltTitle());
    if (document.title !== title) document.title = title;
    const label = page.running ? UTF8ToString(Module._gltScreenLabel()) : ending ? ending.line : 'The screen';
    if (canvas.getAttribute('aria-label') !== label) canvas.setAttribute('aria-label', label);
  }

  // ---- How a round ended, told in the line under the picture (beside it on
  // a phone on its side) and in the tab's title: a round's ending for a few
  // seconds or until the next, the game won until the next ending, the
  // game's end until the next start. Space plays again while the line says so.
  function tellEnding(line, title, {forAWhile = false, playsAgain = false} = {}) {
    clearTimeout(endingTimer);
    endingTimer = forAWhile ? setTimeout(forgetEnding, Module._gltEndingToldFor()) : 0;
    ending = {line, title, playsAgain};
    showLine();
    showTitleAndLabel();
  }
  function forgetEnding() {
    endingTimer = 0;
    ending = null;
    showLine();
    showTitleAndLabel();
  }
  // The words the module made (gltEnding, gltGameEnd), in the line and the title.
  function tellWhatTheModuleSays(forAWhile) {
    tellEnding(UTF8ToString(Module._gltToldLine()), UTF8ToString(Module._gltToldTitle()),
               {forAWhile, playsAgain: Module._gltToldPlaysAgain() === 1});
  }
  // A round that ended since the page last looked, told as it comes; the
  // game won stays told, and Space plays again, until the next ending.
  function followEndings() {
    const count = Module._gltEnding(root.classList.contains('touch') ? 1 : 0);
    if (count === 0 || count === endingsSeen) return;
    endingsSeen = count;
    tellWhatTheModuleSays(Module._gltToldPlaysAgain() !== 1);
  }
  // Space plays the game again from its start once it has ended, and while
  // the line says so after the finish screen (the house there does nothing
  // with Space).
  const spacePlaysAgain = () => (page.running ? Boolean(ending && ending.playsAgain) : page.exitStatus !== null);
  function showLine() {
    const said = [...(page.running || page.exitStatus !== null ? addressProblems() : [])];
    if (ending) said.push(ending.line);
    status.textContent = said.join(' ');
  }

  // ---- The house last reached, kept for a reload; on the title, the offer
  // to go on there.
  function noteHouse(now) {
    if (now === house) return;
    house = now;
    if (house > 0) keep(houseKey, {house});
    offerToContinue();
  }
  function houseToContinue() {
    const last = kept(houseKey).house;
    if (!boxes.continue.checked || !Number.isInteger(last) || last < 2) return null;
    const program = UTF8ToString(Module._gltHouseProgram(last));
    return program ? {house: last, program} : null;
  }
  function offerToContinue() {
    const offer = page.running && house === 0 ? houseToContinue() : null;
    continueButton.hidden = !offer;
    if (offer) continueButton.textContent = `Continue at house ${offer.house}`;
  }
  boxes.continue.addEventListener('change', offerToContinue);
  continueButton.addEventListener('click', () => {
    const offer = houseToContinue();
    if (offer) restart(offer.program);
  });

  // KeyboardEvent.code as the USB HID usage of the key (SDL's scancodes).
  const usageOf = {};
  const run = (first, names) => names.forEach((name, i) => { usageOf[name] = first + i; });
  run(4, [...'ABCDEFGHIJKLMNOPQRSTUVWXYZ'].map((letter) => 'Key' + letter));
  run(30, [...'1234567890'].map((digit) => 'Digit' + digit));
  run(40, ['Enter', 'Escape', 'Backspace', 'Tab', 'Space', 'Minus', 'Equal', 'BracketLeft',
           'BracketRight', 'Backslash', 'IntlHash', 'Semicolon', 'Quote', 'Backquote', 'Comma',
           'Period', 'Slash', 'CapsLock']);
  run(58, Array.from({length: 12}, (_, i) => 'F' + (i + 1)));
  run(70, ['PrintScreen', 'ScrollLock', 'Pause', 'Insert', 'Home', 'PageUp', 'Delete', 'End',
           'PageDown', 'ArrowRight', 'ArrowLeft', 'ArrowDown', 'ArrowUp', 'NumLock', 'NumpadDivide',
           'NumpadMultiply', 'NumpadSubtract', 'NumpadAdd', 'NumpadEnter']);
  run(89, [...'1234567890'].map((digit) => 'Numpad' + digit));
  run(99, ['NumpadDecimal', 'IntlBackslash']);
  run(224, ['ControlLeft', 'ShiftLeft', 'AltLeft', 'MetaLeft', 'ControlRight', 'ShiftRight',
            'AltRight', 'MetaRight']);
  const modifierKeys = new Set(['ControlLeft', 'ShiftLeft', 'AltLeft', 'MetaLeft', 'ControlRight',
                                'ShiftRight', 'AltRight', 'MetaRight', 'CapsLock', 'NumLock', 'ScrollLock']);

  // The keys the browser keeps, whatever modifiers come with them: find next
  // (F3), reload (F5), the address bar (F6), full screen (F11), developer
  // tools (F12), and Tab, which moves the focus.
  const browserKeys = new Set(['F3', 'F5', 'F6', 'F11', 'F12', 'Tab']);
  // Ctrl with these is the game's: no browser gives them a meaning on a page
  // without text to edit. Every other Ctrl combination is the browser's.
  const gameCtrlKeys = new Set(['BracketLeft', 'Backslash', 'BracketRight', 'Enter', 'NumpadEnter',
                                'Backspace', 'Space', 'Pause', 'ArrowLeft', 'ArrowRight', 'ArrowUp',
                                'ArrowDown', 'Home', 'End']);
  // Alt with these: back, forward, the home page, the address bar, closing the window.
  const browserAltKeys = new Set(['ArrowLeft', 'ArrowRight', 'Home', 'KeyD', 'F4']);
  function browserKeeps(event) {
    if (event.metaKey || browserKeys.has(event.code)) return true;
    const altGraph = event.getModifierState('AltGraph');
    if (event.ctrlKey && !altGraph && (event.shiftKey || event.altKey || !gameCtrlKeys.has(event.code))) return true;
    if (event.altKey && !event.ctrlKey && browserAltKeys.has(event.code)) return true;
    // Keys the PC keyboard never had (media keys, the browser's own keys).
    return usageOf[event.code] === undefined;
  }
  // Space and Enter alone on a focused control (a button, a box of the
  // settings) are that control's.
  const controlFocused = (event) => event.target instanceof Element &&
                                    event.target.closest('button, input, a') !== null;

  // ---- Full screen, by Alt+Enter or the button, where the browser has it
  // (the page's head shows the button only there).
  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }
  fullScreenButton.addEventListener('click', toggleFullScreen);
  document.addEventListener('fullscreenchange', () => {
    fullScreenButton.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
    fit();
  });

  // ---- The settings panel, over the page.
  document.getElementById('open-settings').addEventListener('click', () => settingsPanel.showModal());
  document.getElementById('close-settings').addEventListener('click', () => settingsPanel.close());
  // Closed, the panel leaves the keys to the game: Space is the game's again,
  // not the Settings button's.
  settingsPanel.addEventListener('close', () => {
    if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
  });
  document.getElementById('apply').addEventListener('click', () => {
    settingsPanel.close();
    restart(addressProgram);
  });

  addEventListener('keydown', (event) => {
    // The panel's keys are the panel's (Esc closes it).
    if (settingsPanel.open) return;
    if (modifierKeys.has(event.code)) {
      // A modifier alone has nothing to prevent; its press still ends a pause.
      if (page.running) {
        Module._gltKeyDown(usageOf[event.code], 0, 0);
        Module._gltText(0);
      }
      return;
    }
    if (browserKeeps(event)) return;
    if ((event.key === ' ' || event.key === 'Enter') && !event.altKey && !event.ctrlKey && controlFocused(event)) return;
    if (event.key === ' ' && spacePlaysAgain()) {
      event.preventDefault();
      restart(addressProgram);
      return;
    }
    if (!page.running) return;
    event.preventDefault();
    if ((event.code === 'Enter' || event.code === 'NumpadEnter') && event.altKey) {
      if (!event.repeat) toggleFullScreen();
      Module._gltHostKey();
      return;
    }
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
                      (event.altKey && !event.getModifierState('AltGraph') ? 4 : 0) |
                      (event.getModifierState('NumLock') ? 8 : 0) |
                      (event.getModifierState('CapsLock') ? 16 : 0);
    const letter = /^[a-zA-Z]$/.test(event.key) ? event.key.toLowerCase().charCodeAt(0) : 0;
    keyWaiting = {at: event.timeStamp, changes: changes()};
    Module._gltKeyDown(usageOf[event.code], modifiers, letter);
    Module._gltText(event.key.length === 1 ? event.key.charCodeAt(0) : 0);
  });

  // The on-screen controls, for a touch screen: shown where the primary
  // pointer is coarse (set before the first paint), and from the first touch on.
  function showTouchControls() {
    if (root.classList.contains('touch')) return;
    root.classList.add('touch');
    fit();
  }
  addEventListener('touchstart', showTouchControls, {passive: true, capture: true});

  // The key feed's timer: a control held repeats as a gamepad's does in the
  // window, when the module's feed says (gltTickDue).
  let tickTimer = 0;
  function scheduleTick() {
    clearTimeout(tickTimer);
    tickTimer = 0;
    if (!page.running) return;
    const due = Module._gltTickDue();
    if (due < 0) return;
    tickTimer = setTimeout(() => {
      tickTimer = 0;
      if (!page.running) return;
      Module._gltTick();
      scheduleTick();
    }, due);
  }

  // A control pushed and let go: 0-3 walk up, left, down, right, 4 is Esc,
  // 5 the space bar, which also plays again where the line says so. True
  // when the game took it.
  function pushControl(control) {
    if (control === 5 && spacePlaysAgain()) {
      restart(addressProgram);
      return false;
    }
    if (!page.running) return false;
    keyWaiting = {at: performance.now(), changes: changes()};
    Module._gltControlDown(control);
    scheduleTick();
    return true;
  }
  function releaseControl(control) {
    if (!page.running) return;
    Module._gltControlUp(control);
    scheduleTick();
  }
  // A press that holds nothing: a swipe, a tap, a click by the keyboard.
  function pressControl(control) {
    if (pushControl(control)) releaseControl(control);
  }
  for (const button of document.querySelectorAll('#pad button')) {
    const control = Number(button.dataset.key);
    let held = false;
    const release = () => {
      if (held) releaseControl(control);
      held = false;
      button.classList.remove('held');
    };
    button.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      // No focus, no text selection, no mouse events made up from the touch.
      event.preventDefault();
      if (button.setPointerCapture) button.setPointerCapture(event.pointerId);
      release();
      button.classList.add('held');
      held = pushControl(control);
    });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) button.addEventListener(type, release);
    // A press by the keyboard or by assistive technology comes as a click alone.
    button.addEventListener('click', (event) => { if (event.detail === 0) pressControl(control); });
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  // Swipes on the picture walk one cell each; a tap is the space bar.
  let swipe = null;
  picture.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'mouse') return;
    showTouchControls();
    swipe = {pointer: event.pointerId, x: event.clientX, y: event.clientY};
  });
  picture.addEventListener('pointerup', (event) => {
    if (!swipe || swipe.pointer !== event.pointerId) return;
    const dx = event.clientX - swipe.x;
    const dy = event.clientY - swipe.y;
    swipe = null;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < swipeLeast) pressControl(5);
    else if (Math.abs(dx) > Math.abs(dy)) pressControl(dx > 0 ? 3 : 1);
    else pressControl(dy > 0 ? 2 : 0);
  });
  picture.addEventListener('pointercancel', () => { swipe = null; });

  // ---- Gamepads, through the browser's Gamepad API, with the window's
  // mapping: the d-pad and the left stick walk, A and Start are Space, B and
  // Back are Esc; held, a control repeats by the same key feed. Read on every
  // animation frame while one is connected; one pulled out lets go what it held.
  const padButtons = [[12, 0], [14, 1], [13, 2], [15, 3], [1, 4], [8, 4], [0, 5], [9, 5]];
  const pads = new Map();  // by the pad's index: how many of its inputs hold each control, and its stick
  let padsRead = false;
  function holdControl(state, control, down) {
    const before = state.holding[control];
    state.holding[control] = Math.max(0, before + (down ? 1 : -1));
    if (down && before === 0) pushControl(control);
    else if (!down && before === 1) releaseControl(control);
  }
  function letGo(state) {
    state.holding.forEach((count, control) => { if (count > 0) releaseControl(control); });
  }
  function readPads() {
    padsRead = false;
    const seen = new Set();
    for (const pad of navigator.getGamepads ? navigator.getGamepads() : []) {
      if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
      seen.add(pad.index);
      let state = pads.get(pad.index);
      if (!state) pads.set(pad.index, state = {holding: [0, 0, 0, 0, 0, 0], buttons: [], stick: -1});
      for (const mapped of padButtons) {
        const button = mapped[0];
        const control = mapped[1];
        const down = Boolean(pad.buttons[button] && pad.buttons[button].pressed);
        if (down !== Boolean(state.buttons[button])) holdControl(state, control, down);
        state.buttons[button] = down;
      }
      const x = Math.round((pad.axes[0] || 0) * 1000);
      const y = Math.round((pad.axes[1] || 0) * 1000);
      const points = page.running ? Module._gltStick(x, y, state.stick) : -1;
      if (points !== state.stick) {
        if (state.stick >= 0) holdControl(state, state.stick, false);
        state.stick = points;
        if (points >= 0) holdControl(state, points, true);
      }
    }
    for (const index of [...pads.keys()]) {
      if (seen.has(index)) continue;
      letGo(pads.get(index));
      pads.delete(index);
    }
    if (pads.size > 0) watchPads();
  }
  function watchPads() {
    if (padsRead) return;
    padsRead = true;
    requestAnimationFrame(readPads);
  }
  addEventListener('gamepadconnected', watchPads);
  addEventListener('gamepaddisconnected', watchPads);

  new ResizeObserver(fit).observe(picture);

  // ---- The chain: started with the chosen settings in a fresh console; once
  // it has ended the line says so, and Space starts it again.
  async function start(program) {
    const settings = chosenSettings();
    page.settings = settings;
    clearTimeout(endingTimer);
    ending = null;
    endingsSeen = 0;
    keysHelp.textContent = keysHelp.textContent.replace(/^w a s d (or the arrows )?walk/,
                                                        settings.arrows ? 'w a s d or the arrows walk' : 'w a s d walk');
    if (!Module._gltNewConsole((settings.hold ? 1 : 0) | (settings.arrows ? 2 : 0) | (settings.keys ? 4 : 0))) {
      status.textContent = 'There is not enough memory for the game.';
      return;
    }
    changesWord = Module._gltChangesWord();
    page.running = true;
    page.exitStatus = null;
    house = -1;
    showLine();
    requestDraw();
    // The name goes into the module's own buffer, with its length: a name
    // longer than the buffer is no program's and is not copied at all.
    const length = lengthBytesUTF8(program);
    if (length < Module._gltNameCapacity()) stringToUTF8(program, Module._gltNameBuffer(), Module._gltNameCapacity());
    let ended;
    try {
      ended = await Module.ccall('gltRun', 'number', ['number'], [length], {async: true});
    } catch (error) {
      ended = 1;
      console.error(error);
    }
    page.running = false;
    page.exitStatus = ended;
    scheduleTick();
    offerToContinue();
    if (nextStart !== null) {
      const next = nextStart;
      nextStart = null;
      start(next);
      return;
    }
    if (ended === 127) {
      tellEnding(`There is no program ${quoted(program)} in this page.`, 'Glimmerthief - no such program');
    } else {
      Module._gltGameEnd(ended, root.classList.contains('touch') ? 1 : 0);
      tellWhatTheModuleSays(false);
    }
    requestDraw();
  }

  // Starts the game again at this program, ending the chain that runs first.
  function restart(program) {
    if (!page.running) {
      start(program);
      return;
    }
    nextStart = program;
    Module._gltEndChain();
  }

  Module.onConsoleWake = (word) => {
    if (word !== changesWord) return;
    if (!changedSince) changedSince = performance.now();
    requestDraw();
  };

  // The module of index.html: fetched as any file of the page (the service
  // worker gives its own copy); one that fails to compile or link (a broken
  // copy, a file of another build) has the worker's copies dropped and is
  // fetched once more from the network, and if that fails too the line says so.
  function instantiate(response, imports) {
    const fetched = response.then((answer) => {
      if (!answer.ok) throw new Error(`index.wasm: ${answer.status} ${answer.statusText}`);
      return answer;
    });
    return fetched.then((answer) => answer.arrayBuffer()).then((bytes) => WebAssembly.instantiate(bytes, imports));
  }
  async function dropCaches() {
    try {
      for (const name of await caches.keys()) if (name.startsWith('glimmerthief-')) await caches.delete(name);
    } catch (error) {
      // no caches here
    }
  }
  if (moduleBeside && !fromDisk) {
    Module.instantiateWasm = (imports, receive) => {
      instantiate(fetch('index.wasm'), imports).catch(async (error) => {
        console.error('the game\'s module: ' + error);
        await dropCaches();
        return instantiate(fetch('index.wasm', {cache: 'reload'}), imports);
      }).then((made) => receive(made.instance, made.module), (error) => {
        status.textContent = 'The game could not be loaded (' + String(error.message || error).slice(0, 120) +
                             '). Reload the page to try again.';
      });
      return {};
    };
  }

  if (fromDisk) {
    status.innerHTML = 'This page needs a web server: open <a href="glimmerthief.html">glimmerthief.html</a> ' +
                       'from the same folder instead, the same game in one file.';
  } else {
    Module.onRuntimeInitialized = () => start(addressProgram);
  }
  fit();

  // The worker that keeps the page's files for playing offline, registered
  // once the first picture is up: its downloads never delay it. A page
  // without a worker beside it still plays. A new build's worker waits until
  // the player reloads, which the line offers.
  const update = document.getElementById('update');
  function registerWorker() {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
    const offer = (registration) => {
      if (!registration.waiting || !navigator.serviceWorker.controller) return;
      update.hidden = false;
    };
    document.getElementById('reload').addEventListener('click', async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      if (registration && registration.waiting) registration.waiting.postMessage('take over');
      else location.reload();
    });
    let reloading = false;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (update.hidden || reloading) return;
      reloading = true;
      location.reload();
    });
    // The worker's script itself always from the server, whatever the HTTP cache holds.
    navigator.serviceWorker.register('sw.js', {updateViaCache: 'none'}).then((registration) => {
      const watch = (worker) => { if (worker) worker.addEventListener('statechange', () => offer(registration)); };
      offer(registration);
      watch(registration.installing);
      registration.addEventListener('updatefound', () => watch(registration.installing));
      // Not every browser looks for a new build at each visit by itself.
      if (registration.active) registration.update().catch(() => {});
    }).catch(() => {});
  }
})();

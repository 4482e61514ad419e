// The page around the game: it draws the console's screen on the canvas on the
// animation frame after the screen changed, types the real keyboard and its
// own touch controls into the module, keeps the player's settings, and starts
// the game afresh once the last program has ended.
(function () {
  'use strict';
  const root = document.documentElement;
  const canvas = document.getElementById('screen');
  const picture = document.getElementById('picture');
  const context = canvas.getContext('2d', {alpha: false});
  const status = document.getElementById('status');
  const keysHelp = document.getElementById('keys-help');
  const address = new URLSearchParams(location.search);
  // The two-file page opened from the disk cannot load its module there.
  const fromDisk = location.protocol === 'file:' && Boolean(document.currentScript && document.currentScript.src);
  // The program the page starts: level 1, or the one the address names
  // (?start=GLT3), as a program started by hand.
  const firstProgram = address.get('start') || 'GLT1';
  // Long texts from the address, as the page repeats them.
  const shortened = (text) => (text.length > 40 ? text.slice(0, 40) + '…' : text);

  // The player's comfort options, as the window's --hold, --arrows and
  // --keys=position: the address's (?hold&arrows&keys=position, ?hold=no)
  // over the settings panel's, kept in the browser; off when neither says.
  const settingNames = ['hold', 'arrows', 'keys'];
  const settingsKey = 'glimmerthief-settings';
  const addressWords = {
    hold: {on: ['', 'yes', '1', 'true', 'on'], off: ['no', '0', 'false', 'off'], say: 'hold=yes or hold=no'},
    arrows: {on: ['', 'yes', '1', 'true', 'on'], off: ['no', '0', 'false', 'off'], say: 'arrows=yes or arrows=no'},
    keys: {on: ['position'], off: ['layout'], say: 'keys=position or keys=layout'},
  };
  const addressProblems = [];
  const fromAddress = {};
  for (const name of settingNames) {
    if (!address.has(name)) continue;
    const value = address.get(name);
    const words = addressWords[name];
    if (words.on.includes(value.toLowerCase())) fromAddress[name] = true;
    else if (words.off.includes(value.toLowerCase())) fromAddress[name] = false;
    else addressProblems.push(`${name}=${shortened(value)} in the address means nothing: ${words.say}.`);
  }
  function savedSettings() {
    try {
      const saved = JSON.parse(localStorage.getItem(settingsKey) || '{}');
      return typeof saved === 'object' && saved ? saved : {};
    } catch (error) {
      return {};  // no storage here (a private window, a file page): nothing saved
    }
  }
  function saveSetting(name, on) {
    try {
      localStorage.setItem(settingsKey, JSON.stringify(Object.assign(savedSettings(), {[name]: on})));
    } catch (error) {
      // the setting still applies to this page's next start
    }
  }
  const boxes = {};
  for (const name of settingNames) {
    boxes[name] = document.getElementById('setting-' + name);
    boxes[name].checked = savedSettings()[name] === true;
    boxes[name].addEventListener('change', () => saveSetting(name, boxes[name].checked));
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
    changes: () => changes(),
    idle: () => Module._gltIdle() === 1,
  };
  window.glimmerthief = page;

  let changesWord = 0;
  let drawRequested = false;
  let blinkTimer = 0;
  let keyWaiting = null;  // the last key-down not yet seen on the canvas
  let changedSince = 0;   // when the screen first changed after the last picture drawn

  function changes() { return HEAPU32[changesWord >> 2]; }

  // The canvas keeps the console's own resolution; it is shown 4:3, as large
  // as the room the layout leaves it allows, with a whole number of device
  // pixels per column (smoothly below one), in whole device pixels from the
  // room's corner.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = picture.getBoundingClientRect();
    const width = Math.floor(room.width * ratio);
    const height = Math.floor(room.height * ratio);
    const base = canvas.width;
    const factor = Math.floor(Math.min(width / base, height / (base * 3 / 4)));
    const shown = factor >= 1 ? base * factor : Math.max(4, Math.floor(Math.min(width, height * 4 / 3) / 4) * 4);
    canvas.classList.toggle('smooth', factor < 1);
    canvas.style.width = shown / ratio + 'px';
    canvas.style.height = shown * 3 / 4 / ratio + 'px';
    canvas.style.left = Math.floor((width - shown) / 2) / ratio + 'px';
    canvas.style.top = Math.floor((height - shown * 3 / 4) / 2) / ratio + 'px';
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
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      fit();
    }
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, Module._gltPixels(), width * height * 4);
    context.putImageData(new ImageData(pixels, width, height), 0, 0);
    // Once the game has ended the tab names no house, and the picture is its end.
    const title = page.running ? UTF8ToString(Module._gltTitle()) : 'Glimmerthief';
    if (document.title !== title) document.title = title;
    const label = page.running ? UTF8ToString(Module._gltScreenLabel())
                               : 'The game has ended: press Space to play again';
    if (canvas.getAttribute('aria-label') !== label) canvas.setAttribute('aria-label', label);
    const now = performance.now();
    page.frames++;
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
                                    event.target.closest('button, input, summary, a') !== null;

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  addEventListener('keydown', (event) => {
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
    if (!page.running) {
      if (event.key === ' ' && page.exitStatus !== null) {
        event.preventDefault();
        start();
      }
      return;
    }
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
  // pointer is coarse, and from the first touch on.
  function showTouchControls() {
    if (root.classList.contains('touch')) return;
    root.classList.add('touch');
    fit();
  }
  if (matchMedia('(pointer: coarse)').matches) root.classList.add('touch');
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
  // 5 the space bar, which also plays again once the game has ended. True
  // when the game took it.
  function pushControl(control) {
    if (!page.running) {
      if (control === 5 && page.exitStatus !== null) start();
      return false;
    }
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

  new ResizeObserver(fit).observe(picture);
  document.addEventListener('fullscreenchange', fit);

  async function start() {
    const settings = chosenSettings();
    page.settings = settings;
    keysHelp.textContent = keysHelp.textContent.replace(/^w a s d (or the arrows )?walk/,
                                                        settings.arrows ? 'w a s d or the arrows walk' : 'w a s d walk');
    status.textContent = addressProblems.join(' ');
    if (!Module._gltNewConsole((settings.hold ? 1 : 0) | (settings.arrows ? 2 : 0) | (settings.keys ? 4 : 0))) {
      status.textContent = 'There is not enough memory for the game.';
      return;
    }
    changesWord = Module._gltChangesWord();
    page.running = true;
    page.exitStatus = null;
    fit();
    requestDraw();
    // The name goes into the module's own buffer, with its length: a name
    // longer than the buffer is no program's and is not copied at all.
    const length = lengthBytesUTF8(firstProgram);
    if (length < Module._gltNameCapacity()) stringToUTF8(firstProgram, Module._gltNameBuffer(), Module._gltNameCapacity());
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
    const touch = root.classList.contains('touch');
    const end = ended === 127 ? `There is no program ${shortened(firstProgram)} in this page.`
        : `The game has ended. Press Space to play again${touch ? ' (the Space button)' : ''}.` +
          (settings.hold ? '' : ' Hold, in the settings, keeps the message a house ends with.');
    status.textContent = [...addressProblems, end].join(' ');
    fit();
    requestDraw();
  }

  Module.onConsoleWake = (word) => {
    if (word !== changesWord) return;
    if (!changedSince) changedSince = performance.now();
    requestDraw();
  };
  if (fromDisk) {
    status.textContent = 'This page needs a web server: open glimmerthief.html from the same folder instead, ' +
                         'the same game in one file.';
  } else {
    Module.onRuntimeInitialized = start;
  }

  // The worker that keeps the page's files for playing offline, registered
  // once the first picture is up: its downloads never delay it. A page
  // without a worker beside it still plays.
  function registerWorker() {
    if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    }
  }
})();

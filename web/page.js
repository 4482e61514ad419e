// The page around the game: it draws the console's screen on the canvas on the
// animation frame after the screen changed, types the real keyboard into the
// module, and starts the game afresh once the last program has ended.
(function () {
  'use strict';
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', {alpha: false});
  const controls = document.getElementById('controls');
  const status = document.getElementById('status');
  const address = new URLSearchParams(location.search);
  // The program the page starts: level 1, or the one the address names
  // (?start=GLT3), as a program started by hand.
  const firstProgram = address.get('start') || 'GLT1';
  // The player's comfort options, off unless the address asks for them
  // (?hold&arrows&keys=position), as the window's --hold, --arrows and
  // --keys=position.
  const keysBy = address.get('keys');
  const options = (address.has('hold') ? 1 : 0) | (address.has('arrows') ? 2 : 0) |
                  (keysBy === 'position' ? 4 : 0);
  if (options & 2) controls.textContent = controls.textContent.replace('w a s d walk', 'w a s d or the arrows walk');
  const addressProblem = keysBy === null || keysBy === 'position' || keysBy === 'layout' ? ''
      : `keys=${keysBy} in the address means nothing: keys=position or keys=layout.`;

  // Blinking text shows and hides its characters every this long, as in the window.
  const blinkHalfPeriod = 200;

  // What the page tells about itself, for its tests and measurements. Times
  // are milliseconds of performance.now(), counted from the navigation.
  const page = {
    running: false,
    exitStatus: null,      // of the last chain, once it has ended
    firstFrame: 0,         // when the first picture was drawn
    frames: 0,
    keyToCanvas: [],       // per key that changed the screen: key-down to its picture drawn
    drawnChanges: -1,      // the console's change count the canvas shows
    changes: () => changes(),
    idle: () => Module._gltIdle() === 1,
  };
  window.glimmerthief = page;

  let changesWord = 0;
  let drawRequested = false;
  let blinkTimer = 0;
  let keyWaiting = null;  // the last key-down not yet seen on the canvas

  function changes() { return HEAPU32[changesWord >> 2]; }

  // The canvas keeps the console's own resolution; it is shown 4:3, as large
  // as fits, with a whole number of screen pixels per column.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const chrome = controls.offsetHeight + status.offsetHeight + 16;
    const width = window.innerWidth * ratio;
    const height = Math.max(1, window.innerHeight - chrome) * ratio;
    const base = canvas.width;
    const factor = Math.floor(Math.min(width / base, height / (base * 3 / 4)));
    const shown = factor >= 1 ? base * factor : Math.min(width, height * 4 / 3);
    canvas.style.width = shown / ratio + 'px';
    canvas.style.height = shown * 3 / 4 / ratio + 'px';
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
    const title = UTF8ToString(Module._gltTitle());
    if (document.title !== title) document.title = title;
    const now = performance.now();
    page.frames++;
    page.drawnChanges = shownChanges;
    if (!page.firstFrame) page.firstFrame = now;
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

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  addEventListener('keydown', (event) => {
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
    Module._gltKeyDown(usageOf[event.code] || 0, modifiers, letter);
    Module._gltText(event.key.length === 1 ? event.key.charCodeAt(0) : 0);
  });
  addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);

  async function start() {
    status.textContent = addressProblem;
    if (!Module._gltNewConsole(options)) {
      status.textContent = 'There is not enough memory for the game.';
      return;
    }
    changesWord = Module._gltChangesWord();
    page.running = true;
    page.exitStatus = null;
    fit();
    requestDraw();
    let ended;
    try {
      ended = await Module.ccall('gltRun', 'number', ['string'], [firstProgram], {async: true});
    } catch (error) {
      ended = 1;
      console.error(error);
    }
    page.running = false;
    page.exitStatus = ended;
    status.textContent = [addressProblem, ended === 127 ? 'There is no program ' + firstProgram + ' in this page.'
                                                        : 'The game has ended. Press Space to play again.']
        .filter(Boolean).join(' ');
    fit();
    requestDraw();
  }

  Module.onConsoleWake = (word) => {
    if (word === changesWord) requestDraw();
  };
  Module.onRuntimeInitialized = start;
})();

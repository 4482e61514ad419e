// WebKit for the page's tests: WebKitGTK's MiniBrowser under a private Xvfb,
// driven through the WebDriver protocol by WebKitWebDriver, with a page
// object that offers what the tests use of puppeteer's (evaluate,
// waitForFunction, the keyboard, $eval, click, reload ...). The browser's
// console reaches no WebDriver client, so the pages are served through a
// proxy that puts a recorder of console lines before the page's own script.
import {spawn} from 'node:child_process';
import {existsSync, readFileSync} from 'node:fs';
import {createServer, request as httpRequest} from 'node:http';
import {createServer as createNetServer} from 'node:net';

export const miniBrowser = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
                            '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0/MiniBrowser'].find((path) => existsSync(path));

// Why WebKit cannot run here, or '' when it can.
export function webkitMissing() {
  if (!miniBrowser) return 'no MiniBrowser of WebKitGTK (Debian: libwebkit2gtk-4.1-0)';
  for (const program of ['WebKitWebDriver', 'Xvfb']) {
    if (!(process.env.PATH || '').split(':').some((folder) => existsSync(`${folder}/${program}`))) {
      return `no ${program} on PATH (Debian: ${program === 'Xvfb' ? 'xvfb' : 'webkit2gtk-driver'})`;
    }
  }
  return '';
}

const freePort = () => new Promise((done) => {
  const server = createNetServer().listen(0, '127.0.0.1', () => {
    const {port} = server.address();
    server.close(() => done(port));
  });
});
const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// WebDriver's key values for the names puppeteer's keyboard takes.
const specialKeys = {
  Escape: '\uE00C', Enter: '\uE007', Tab: '\uE004', Backspace: '\uE003', Shift: '\uE008', Control: '\uE009',
  Alt: '\uE00A', Meta: '\uE03D', ArrowUp: '\uE013', ArrowDown: '\uE015', ArrowLeft: '\uE012', ArrowRight: '\uE014',
  Home: '\uE011', End: '\uE010', PageUp: '\uE00E', PageDown: '\uE00F', Insert: '\uE016', Delete: '\uE017',
  Space: ' ', Minus: '-', Equal: '=', BracketLeft: '[', BracketRight: ']', Backslash: '\\',
};
function keyValue(name) {
  if (specialKeys[name]) return specialKeys[name];
  const f = /^F(\d+)$/.exec(name);
  if (f) return String.fromCharCode(0xE031 + Number(f[1]) - 1);
  const code = /^(?:Key|Digit)(.)$/.exec(name);
  if (code) return code[1].toLowerCase();
  if (name.length === 1) return name;
  throw new Error(`no WebDriver key for ${name}`);
}

// Records the console's lines and the page's errors, before anything else runs.
const recorder = '<script>(function () { var lines = window.__consoleLines = [];' +
  "['log', 'info', 'warn', 'error', 'debug'].forEach(function (name) { var original = console[name].bind(console);" +
  "console[name] = function () { lines.push(Array.prototype.map.call(arguments, String).join(' '));" +
  'return original.apply(null, arguments); }; });' +
  "addEventListener('error', function (event) { lines.push('page error: ' + event.message); }); })();</script>";

// A proxy in front of a server of the tests: every HTML page gets the
// recorder, unless `record` is false (for a worker, which keeps only the
// page's own bytes).
function recordingProxy(target, record) {
  const server = createServer((request, response) => {
    // Plain bodies only: the recorder goes into the page's text.
    const headers = {...request.headers};
    delete headers['accept-encoding'];
    const forward = httpRequest({host: '127.0.0.1', port: target, path: request.url, method: request.method,
                                 headers}, (answer) => {
      if (!record || !/text\/html/.test(answer.headers['content-type'] || '')) {
        response.writeHead(answer.statusCode, answer.headers);
        answer.pipe(response);
        return;
      }
      const chunks = [];
      answer.on('data', (chunk) => chunks.push(chunk));
      answer.on('end', () => {
        const page = Buffer.concat(chunks).toString('utf8').replace('<head>', '<head>' + recorder);
        const headers = {...answer.headers, 'content-length': Buffer.byteLength(page)};
        response.writeHead(answer.statusCode, headers).end(page);
      });
    });
    forward.on('error', () => response.writeHead(502).end());
    request.pipe(forward);
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

// The browser, as the tests see it: newPage() and close(); `proxyFor` gives
// the address through which a server of the tests is to be reached (with
// {record: false}, without the recorder).
export async function launchWebKit() {
  // Xvfb picks a free display itself and writes its number to descriptor 3.
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1200x24', '-nolisten', 'tcp'],
                     {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
  const display = await new Promise((done, failed) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) done(text.trim());
    });
    xvfb.once('exit', () => failed(new Error('Xvfb did not start')));
  });
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], {stdio: 'ignore', env: {...process.env, DISPLAY: `:${display}`}});
  const stop = () => {
    driver.kill();
    xvfb.kill();
  };
  async function call(method, path, body) {
    const answer = await fetch(`http://127.0.0.1:${port}${path}`, {
      method, headers: {'Content-Type': 'application/json'}, body: body === undefined ? undefined : JSON.stringify(body)});
    const reply = await answer.json();
    if (reply.value && reply.value.error) throw new Error(`WebDriver ${method} ${path}: ${reply.value.error} ${reply.value.message}`);
    return reply.value;
  }
  let session;
  for (let attempt = 0; !session; ++attempt) {
    try {
      session = (await call('POST', '/session', {capabilities: {alwaysMatch: {
        'webkitgtk:browserOptions': {binary: miniBrowser, args: ['--automation']}}}})).sessionId;
    } catch (error) {
      if (attempt === 50) {
        stop();
        throw error;
      }
      await pause(100);  // the display or the driver is still starting
    }
  }
  const command = (method, path, body) => call(method, `/session/${session}${path}`, body);
  const proxies = new Map();
  // Windows left blank for the next page: the session ends with its last window.
  const spare = [await command('GET', '/window')];
  let open = 0;
  let current = spare[0];

  async function newPage() {
    const handle = spare.pop() || (await command('POST', '/window/new', {type: 'window'})).handle;
    ++open;
    const focus = async () => {
      if (current === handle) return;
      await command('POST', '/window', {handle});
      current = handle;
    };
    const run = async (method, path, body) => {
      await focus();
      return command(method, path, body);
    };
    // The function's source, run in the page with its arguments; the
    // console's lines come back with every result.
    async function evaluate(fn, ...args) {
      const reply = await run('POST', '/execute/async', {
        script: 'var done = arguments[arguments.length - 1]; var args = Array.prototype.slice.call(arguments, 0, -1);' +
                `Promise.resolve().then(function () { return (${fn}).apply(null, args); }).then(` +
                'function (value) { done({value: value === undefined ? null : value, lines: window.__consoleLines || []}); },' +
                'function (error) { done({error: String(error && error.stack || error), lines: window.__consoleLines || []}); });',
        args});
      tab.messages = reply.lines;
      if (reply.error !== undefined) throw new Error('in the page: ' + reply.error);
      return reply.value;
    }
    const actions = (keys) => run('POST', '/actions', {actions: [{type: 'key', id: 'keyboard', actions: keys}]});
    const tab = {
      messages: [],
      on() {},
      async setViewport({width, height}) {
        await run('POST', '/window/rect', {width, height});
      },
      async goto(address) {
        await run('POST', '/url', {url: address});
        tab.messages = [];
      },
      async reload() {
        await run('POST', '/refresh', {});
        tab.messages = [];
      },
      url: () => run('GET', '/url'),
      evaluate,
      async waitForFunction(fn, options = {}, ...args) {
        const until = Date.now() + (options.timeout || 30000);
        for (;;) {
          const value = await evaluate(fn, ...args);
          if (value) return value;
          if (Date.now() > until) throw new Error(`waitForFunction timed out: ${fn}`);
          await pause(20);
        }
      },
      $eval: (selector, fn, ...args) => evaluate(`function (selector, source, rest) {
        var element = document.querySelector(selector);
        if (!element) throw new Error('no element ' + selector);
        return eval('(' + source + ')').apply(null, [element].concat(rest)); }`, selector, String(fn), args),
      $$eval: (selector, fn, ...args) => evaluate(`function (selector, source, rest) {
        return eval('(' + source + ')').apply(null, [Array.from(document.querySelectorAll(selector))].concat(rest)); }`,
        selector, String(fn), args),
      async click(selector) {
        const element = await run('POST', '/element', {using: 'css selector', value: selector});
        await run('POST', `/element/${Object.values(element)[0]}/click`, {});
      },
      async addScriptTag({path}) {
        await evaluate('function (source) { (0, eval)(source); }', readFileSync(path, 'utf8'));
      },
      keyboard: {
        press: (name) => actions([{type: 'keyDown', value: keyValue(name)}, {type: 'keyUp', value: keyValue(name)}]),
        down: (name) => actions([{type: 'keyDown', value: keyValue(name)}]),
        up: (name) => actions([{type: 'keyUp', value: keyValue(name)}]),
      },
      async close() {
        if (--open === 0) {
          await run('POST', '/url', {url: 'about:blank'});
          spare.push(handle);
        } else {
          // WebDriver opens no window from a closed one: on to another.
          const [other] = await run('DELETE', '/window');
          await command('POST', '/window', {handle: other});
          current = other;
        }
      },
    };
    return tab;
  }

  return {
    newPage,
    async proxyFor(server, {record = true} = {}) {
      const key = `${server.address().port} ${record}`;
      if (!proxies.has(key)) proxies.set(key, await recordingProxy(server.address().port, record));
      return proxies.get(key).address().port;
    },
    async close() {
      try {
        await call('DELETE', `/session/${session}`);
      } finally {
        for (const proxy of proxies.values()) proxy.close();
        stop();
      }
    },
  };
}

// The browsers for the page's tests and figures, driven by puppeteer-core
// (from web/package.json, which downloads no browser of its own): Chromium
// through the DevTools protocol, found on PATH or named in GLT_CHROMIUM, and
// Firefox through WebDriver BiDi, named in GLT_FIREFOX or on PATH.
import {accessSync, constants} from 'node:fs';
import {createRequire} from 'node:module';
import {delimiter, join} from 'node:path';
import {fileURLToPath} from 'node:url';

const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');

const root = fileURLToPath(new URL('../', import.meta.url));
// The build folders, as scripts/test.sh and scripts/web.sh leave them.
export const nativeBuild = process.env.GLT_NATIVE_BUILD || join(root, 'build');
export const webBuild = process.env.GLT_WEB_BUILD || join(root, 'build-web');
// The page's deploy folder in it, and the page of the tests' own programs.
export const siteFolder = join(webBuild, 'site');
export const testsFolder = join(webBuild, 'tests');

// The first of these programs on PATH, or null.
function onPath(names) {
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    for (const name of names) {
      try {
        accessSync(join(folder, name), constants.X_OK);
        return join(folder, name);
      } catch {
        // not here
      }
    }
  }
  return null;
}

// Chromium named by GLT_CHROMIUM, else the first of the usual names on PATH.
export function findChromium() {
  const found = process.env.GLT_CHROMIUM || onPath(['chromium', 'chromium-browser', 'google-chrome']);
  if (!found) throw new Error('no Chromium found: put chromium on PATH or name it in GLT_CHROMIUM');
  return found;
}

// Firefox named by GLT_FIREFOX, else Debian's firefox-esr or a firefox on
// PATH; null when there is none.
export function findFirefox() {
  return process.env.GLT_FIREFOX || onPath(['firefox-esr', 'firefox']);
}

// Firefox, driven through WebDriver BiDi by puppeteer-core.
export function launchFirefox() {
  const executablePath = findFirefox();
  if (!executablePath) throw new Error('no Firefox found: put firefox-esr on PATH or name it in GLT_FIREFOX');
  return puppeteer.launch({browser: 'firefox', executablePath, headless: true});
}

export async function launchBrowser() {
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-background-timer-throttling',
                '--disable-renderer-backgrounding'];
  // Chromium's sandbox refuses to run as root; nobody else needs it off.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: findChromium(), headless: true, args});
}


// Chromium for the page's tests and figures: found on PATH or named in
// GLT_CHROMIUM, driven through the DevTools protocol by puppeteer-core (from
// web/package.json, which downloads no browser of its own).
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

// Chromium named by GLT_CHROMIUM, else the first of the usual names on PATH.
export function findChromium() {
  if (process.env.GLT_CHROMIUM) return process.env.GLT_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      try {
        accessSync(join(folder, name), constants.X_OK);
        return join(folder, name);
      } catch {
        // not here
      }
    }
  }
  throw new Error('no Chromium found: put chromium on PATH or name it in GLT_CHROMIUM');
}

export async function launchBrowser() {
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-background-timer-throttling',
                '--disable-renderer-backgrounding'];
  // Chromium's sandbox refuses to run as root; nobody else needs it off.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: findChromium(), headless: true, args});
}


// A run-time error in the page: the report on standard output (the browser's
// console) and on the screen, the key prompt waiting, and the end that
// follows the key.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {sessionForFile, testPage, waitForMessage} from './harness.mjs';

const shared = sessionForFile();

const screenDigest = (tab) => tab.evaluate(() => {
  const screen = window.glimmerthief.frame;
  const data = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
  let digest = 0;
  for (let i = 0; i < data.length; i += 4) digest = (digest * 31 + data[i] + data[i + 1] * 7 + data[i + 2] * 3) | 0;
  return {digest, width: screen.width, lit: data.some((value, i) => i % 4 !== 3 && value !== 0)};
});

test('the report shows, the prompt waits for a key, and the program ends after it', async () => {
  const tab = await shared.session.open('?start=Fault', testPage);
  await tab.waitForFunction(() => window.glimmerthief.frame.width === 320);
  // The report line, written to standard output.
  await waitForMessage(tab, /^Illegal function call in module Fault {4}at address [0-9A-F]{4}:[0-9A-F]{4}\r?$/);

  const atPrompt = await screenDigest(tab);
  assert.ok(atPrompt.lit, 'the report is on the screen');
  assert.equal(await tab.evaluate(() => window.glimmerthief.running), true, 'the prompt waits');

  await tab.keyboard.press('KeyK');
  await tab.waitForFunction(() => window.glimmerthief.exitStatus !== null);
  assert.equal(await tab.evaluate(() => window.glimmerthief.exitStatus), 0);
  // Standard output holds the prompt's line once the key has ended it.
  await waitForMessage(tab, /^Hit any key to return to system\r?$/);
  await tab.waitForFunction(() => window.glimmerthief.drawnChanges === window.glimmerthief.changes());
  // Back to the text screen it started on, cleared.
  const ended = await screenDigest(tab);
  assert.equal(ended.width, 640);
  assert.equal(ended.lit, false);
});

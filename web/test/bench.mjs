// Designs converted per second on the page in headless Chromium: the
// worker's times for reading, converting, mecinfo's views and the zip, and
// from the file input to the last result shown with the zip ready. Prints
// one JSON line per round.
//   node bench.mjs SITE_DIR FOLDER ROUNDS
import { readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchBrowser } from './browser.mjs';

const [site, folder] = process.argv.slice(2, 4).map((p) => resolve(p));
const rounds = Number(process.argv[4] ?? 1);
const files = readdirSync(folder).map((f) => join(folder, f));
const browser = await launchBrowser();
const page = await browser.newPage();
await page.goto(pathToFileURL(join(site, 'index.html')).href);
for (let round = 0; round < rounds; round++) {
  await page.evaluate(() => { document.body.dataset.state = ''; });
  const input = await page.$('#files');
  const t0 = Date.now();
  await input.uploadFile(...files);
  await page.waitForFunction(() => document.body.dataset.state === 'done', { timeout: 300000, polling: 20 });
  const wallMs = Date.now() - t0;
  const t = await page.evaluate(() => ({ ...window.mecforgeTiming, pageMs: window.mecforgeTiming.shownAt - window.mecforgeStartedAt }));
  const { shownAt, ...figures } = t;
  console.log(JSON.stringify({ designs: files.length, ...figures, wallMs }));
}
await browser.close();

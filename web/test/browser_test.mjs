// The page's tests in headless Chromium, against the native build: every
// report, status and .mec of the bundled designs, the real designs of the
// corpus (when present), generated designs and hostile cases, byte for
// byte, and mecinfo's view of each; the zip against the folder that native runs leave; no request
// leaves the page; a huge file; the folder picker and a drop; the page
// served over HTTP; and the screenshot of the page at work.
//   node browser_test.mjs SITE_DIR MECFORGE MECINFO MAKE_DESIGNS EXAMPLES CORPUS SCREENSHOT
import { execFileSync, spawnSync } from 'node:child_process';
import {
  closeSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, openSync, readdirSync,
  readFileSync, rmSync, writeFileSync, writeSync,
} from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { unzipSync } from 'fflate';
import { byNameBytes, from1252, stemOf } from '../src/names.js';
import { launchBrowser } from './browser.mjs';

const [site, mecforge, mecinfo, makeDesigns, examples, corpus, screenshot] = process.argv.slice(2).map((p) => resolve(p));
const work = mkdtempSync(join(tmpdir(), 'mecforge-web-'));
let failures = 0;

function check(ok, what) {
  if (!ok) {
    failures++;
    console.error('FAIL: ' + what);
  }
}

function sameBytes(a, b) {
  return a.length === b.length && Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0;
}

// A design from the bundled example with another model code (bytes).
const WARDEN = readFileSync(join(examples, 'Warden.hmp'));
function withCode(code) {
  const at = 27; // the model code's two length bytes, after the name "Warden"
  const len = WARDEN.readUInt16LE(at);
  const head = Buffer.alloc(2);
  head.writeUInt16LE(code.length);
  return Buffer.concat([WARDEN.subarray(0, at), head, code, WARDEN.subarray(at + 2 + len)]);
}

// The hostile cases, each a file name and its bytes.
const HOSTILE = [
  ['<img src=x onerror=alert(1)>.hmp', withCode(Buffer.from('<img src=x onerror=alert(1)>'))],
  ['refused.hmp', withCode(Buffer.from('a/b'))],
  ['same-1.hmp', withCode(Buffer.from('SAME-1'))],
  ['same-2.hmp', withCode(Buffer.from('SAME-1'))],
  ['empty.hmp', Buffer.alloc(0)],
  ['not-a-design.hmp', Buffer.from('These are my notes, not a design.\n')],
  ['cent.hmp', withCode(Buffer.from([0x43, 0x54, 0x2d, 0xa2]))], // CT-, then 0xA2
  ['umlaut.hmp', withCode(Buffer.from('K\u00e4fer'))], // UTF-8 bytes above 0x7F
  ['readme.txt', Buffer.from('not a design at all')],
  ['.hmp', withCode(Buffer.from('DOT'))], // mecforge ""
];

// A folder of all the inputs: what the page is given, file by file.
function gatherInputs(dir, count) {
  mkdirSync(dir, { recursive: true });
  for (const f of readdirSync(examples)) if (f.endsWith('.hmp')) copyFileSync(join(examples, f), join(dir, f));
  if (existsSync(corpus)) for (const f of readdirSync(corpus)) if (f.endsWith('.hmp')) copyFileSync(join(corpus, f), join(dir, f));
  else console.log('no corpus at ' + corpus + ': its designs are skipped');
  execFileSync(makeDesigns, [dir, String(count)]);
  for (const [name, bytes] of HOSTILE) writeFileSync(join(dir, name), bytes);
  return readdirSync(dir).map((f) => join(dir, f));
}

// Native runs in a copy of the folder, in the page's order: each run's
// status, report and .mec, and the folder's .mec files at the end; and
// mecinfo's JSON view of each design, less the file's name.
function nativeRuns(files, dir) {
  mkdirSync(dir);
  const names = files.map((f) => f.split('/').pop()).filter((n) => stemOf(n) !== null).sort(byNameBytes);
  for (const f of files) if (stemOf(f.split('/').pop()) !== null) copyFileSync(f, join(dir, f.split('/').pop()));
  const runs = new Map();
  for (const name of names) {
    const shown = spawnSync(mecinfo, ['--json', name], { cwd: dir, maxBuffer: 1 << 28 });
    const info = shown.status === 0 ? JSON.parse(shown.stdout.toString()) : null;
    if (info) delete info.file;
    const r = spawnSync(mecforge, [stemOf(name)], { cwd: dir, maxBuffer: 1 << 28 });
    runs.set(name, { status: r.status, report: r.stdout, mecs: mecFiles(dir), info });
  }
  return { runs, final: mecFiles(dir) };
}

// The .mec files of a folder: name (as the page names it) -> bytes.
function mecFiles(dir) {
  const out = new Map();
  for (const raw of readdirSync(dir, { encoding: 'buffer' })) {
    if (!raw.toString('latin1').endsWith('.mec')) continue;
    out.set(from1252(raw), readFileSync(Buffer.concat([Buffer.from(dir + '/'), raw])));
  }
  return out;
}

async function convertOnPage(page, files, saveZip = false) {
  await page.evaluate(() => { document.body.dataset.state = ''; });
  const input = await page.$('#files');
  await input.uploadFile(...files);
  await page.waitForFunction(() => ['done', 'error'].includes(document.body.dataset.state), { timeout: 120000, polling: 100 });
  const saved = saveZip ? await download(page, '#zip', 'mec-files.zip') : null;
  return page.evaluate((zip) => ({
    zip: zip ?? (window.mecforgeZip ? [...window.mecforgeZip] : null),
    state: document.body.dataset.state,
    results: window.mecforgeResults.map((r) => ({
      ...r, report: [...r.report], code: [...r.code], mec: r.mec ? [...r.mec] : null,
    })),
  }), saved ? [...saved] : null);
}

function compare(label, page, native) {
  check(page.state === 'done', `${label}: the page finished`);
  check(page.results.length === native.runs.size, `${label}: ${page.results.length} results for ${native.runs.size} designs`);
  const seen = new Map();
  for (const r of page.results) {
    const n = native.runs.get(r.name);
    if (!n) {
      check(false, `${label}: ${r.name} has no native run`);
      continue;
    }
    check(r.status === n.status, `${label}: ${r.name}: status ${r.status}, native ${n.status}`);
    check(sameBytes(r.report, n.report), `${label}: ${r.name}: the report differs`);
    if (r.info) delete r.info.file;
    check(JSON.stringify(r.info) === JSON.stringify(n.info), `${label}: ${r.name}: mecinfo's view differs`);
    if (r.mec) {
      const want = n.mecs.get(r.downloadName);
      check(want && sameBytes(r.mec, want), `${label}: ${r.name}: ${r.downloadName} differs`);
      check(r.downloadName === from1252(r.code) + '.mec', `${label}: ${r.name}: download name`);
      seen.set(r.mecName, (seen.get(r.mecName) ?? 0) + 1);
    } else {
      check(r.status !== 0, `${label}: ${r.name}: no .mec after status 0`);
    }
  }
  const zip = unzipSync(Uint8Array.from(page.zip));
  const zipNames = Object.keys(zip).sort();
  const nativeNames = [...native.final.keys()].sort();
  check(JSON.stringify(zipNames) === JSON.stringify(nativeNames), `${label}: the zip holds ${zipNames.length} files, the folder ${nativeNames.length}`);
  for (const name of nativeNames) check(zip[name] && sameBytes(zip[name], native.final.get(name)), `${label}: ${name} in the zip differs`);
  return page.results;
}

// Follows a link or presses a button of the page, and returns the file that
// the browser saved, by name.
async function download(page, selector, name) {
  const file = join(downloads, name);
  rmSync(file, { force: true });
  await page.click(selector);
  for (let waited = 0; !existsSync(file) && waited < 10000; waited += 50) await new Promise((ok) => setTimeout(ok, 50));
  return existsSync(file) ? readFileSync(file) : null;
}

const browser = await launchBrowser();
const page = await browser.newPage();
const requests = [];
const dialogs = [];
page.on('request', (r) => requests.push(r.url()));
page.on('dialog', (d) => { dialogs.push(d.message()); d.dismiss(); });
page.on('pageerror', (e) => check(false, 'page error: ' + e.message));
const siteUrl = pathToFileURL(join(site, 'index.html')).href;
await page.goto(siteUrl);
const downloads = join(work, 'downloads');
mkdirSync(downloads);
const cdp = await page.createCDPSession();
await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });

// The pickers take the keyboard: the first Tab reaches the file input.
await page.keyboard.press('Tab');
check(await page.evaluate(() => document.activeElement.id === 'files'), 'Tab reaches the file picker');

// The whole library in one batch.
const inputs = gatherInputs(join(work, 'in'), 300);
const started = Date.now();
const onPage = await convertOnPage(page, inputs, true);
check(onPage.zip !== null, 'the zip button saves mec-files.zip');
console.log(`page: ${onPage.results.length} designs converted and zipped in ${Date.now() - started} ms`);
const results = compare('library', onPage, nativeRuns(inputs, join(work, 'native')));

// The hostile cases, one by one.
const byName = new Map(results.map((r) => [r.name, r]));
const markup = HOSTILE[0][0];
const shown = await page.$$eval('.design h3', (hs) => hs.map((h) => h.textContent));
check(shown.includes(markup), 'the markup-named design shows its name as text');
check((await page.$$('.results img')).length === 0 && dialogs.length === 0, 'no markup from a design runs');
check(byName.get('refused.hmp')?.status === 3, 'a refused model code ends with status 3');
check(Buffer.from(byName.get('refused.hmp')?.report ?? []).toString().endsWith('Cannot write a/b.mec\n'), 'and says Cannot write a/b.mec');
const marks = await page.$$eval('.design', (ds) => ds.map((d) => [d.querySelector('h3').textContent, d.querySelector('.replaced').textContent]));
const markOf = new Map(marks);
check(markOf.get('same-1.hmp')?.includes('replaced') && markOf.get('same-2.hmp')?.includes('Replaces'), 'two designs of one model code are both marked');
check(byName.get('cent.hmp')?.downloadName === 'CT-\u00a2.mec', 'a code ending in 0xA2 is named CT-\u00a2.mec');
const cent = byName.get('cent.hmp');
const saved = await download(page, `#design-${cent.index} a[download]`, 'CT-\u00a2.mec');
check(saved && sameBytes(saved, cent.mec), 'its link saves CT-\u00a2.mec with its bytes');
check(byName.get('umlaut.hmp')?.downloadName === 'K\u00c3\u00a4fer.mec', 'a UTF-8 code is named by its bytes in Windows-1252');
check(byName.get('empty.hmp')?.status === 0 && byName.get('not-a-design.hmp')?.status === 0, 'an empty file and a non-HMP file convert as natively');
check(byName.get('.hmp')?.status === 0, 'the design .hmp converts as mecforge ""');
const outrider = byName.get('Outrider.hmp');
check(outrider?.info?.notes?.length > 0, 'the design with notes has them');
check(await page.$eval(`#design-${outrider?.index}`, (d) => d.classList.contains('noted') && d.querySelectorAll('ul.notes li').length > 0), 'and the page highlights them');
check(!byName.has('readme.txt') && (await page.$eval('#skipped', (s) => s.textContent)).includes('readme.txt'), 'a file that is no .hmp is skipped and listed');

// A huge file dropped by mistake: 65535 records of 65535-byte names, cut at
// 256 MiB, read as far as its layout goes and no further, in a new batch.
const hugeDir = join(work, 'huge');
mkdirSync(hugeDir);
const huge = join(hugeDir, 'huge.hmp');
const fd = openSync(huge, 'w');
const head = Buffer.from(WARDEN.subarray(0, 159));
writeSync(fd, Buffer.concat([head, Buffer.from([0xff, 0xff])]));
const record = Buffer.concat([Buffer.from([1, 0, 57, 0, 1, 0, 0, 0, 0, 0, 0xff, 0xff]), Buffer.alloc(65535, 0x41)]);
for (let written = 0; written < 256 << 20; written += record.length) writeSync(fd, record);
closeSync(fd);
const hugeStart = Date.now();
const hugeOnPage = await convertOnPage(page, [huge]);
console.log(`page: a 256 MiB design in ${Date.now() - hugeStart} ms`);
compare('huge file', hugeOnPage, nativeRuns([huge], join(work, 'huge-native')));
rmSync(hugeDir, { recursive: true });

// A whole folder through the folder picker, and files dropped onto the page.
async function finished(page) {
  await page.waitForFunction(() => ['done', 'error'].includes(document.body.dataset.state), { timeout: 60000 });
  return page.evaluate(() => window.mecforgeResults.map((r) => `${r.name} ${r.status}`).join(', '));
}
const bundled = readdirSync(examples).filter((f) => f.endsWith('.hmp')).sort(byNameBytes).map((f) => `${f} 0`).join(', ');
await page.evaluate(() => { document.body.dataset.state = ''; });
await (await page.$('#folder')).uploadFile(examples);
check((await finished(page)) === bundled, 'the folder picker converts the designs of a folder');
await page.evaluate(() => { document.body.dataset.state = ''; });
const zone = await page.$('#drop');
await zone.scrollIntoView();
const box = await zone.boundingBox();
const dragged = { items: [], files: [join(examples, 'Warden.hmp'), join(work, 'in', 'readme.txt')], dragOperationsMask: 1 };
for (const type of ['dragEnter', 'dragOver', 'drop'])
  await cdp.send('Input.dispatchDragEvent', { type, x: box.x + 20, y: box.y + 20, data: dragged });
check((await finished(page)) === 'Warden.hmp 0', 'designs dropped onto the page convert');

// Served by a static server, the page works as it does from disk.
const TYPES = { '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.txt': 'text/plain' };
const server = createServer((req, res) => {
  const name = new URL(req.url, 'http://x').pathname.slice(1) || 'index.html';
  const file = join(site, name);
  if (name.includes('..') || !existsSync(file)) return res.writeHead(404).end();
  res.writeHead(200, { 'Content-Type': TYPES[name.slice(name.lastIndexOf('.'))] ?? 'application/octet-stream' });
  res.end(readFileSync(file));
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const served = await browser.newPage();
await served.goto(`http://127.0.0.1:${server.address().port}/`);
await (await served.$('#files')).uploadFile(join(examples, 'Warden.hmp'));
check((await finished(served)) === 'Warden.hmp 0', 'the page served over HTTP converts a design');
await served.close();
server.close();

// Nothing but the page's own files was asked for.
const foreign = requests.filter((u) => !u.startsWith(pathToFileURL(site).href + '/') && !u.startsWith('blob:'));
check(foreign.length === 0, 'requests beyond the page: ' + foreign.join(' '));
// And its policy refuses anything else, should a script ask.
const probes = await page.evaluate(async () => [
  await fetch('http://127.0.0.1:9/x').then(() => 'sent', () => 'refused'),
  await new Promise((ok) => {
    const img = new Image();
    img.onload = () => ok('loaded');
    img.onerror = () => ok('refused');
    img.src = 'http://127.0.0.1:9/y.png';
  }),
]);
check(probes.every((p) => p === 'refused'), 'the page\'s policy refuses a fetch and an image from elsewhere');

// The screenshot: the bundled design and a few of the hostile cases.
const shots = [join(examples, 'Warden.hmp'), join(examples, 'Outrider.hmp'), ...['same-1.hmp', 'same-2.hmp', 'refused.hmp'].map((n) => join(work, 'in', n))];
await page.setViewport({ width: 1000, height: 1400 });
await convertOnPage(page, shots);
await page.screenshot({ path: screenshot });

await browser.close();
rmSync(work, { recursive: true, force: true });
if (failures) {
  console.error(`${failures} check(s) failed`);
  process.exit(1);
}
console.log('browser tests passed; screenshot in ' + screenshot);

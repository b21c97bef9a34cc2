// The page's tests in headless Chromium, against the native build: every
// report, status and .mec of the bundled designs, the real designs of the
// corpus (when present), generated designs and hostile cases, byte for
// byte, and mecinfo's view of each; the zip against the folder that native runs leave; no request
// leaves the page; a huge file; designs whose reports are millions of lines;
// the folder picker and folders dropped from disk and over HTTP; the list's
// keyboard, the isolation of names and their wrapping on a phone; axe's
// WCAG 2.1 AA rules in each state; and the screenshot of the page at work.
//   node browser_test.mjs SITE_DIR MECFORGE MECINFO MAKE_DESIGNS EXAMPLES CORPUS SCREENSHOT
import { execFileSync, spawnSync } from 'node:child_process';
import {
  closeSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, openSync, readdirSync,
  readFileSync, rmSync, writeFileSync, writeSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { unzipSync } from 'fflate';
import { byNameBytes, stemOf } from '../src/names.js';
import { createRequire } from 'node:module';
import { launchBrowser, serveSite } from './browser.mjs';

const AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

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
  ['high.hmp', withCode(Buffer.from([0x80, 0x8a, 0x8c, 0x99, 0x9f, 0xa9, 0xe9, 0xff]))],
  ['readme.txt', Buffer.from('not a design at all')],
  ['.hmp', withCode(Buffer.from('DOT'))], // mecforge ""
  ['rtl.hmp', withCode(Buffer.from('\u202eK5-NDW'))], // shows as WDN-5K where the override applies
  ['x\u202epmh.png', Buffer.from('not a design either')],
  ['nothing.hmp', Buffer.concat([WARDEN.subarray(0, 159), Buffer.from([0, 0])])], // no weapons
  ['broken-mec.hmp', brokenMec()], // the head of a .mec: mecinfo refuses it
];

// The first 20 bytes of the bundled design's .mec, as the native build
// writes it.
function brokenMec() {
  const dir = mkdtempSync(join(tmpdir(), 'mecforge-mec-'));
  copyFileSync(join(examples, 'Warden.hmp'), join(dir, 'Warden.hmp'));
  execFileSync(mecforge, ['Warden'], { cwd: dir });
  const head = readFileSync(join(dir, 'WDN-5K.mec')).subarray(0, 20);
  rmSync(dir, { recursive: true });
  return head;
}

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
    const said = /^mecinfo: [^\n]*?: (.*)\n$/.exec(shown.stderr.toString());
    const r = spawnSync(mecforge, [stemOf(name)], { cwd: dir, maxBuffer: 1 << 28 });
    runs.set(name, { status: r.status, report: r.stdout, mecs: mecFiles(dir), info, error: info ? null : said?.[1] ?? null });
  }
  return { runs, final: mecFiles(dir) };
}

// The .mec files of a folder: name (its bytes, as a Latin-1 string) -> bytes.
// The page's names of them are checked by hand below.
const rawName = (bytes) => Buffer.from(bytes).toString('latin1');
function mecFiles(dir) {
  const out = new Map();
  for (const raw of readdirSync(dir, { encoding: 'buffer' })) {
    if (!rawName(raw).endsWith('.mec')) continue;
    out.set(rawName(raw), readFileSync(Buffer.concat([Buffer.from(dir + '/'), raw])));
  }
  return out;
}

async function convertOnPage(page, files, saveZip = false, views = true) {
  await page.evaluate(() => { document.body.dataset.state = ''; });
  const input = await page.$('#files');
  await input.uploadFile(...files);
  await page.waitForFunction(() => ['done', 'error'].includes(document.body.dataset.state), { timeout: 120000, polling: 100 });
  const focused = await page.evaluate(() => document.activeElement.id);
  const saved = saveZip ? await download(page, '#zip', 'mec-files.zip') : null;
  // mecinfo's views, which the worker makes again on asking.
  const infos = views ? await page.evaluate(() => Promise.all(window.mecforgeResults.map((r) => window.mecforgeInfo(r.index)))) : [];
  return page.evaluate((zip, focused, infos) => ({
    focused,
    zip: zip ?? (window.mecforgeZip ? [...window.mecforgeZip] : null),
    state: document.body.dataset.state,
    results: window.mecforgeResults.map((r, k) => ({
      ...r, report: [...r.report], code: [...r.code], mec: r.mec ? [...r.mec] : null, info: infos[k],
    })),
  }), saved ? [...saved] : null, focused, infos);
}

// Designs whose codes the Windows build refuses, as the page does: each
// ends with status 3 and "Cannot write", and writes nothing. By hand.
const WINDOWS_REFUSES = new Map([['<img src=x onerror=alert(1)>.hmp', '<img src=x onerror=alert(1)>']]);

function compare(label, page, native) {
  check(page.state === 'done', `${label}: the page finished`);
  check(page.results.length === native.runs.size, `${label}: ${page.results.length} results for ${native.runs.size} designs`);
  const named = new Map(); // the native file's name -> the page's
  for (const r of page.results) {
    const n = native.runs.get(r.name);
    if (!n) {
      check(false, `${label}: ${r.name} has no native run`);
      continue;
    }
    const refused = WINDOWS_REFUSES.get(r.name);
    const report = refused ? Buffer.concat([n.report, Buffer.from(`Cannot write ${refused}.mec\n`)]) : n.report;
    check(r.status === (refused ? 3 : n.status), `${label}: ${r.name}: status ${r.status}, native ${n.status}`);
    if (r.reportMore === null) check(sameBytes(r.report, report), `${label}: ${r.name}: the report differs`);
    else {
      // A long report's head: whole lines of the native report, and the
      // count of the rest.
      const rest = n.report.subarray(r.report.length);
      const restLines = rest.reduce((k, b) => k + (b === 10), 0) + (rest.length && rest[rest.length - 1] !== 10 ? 1 : 0);
      check(sameBytes(r.report, n.report.subarray(0, r.report.length)) && r.report[r.report.length - 1] === 10 &&
        r.reportMore.bytes === rest.length && r.reportMore.lines === restLines, `${label}: ${r.name}: the head of the report differs`);
    }
    const info = r.info === null ? null : JSON.parse(r.info);
    if (info) delete info.file;
    check(JSON.stringify(info) === JSON.stringify(n.info), `${label}: ${r.name}: mecinfo's view differs`);
    check(r.notes === (info ? info.notes.length + (info.notes_not_shown ?? 0) : 0), `${label}: ${r.name}: the note count`);
    check(r.viewError === n.error, `${label}: ${r.name}: mecinfo's failure: ${r.viewError}, native ${n.error}`);
    if (r.mec) {
      const want = n.mecs.get(rawName(r.code) + '.mec');
      check(want && sameBytes(r.mec, want), `${label}: ${r.name}: ${r.downloadName} differs`);
      named.set(rawName(r.code) + '.mec', r.downloadName);
    } else {
      check(r.status !== 0, `${label}: ${r.name}: no .mec after status 0`);
    }
  }
  const zip = unzipSync(Uint8Array.from(page.zip));
  const zipNames = Object.keys(zip).sort();
  const final = new Map([...native.final].filter(([raw]) => ![...WINDOWS_REFUSES.values()].some((code) => raw === rawName(Buffer.from(code + '.mec')))));
  const nativeNames = [...final.keys()].map((raw) => named.get(raw)).sort();
  check(JSON.stringify(zipNames) === JSON.stringify(nativeNames), `${label}: the zip holds ${zipNames.length} files, the folder ${nativeNames.length}`);
  for (const [raw, bytes] of final) check(zip[named.get(raw)] && sameBytes(zip[named.get(raw)], bytes), `${label}: ${raw} in the zip differs`);
  return page.results;
}

// Follows a link or presses a button of the page, and returns the file that
// the browser saved, by name.
// Clicks selector and waits until the browser says that the download it
// starts has completed (a file that only stands under its name may still be
// being written); the saved bytes, or null when none came within 30 s.
async function download(page, selector, name) {
  const file = join(downloads, name);
  rmSync(file, { force: true });
  const completed = new Promise((ok) => {
    const stop = (done) => { clearTimeout(timer); cdp.off('Browser.downloadProgress', seen); ok(done); };
    const seen = (e) => { if (e.state !== 'inProgress') stop(e.state === 'completed'); };
    const timer = setTimeout(() => stop(false), 30000);
    cdp.on('Browser.downloadProgress', seen);
  });
  await page.click(selector);
  return (await completed) && existsSync(file) ? readFileSync(file) : null;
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
await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });

// axe-core's WCAG 2.1 A and AA rules on the page as it stands, run through
// the debugging protocol (the page's policy refuses scripts of its own).
async function axe(page, state) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.evaluate(AXE);
  const found = await page.evaluate(async () => {
    const r = await window.axe.run(document, { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] } });
    return r.violations.map((v) => `${v.id} (${v.nodes.length}): ${v.nodes[0].target.join(' ')}`);
  });
  check(found.length === 0, `axe, ${state}: ${found.join('; ')}`);
}

// Two frames: what the page draws for a change is on screen after them.
const frames = (page) => page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));

// Opens the row of the Index-th result (all shown, in order) with a click,
// and returns the details' text.
async function openRow(page, index) {
  await page.evaluate((k) => {
    const list = document.getElementById('list');
    list.scrollTop = k * document.querySelector('.rows .row').getBoundingClientRect().height;
  }, index);
  await frames(page);
  await page.click(`.rows .row[data-k="${index}"] .c-name`);
  await page.waitForFunction(() => document.querySelector('#detail-view h4'));
  return page.$eval('#detail', (d) => d.textContent);
}

await axe(page, 'empty');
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
check(onPage.focused === 'summary', 'the focus is on the summary once done');
await axe(page, 'after a batch with failures and notes');

// The hostile cases, one by one.
const byName = new Map(results.map((r) => [r.name, r]));
const markup = HOSTILE[0][0];
await openRow(page, byName.get(markup).index);
check((await page.$eval('#detail-title', (h) => h.textContent)) === markup, 'the markup-named design shows its name as text');
check((await page.$$('#outcome img')).length === 0 && dialogs.length === 0, 'no markup from a design runs');
await axe(page, 'a row opened');
check(byName.get('refused.hmp')?.status === 3, 'a refused model code ends with status 3');
check(Buffer.from(byName.get('refused.hmp')?.report ?? []).toString().endsWith('Cannot write a/b.mec\n'), 'and says Cannot write a/b.mec');
const same1 = await openRow(page, byName.get('same-1.hmp').index);
const same2 = await openRow(page, byName.get('same-2.hmp').index);
check(same1.includes('was replaced by that of same-2.hmp') && same2.includes('replaces the SAME-1.mec of same-1.hmp'), 'two designs of one model code are both marked');
check(byName.get('cent.hmp')?.downloadName === 'CT-\u00a2.mec', 'a code ending in 0xA2 is named CT-\u00a2.mec');
const cent = byName.get('cent.hmp');
await openRow(page, cent.index);
check((await page.$eval('#detail a[download]', (a) => a.textContent)) === 'Download CT-\u00a2.mec from cent.hmp', 'its link names the design it comes from');
const saved = await download(page, '#detail a[download]', 'CT-\u00a2.mec');
check(saved && sameBytes(saved, cent.mec), 'its link saves CT-\u00a2.mec with its bytes');
check(byName.get('umlaut.hmp')?.downloadName === 'K\u00c3\u00a4fer.mec', 'a UTF-8 code is named by its bytes in Windows-1252');
check(byName.get('high.hmp')?.downloadName === '\u20ac\u0160\u0152\u2122\u0178\u00a9\u00e9\u00ff.mec', 'bytes 0x80 to 0xFF are named as Windows-1252 reads them');
check(byName.get('empty.hmp')?.status === 0 && byName.get('not-a-design.hmp')?.status === 0, 'an empty file and a non-HMP file convert as natively');
check(byName.get('.hmp')?.status === 0, 'the design .hmp converts as mecforge ""');
const outrider = byName.get('Outrider.hmp');
check(JSON.parse(outrider?.info ?? '{}').notes?.length > 0, 'the design with notes has them');
await openRow(page, outrider.index);
check(await page.$eval(`.rows .row[data-k="${outrider.index}"]`, (d) => d.classList.contains('noted')) &&
  (await page.$$('#detail ul.notes li')).length > 0, 'and the page highlights them');
check((await openRow(page, byName.get('nothing.hmp').index)).includes('No weapon lines.') && (await page.$$('#detail pre')).length === 0,
  'a design without weapons says so, with no empty report');
check((await openRow(page, byName.get('broken-mec.hmp').index)).includes('mecinfo shows no view of it: byte 20 should hold'),
  'mecinfo\'s failure shows on the design\'s card');
check(!byName.has('readme.txt') && (await page.$eval('#skipped', (s) => s.textContent)).includes('readme.txt'), 'a file that is no .hmp is skipped and listed');

// A right-to-left override from a design is shown as a mark and never
// applied: the code reads K5-NDW from left to right, and a file name
// with one leaves the sentence around it as it is.
const rtl = byName.get('rtl.hmp');
await openRow(page, rtl.index);
const rtlShown = await page.$eval(`.rows .row[data-k="${rtl.index}"] .c-code`, (cell) => {
  const text = cell.textContent;
  const node = [...cell.querySelectorAll('bdi')].flatMap((b) => [...b.childNodes]).find((n) => n.nodeType === 3 && n.data.includes('K5'));
  const at = (i) => { const r = document.createRange(); r.setStart(node, i); r.setEnd(node, i + 1); return r.getBoundingClientRect().x; };
  return { text, leftToRight: at(0) < at(5), isolated: getComputedStyle(cell.querySelector('bdi')).unicodeBidi };
});
check(rtlShown.text === 'U+202EK5-NDW' && rtlShown.leftToRight && rtlShown.isolated === 'isolate', `a right-to-left override in a code is shown, not applied: ${JSON.stringify(rtlShown)}`);
const skippedLine = await page.$$eval('#skipped li', (lis) => {
  const li = lis.find((l) => l.textContent.includes('pmh.png'));
  const node = [...li.childNodes].find((n) => n.nodeType === 3 && n.data.includes('skipped'));
  const at = (i) => { const r = document.createRange(); r.setStart(node, i); r.setEnd(node, i + 1); return r.getBoundingClientRect().x; };
  const s = node.data.indexOf('skipped');
  return { text: li.textContent, leftToRight: at(s) < at(s + 6) };
});
check(!skippedLine.text.includes('\u202e') && skippedLine.text.startsWith('xU+202Epmh.png: skipped') && skippedLine.leftToRight,
  `a right-to-left override in a file name leaves the sentence as it is: ${JSON.stringify(skippedLine)}`);

// The list is one tab stop: the arrow keys move within it, Enter opens.
await page.focus('#find');
await page.keyboard.press('Tab');
const inList = await page.evaluate(() => document.activeElement.closest('#list') !== null && document.activeElement.closest('[data-k]')?.dataset.k);
await page.keyboard.press('ArrowDown');
await page.keyboard.press('ArrowDown');
await page.keyboard.press('Enter');
await frames(page);
const opened = await page.evaluate(() => [document.activeElement.id, document.getElementById('detail-title').textContent]);
check(inList !== null && opened[0] === 'detail-title' && opened[1] === onPage.results[Number(inList) + 2]?.name,
  `Tab enters the list, the arrows move, Enter opens: ${inList} ${opened}`);
await page.keyboard.press('Escape');
await page.keyboard.press('Tab');
check(await page.evaluate(() => document.activeElement.closest('#list') === null), 'the next Tab leaves the list');

// The filters: failed designs only, then a name.
await page.select('#filter', 'failed');
await frames(page);
const failedShown = await page.$$eval('.rows .row', (rows) => rows.every((r) => r.classList.contains('failed')));
check(failedShown, 'the filter of failed designs shows only those');
await page.select('#filter', 'all');
await page.type('#find', 'cent');
await frames(page);
check(JSON.stringify(await page.$$eval('.rows .row .c-name', (c) => c.map((n) => n.textContent))) === '["cent.hmp"]', 'the text filter finds a design by name');
await page.$eval('#find', (f) => { f.value = ''; f.dispatchEvent(new Event('input')); });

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

// The names of Windows, and of MS-DOS when asked: the codes each refuses
// end with status 3, names that fold to one replace each other, and the
// zip's names hold no control characters. Expected outcomes by hand.
const namesDir = join(work, 'names');
mkdirSync(namesDir);
const NAMED = [
  ['n1.hmp', 'ab'], ['n2.hmp', 'a\nb'], ['n3.hmp', ''], ['n4.hmp', '\x01'], ['n5.hmp', 'abc'], ['n6.hmp', 'ABC'],
  ['n7.hmp', 'CON'], ['n8.hmp', 'longname1'], ['n9.hmp', 'LONGNAME2'], ['n10.hmp', 'COM\u00b9'],
];
for (const [name, code] of NAMED) writeFileSync(join(namesDir, name), withCode(Buffer.from(code, 'latin1')));
async function named(dos) {
  if (dos) {
    await page.evaluate(() => { document.body.dataset.state = ''; });
    await page.click('#dos-names');
    await page.waitForFunction(() => document.body.dataset.state === 'done', { timeout: 60000 });
  } else await convertOnPage(page, NAMED.map(([name]) => join(namesDir, name)), false, false);
  return page.evaluate(() => ({
    results: window.mecforgeResults.map((r) => [r.name, r.status, r.downloadName, r.replaces === null ? null : window.mecforgeResults[r.replaces].name]),
    bytes: [...window.mecforgeZip],
  }));
}
const onWindows = await named(false);
const WINDOWS = {
  'n1.hmp': [0, 'ab.mec', null], 'n2.hmp': [3, null, null], 'n3.hmp': [0, '.mec', null], 'n4.hmp': [3, null, null],
  'n5.hmp': [0, 'abc.mec', null], 'n6.hmp': [0, 'ABC.mec', 'n5.hmp'], 'n7.hmp': [3, null, null],
  'n8.hmp': [0, 'longname1.mec', null], 'n9.hmp': [0, 'LONGNAME2.mec', null], 'n10.hmp': [3, null, null],
};
const sameOutcomes = (seen, want) => JSON.stringify(seen.sort()) === JSON.stringify(Object.entries(want).map(([name, o]) => [name, ...o]).sort());
check(sameOutcomes(onWindows.results, WINDOWS), `Windows names: ${JSON.stringify(onWindows.results)}`);
const windowsZip = Object.keys(unzipSync(Uint8Array.from(onWindows.bytes))).sort();
check(JSON.stringify(windowsZip) === JSON.stringify(['.mec', 'ABC.mec', 'LONGNAME2.mec', 'ab.mec', 'longname1.mec']), `the zip by Windows names: ${windowsZip}`);
const onDos = await named(true);
const DOS = {
  'n1.hmp': [0, 'AB.MEC', null], 'n2.hmp': [3, null, null], 'n3.hmp': [3, null, null], 'n4.hmp': [3, null, null],
  'n5.hmp': [0, 'ABC.MEC', null], 'n6.hmp': [0, 'ABC.MEC', 'n5.hmp'], 'n7.hmp': [3, null, null],
  'n8.hmp': [0, 'LONGNAME.MEC', null], 'n9.hmp': [0, 'LONGNAME.MEC', 'n8.hmp'], 'n10.hmp': [0, 'COM\u00b9.MEC', null],
};
check(sameOutcomes(onDos.results, DOS), `MS-DOS names: ${JSON.stringify(onDos.results)}`);
const dosZip = Object.keys(unzipSync(Uint8Array.from(onDos.bytes))).sort();
check(JSON.stringify(dosZip) === JSON.stringify(['AB.MEC', 'ABC.MEC', 'COM\u00b9.MEC', 'LONGNAME.MEC']), `the zip by MS-DOS names: ${dosZip}`);
const dosReport = await page.evaluate(() => new TextDecoder().decode(window.mecforgeResults.find((r) => r.name === 'n7.hmp').report));
check(dosReport.endsWith('Cannot write CON.mec\n'), 'a code that MS-DOS refuses is reported as MECFORGE.COM reports it');
await page.click('#dos-names');
await page.waitForFunction(() => document.body.dataset.state === 'done' && !document.getElementById('dos-names').checked);
rmSync(namesDir, { recursive: true });

// Designs of 161 bytes that claim 65,535 weapon records, past the end of
// the file: each report is 65,535 lines, 5.7 MB. The page keeps the first
// 1,000 lines of each and counts the rest, the whole report is made again
// for its download, and the memory stays bounded.
const tinyDir = join(work, 'tiny');
mkdirSync(tinyDir);
const tinyDesign = Buffer.concat([WARDEN.subarray(0, 159), Buffer.from([0xff, 0xff])]);
const tinyFiles = [];
for (let k = 0; k < 300; k++) {
  tinyFiles.push(join(tinyDir, `t${String(k).padStart(3, '0')}.hmp`));
  writeFileSync(tinyFiles[k], tinyDesign);
}
const tinyNative = nativeRuns([tinyFiles[0]], join(work, 'tiny-native'));
const tinyWant = tinyNative.runs.get('t000.hmp');
const tinyStart = Date.now();
await page.evaluate(() => { document.body.dataset.state = ''; });
await (await page.$('#files')).uploadFile(...tinyFiles);
await page.waitForFunction(() => ['done', 'error'].includes(document.body.dataset.state), { timeout: 240000, polling: 200 });
const tinyMs = Date.now() - tinyStart;
const tiny = await page.evaluate(() => ({
  state: document.body.dataset.state,
  count: window.mecforgeResults.length,
  head: [...window.mecforgeResults[0].report],
  same: window.mecforgeResults.every((r) => r.report.length === window.mecforgeResults[0].report.length),
  more: window.mecforgeResults.map((r) => r.reportMore),
  status: window.mecforgeResults.map((r) => r.status),
  mec: [...window.mecforgeResults[299].mec],
}));
const heap = (await page.metrics()).JSHeapUsedSize;
console.log(`page: 300 designs of 65,535 weapon lines in ${tinyMs} ms, page heap ${(heap / 1e6).toFixed(0)} MB`);
check(tiny.state === 'done' && tiny.count === 300, '300 designs of 65,535 weapon lines finish');
const headWant = tinyWant.report.subarray(0, tinyWant.report.indexOf('Weapon #1000 '));
check(sameBytes(tiny.head, headWant) && tiny.same, 'each keeps the first 1,000 lines of its report');
check(tiny.more.every((m) => m && m.lines === 64535 && m.bytes === tinyWant.report.length - headWant.length), 'and counts the rest');
check(tiny.status.every((st) => st === tinyWant.status) && sameBytes(tiny.mec, tinyWant.mecs.get('WDN-5K.mec')), 'their statuses and .mec files are exact');
check(heap < 200e6, `the page's heap stays bounded: ${heap} bytes`);
const tinyShown = await openRow(page, 7);
check(tinyShown.includes('And 64,535 more lines (5,'), 'the details say how many lines are not shown');
const wholeReport = await download(page, '#detail button', 't007.report.txt');
check(wholeReport && sameBytes(wholeReport, tinyWant.report), 'the whole report downloads byte for byte');
rmSync(tinyDir, { recursive: true });

// Designs by the folder picker, and dropped: files, and a folder with
// folders in it, from disk and over HTTP, through each way that Chromium
// reads a drop. One name is in two folders: the page says which is used.
async function finished(page) {
  await page.waitForFunction(() => ['done', 'error', 'unread'].includes(document.body.dataset.state), { timeout: 60000 });
  return page.evaluate(() => window.mecforgeResults.map((r) => `${r.path ? r.path + '/' : ''}${r.name} ${r.status}`).join(', '));
}
const bundled = readdirSync(examples).filter((f) => f.endsWith('.hmp')).sort(byNameBytes).map((f) => `examples/${f} 0`).join(', ');
await page.evaluate(() => { document.body.dataset.state = ''; });
await (await page.$('#folder')).uploadFile(examples);
check((await finished(page)) === bundled, 'the folder picker converts the designs of a folder');

const tree = join(work, 'tree');
mkdirSync(join(tree, 'sub', 'deeper'), { recursive: true });
copyFileSync(join(examples, 'Warden.hmp'), join(tree, 'Warden.hmp'));
copyFileSync(join(examples, 'Outrider.hmp'), join(tree, 'sub', 'Outrider.hmp'));
writeFileSync(join(tree, 'sub', 'deeper', 'Deep.hmp'), withCode(Buffer.from('DEEP-1')));
writeFileSync(join(tree, 'sub', 'deeper', 'Warden.hmp'), withCode(Buffer.from('WDN-6K')));
writeFileSync(join(tree, 'sub', 'notes.txt'), 'not a design');

async function dropOn(page, files) {
  await page.evaluate(() => { document.body.dataset.state = ''; });
  const zone = await page.$('#drop');
  await zone.scrollIntoView();
  const box = await zone.boundingBox();
  const session = await page.createCDPSession();
  const data = { items: [], files, dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop'])
    await session.send('Input.dispatchDragEvent', { type, x: box.x + 20, y: box.y + 20, data });
  const converted = await finished(page);
  const said = await page.evaluate(() => [document.body.dataset.state, document.getElementById('progress-text').textContent, document.getElementById('skipped').textContent]);
  await session.detach();
  return { converted, state: said[0], text: said[1], skipped: said[2] };
}
// The browser's ways to read a drop, as a page sees them: both, the older
// alone, and neither (as some browsers give).
async function withWays(page, ways) {
  await page.evaluate((w) => {
    const proto = DataTransferItem.prototype;
    window.dropWays ??= { handle: proto.getAsFileSystemHandle, entry: proto.webkitGetAsEntry };
    proto.getAsFileSystemHandle = w.includes('handle') ? window.dropWays.handle : undefined;
    proto.webkitGetAsEntry = w.includes('entry') ? window.dropWays.entry : undefined;
  }, ways);
}
const treeWant = (converted) => {
  const listed = converted.split(', ').sort();
  const warden = listed.find((n) => n.endsWith('Warden.hmp 0'));
  return JSON.stringify(listed.filter((n) => n !== warden)) === JSON.stringify(['tree/sub/Outrider.hmp 0', 'tree/sub/deeper/Deep.hmp 0']) &&
    ['tree/Warden.hmp 0', 'tree/sub/deeper/Warden.hmp 0'].includes(warden);
};
async function dropTests(page, where) {
  await withWays(page, ['handle', 'entry']);
  const files = await dropOn(page, [join(examples, 'Warden.hmp'), join(work, 'in', 'readme.txt')]);
  check(files.converted === 'Warden.hmp 0' && files.skipped.includes('readme.txt'), `${where}: dropped files convert`);
  const both = await dropOn(page, [tree]);
  check(treeWant(both.converted), `${where}: a dropped folder converts its designs at every depth: ${both.converted}`);
  check(/Warden\.hmp: skipped, the later file of its name is converted \(tree\/(sub\/deeper\/)?Warden\.hmp\)/.test(both.skipped) &&
    both.skipped.includes('notes.txt: skipped'), `${where}: the skipped files say why: ${both.skipped}`);
  await withWays(page, ['entry']);
  const entries = await dropOn(page, [tree]);
  await withWays(page, []);
  const neither = await dropOn(page, [tree]);
  await withWays(page, ['handle', 'entry']);
  return { entries, neither };
}
const refused = (d) => d.state === 'unread' && d.text.includes('Choose a folder…') && !d.text.includes('Done');
await page.goto(siteUrl);
const fromDisk = await dropTests(page, 'from disk');
// From disk, Chromium refuses the entries API its folder readers.
check(treeWant(fromDisk.entries.converted) || refused(fromDisk.entries), `from disk, by the entries API: converted or said plainly: ${JSON.stringify(fromDisk.entries)}`);
check(refused(fromDisk.neither), `from disk, with no way to read a folder: said plainly: ${JSON.stringify(fromDisk.neither)}`);

// Served by a static server, the page works as it does from disk.
const server = await serveSite(site);
const served = await browser.newPage();
const missing = [];
served.on('response', (r) => r.status() >= 400 && missing.push(r.url()));
await served.goto(`http://127.0.0.1:${server.address().port}/`);
await (await served.$('#files')).uploadFile(join(examples, 'Warden.hmp'));
check((await finished(served)) === 'Warden.hmp 0', 'the page served over HTTP converts a design');
// The wording at one, and at none.
const wording = (p) => p.evaluate(() => ['progress-text', 'summary', 'zip'].map((id) => document.getElementById(id).textContent).join(' | '));
check((await wording(served)) === 'Done: 1 design. | 1 design converted, 0 designs with notes, 0 designs failed. | Download the .mec file (.zip)',
  `the words for one design: ${await wording(served)}`);
await served.evaluate(() => { document.body.dataset.state = ''; });
await (await served.$('#files')).uploadFile(join(work, 'in', 'readme.txt'));
await finished(served);
check((await wording(served)) === 'Done: none of the files is an .hmp design. |  | No .mec files to download', `the words for none: ${await wording(served)}`);
const overHttp = await dropTests(served, 'over HTTP');
check(treeWant(overHttp.entries.converted), `over HTTP, by the entries API: ${overHttp.entries.converted}`);
check(refused(overHttp.neither), `over HTTP, with no way to read a folder: said plainly: ${JSON.stringify(overHttp.neither)}`);
check(missing.length === 0, 'every file the page asks for is there (the icon too): ' + missing.join(' '));
await served.close();
server.close();

// 3,000 designs: the document stays small, and axe finds nothing.
const many = join(work, 'many');
mkdirSync(many);
execFileSync(makeDesigns, [many, '3000']);
const manyFiles = readdirSync(many).map((f) => join(many, f));
const manyPage = await convertOnPage(page, manyFiles, false, false);
check(manyPage.results.length === manyFiles.length, '3,000 designs convert');
// One instance ran them all: no run leaves a stream open.
const streams = await page.evaluate(() => window.mecforgeStreams);
check(streams.first > 0 && streams.last === streams.first, `the worker's open streams stay as many: ${JSON.stringify(streams)}`);
const elements = await page.evaluate(() => document.getElementsByTagName('*').length);
check(elements < 2000, `after 3,000 designs the document holds ${elements} elements`);
await openRow(page, 2500);
await axe(page, 'after 3,000 designs');
await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
await axe(page, 'after 3,000 designs, in the dark scheme');
await page.emulateMediaFeatures([]);
// A batch chosen while another converts replaces it, and finishes.
await page.evaluate(() => { document.body.dataset.state = ''; });
await (await page.$('#files')).uploadFile(...manyFiles);
await page.waitForFunction(() => window.mecforgeResults.length > 0, { polling: 10 });
await page.evaluate(() => { document.body.dataset.state = ''; });
await (await page.$('#files')).uploadFile(join(examples, 'Warden.hmp'));
await page.waitForFunction(() => ['done', 'error'].includes(document.body.dataset.state), { timeout: 60000 });
check((await page.evaluate(() => window.mecforgeResults.map((r) => r.name).join())) === 'Warden.hmp', 'a batch chosen while another converts replaces it');
rmSync(many, { recursive: true });

// On a phone, a 250-character name wraps and the page keeps its width.
const phone = await browser.newPage();
await phone.setViewport({ width: 390, height: 844 });
await phone.goto(siteUrl);
const longName = join(work, 'L'.repeat(246) + '.hmp');
writeFileSync(longName, withCode(Buffer.from('M'.repeat(120))));
await (await phone.$('#files')).uploadFile(longName, join(examples, 'Warden.hmp'));
await finished(phone);
await openRow(phone, 0);
const narrow = await phone.evaluate(() => {
  const title = document.getElementById('detail-title').getBoundingClientRect();
  const line = parseFloat(getComputedStyle(document.getElementById('detail-title')).lineHeight) || 20;
  const link = document.querySelector('#detail a[download]').getBoundingClientRect();
  return { width: document.documentElement.scrollWidth, wrapped: title.height > 2 * line, right: Math.max(title.right, link.right) };
});
check(narrow.width <= 390 && narrow.wrapped && narrow.right <= 390, `a 250-character name wraps at 390 pixels: ${JSON.stringify(narrow)}`);
await phone.close();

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
await openRow(page, 0);
await page.evaluate(() => document.activeElement.blur());
await page.screenshot({ path: screenshot, fullPage: true });

await browser.close();
rmSync(work, { recursive: true, force: true });
if (failures) {
  console.error(`${failures} check(s) failed`);
  process.exit(1);
}
console.log('browser tests passed; screenshot in ' + screenshot);

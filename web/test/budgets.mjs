// The page's figures against its budgets, in headless Chromium, each
// measured side by side in one run; prints one JSON line per figure:
// { figure, value, unit, budget, within }.
//   node budgets.mjs SITE_DIR MAKE_DESIGNS WORK_DIR
//
// 3,000 designs through the file input: the change event to "Done" against
// the worker's own time, the longest main-thread task from a trace, and
// clicks on rows while converting. 10,000 designs: the elements of the
// document, a Tab press, and the renderer's memory against the empty page.
// Lighthouse on the page served over HTTP.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import lighthouse from 'lighthouse';
import { launchBrowser, serveSite } from './browser.mjs';

const [site, makeDesigns, work] = process.argv.slice(2).map((p) => resolve(p));
const url = pathToFileURL(join(site, 'index.html')).href;

function say(figure, value, unit, budget, within) {
  console.log(JSON.stringify({ figure, value: Math.round(value * 100) / 100, unit, budget, within }));
}

// The main thread's tasks in a trace: the longest, less those that the
// test's own DevTools commands run (setting a file input's files takes
// the renderer half a second for 3,000 files, before the page's change
// event), and of those the longest, and the page's events within them.
const TRACED = ['devtools', 'devtools.timeline', 'disabled-by-default-devtools.timeline', 'toplevel'];
function mainTasks(buffer) {
  const events = JSON.parse(Buffer.from(buffer).toString()).traceEvents;
  // The page's main thread: of the renderers' main threads, the busiest.
  const busy = new Map();
  for (const e of events) if (e.ph === 'X' && e.name === 'RunTask') busy.set(`${e.pid}:${e.tid}`, (busy.get(`${e.pid}:${e.tid}`) ?? 0) + e.dur);
  const mains = events.filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain');
  const main = mains.sort((a, b) => (busy.get(`${b.pid}:${b.tid}`) ?? 0) - (busy.get(`${a.pid}:${a.tid}`) ?? 0))[0];
  const mine = events.filter((e) => e.ph === 'X' && e.tid === main.tid && e.pid === main.pid);
  const within = (task, name) => mine.filter((e) => e.name === name && e.ts >= task.ts && e.ts + e.dur <= task.ts + task.dur);
  let longest = 0;
  let driven = 0;
  let drivenPage = 0;
  for (const task of mine.filter((e) => e.name === 'RunTask')) {
    if (within(task, 'DevToolsSession::DispatchProtocolCommand').length) {
      driven = Math.max(driven, task.dur / 1000);
      for (const e of within(task, 'EventDispatch')) drivenPage = Math.max(drivenPage, e.dur / 1000);
    } else longest = Math.max(longest, task.dur / 1000);
  }
  return { longest, driven, drivenPage };
}

function designs(count) {
  const dir = join(work, `designs-${count}`);
  if (!existsSync(dir)) {
    mkdirSync(dir, { recursive: true });
    execFileSync(makeDesigns, [dir, String(count)]);
  }
  return readdirSync(dir).map((f) => join(dir, f));
}

async function batch(page, files) {
  await page.evaluate(() => { document.body.dataset.state = ''; });
  await (await page.$('#files')).uploadFile(...files);
  await page.waitForFunction(() => document.body.dataset.state === 'done', { timeout: 600000, polling: 50 });
}

// The browser's renderer processes: pid -> { rss in bytes, cpu in ticks }.
function renderers(browser) {
  const found = new Map();
  const walk = (pid) => {
    let children = [];
    try {
      children = execFileSync('pgrep', ['-P', pid]).toString().split('\n').filter(Boolean);
    } catch {}
    for (const child of children) {
      try {
        if (readFileSync(`/proc/${child}/cmdline`, 'latin1').includes('--type=renderer')) {
          const rss = Number(/VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${child}/status`, 'latin1'))[1]) * 1024;
          const stat = readFileSync(`/proc/${child}/stat`, 'latin1').split(') ')[1].split(' ');
          found.set(child, { rss, cpu: Number(stat[11]) + Number(stat[12]) });
        }
      } catch {}
      walk(child);
    }
  };
  walk(String(browser.process().pid));
  return found;
}

// Collects the garbage of the page and of its worker, as an idle page
// soon would, so that the memory is what the page holds.
async function collect(page) {
  for (const client of [await page.target().createCDPSession(), ...page.workers().map((w) => w.client)]) {
    await client.send('HeapProfiler.enable');
    await client.send('HeapProfiler.collectGarbage');
  }
  await new Promise((ok) => setTimeout(ok, 2000));
}

const three = designs(3000);
const ten = designs(10000);

// 3,000 designs, traced.
{
  const browser = await launchBrowser();
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  await page.goto(url);
  await batch(page, three.slice(0, 50)); // the worker's code compiled once, as a user's second batch finds it
  await page.tracing.start({ categories: TRACED });
  await batch(page, three);
  const trace = await page.tracing.stop();
  const t = await page.evaluate(() => ({ ...window.mecforgeTiming, pageMs: window.mecforgeTiming.shownAt - window.mecforgeStartedAt }));
  const workerMs = t.readMs + t.convertMs + t.inspectMs + t.zipMs;
  say('3,000 designs: change event to Done', t.pageMs, 'ms', null, null);
  say('3,000 designs: the worker\'s own time, from its start to its zip', workerMs, 'ms', null, null);
  say('3,000 designs: Done against the worker', t.pageMs / workerMs, 'times', 1.5, t.pageMs / workerMs <= 1.5);
  const tasks = mainTasks(trace);
  say('3,000 designs: longest main-thread task (trace)', tasks.longest, 'ms', 100, tasks.longest <= 100);
  say('3,000 designs: the file input\'s own task (the test\'s DevTools command setting its files)', tasks.driven, 'ms', null, null);
  say('3,000 designs: the page\'s part of that task (its change event)', tasks.drivenPage, 'ms', 100, tasks.drivenPage <= 100);

  // Clicks on rows while converting: from the input to the next frame, by
  // the browser's Event Timing, and as the test sees the details change.
  await page.evaluate(() => {
    window.clicks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) if (e.name === 'click' || e.name === 'pointerup') window.clicks.push(e.duration);
    }).observe({ type: 'event', durationThreshold: 16, buffered: false });
  });
  await page.evaluate(() => { document.body.dataset.state = ''; });
  await (await page.$('#files')).uploadFile(...three);
  const seen = [];
  await page.waitForFunction(() => document.querySelectorAll('.rows .row').length > 8, { polling: 10 });
  for (let k = 0; k < 8 && (await page.evaluate(() => document.body.dataset.state === 'busy')); k++) {
    const t0 = Date.now();
    await page.click(`.rows .row[data-k="${k}"] .c-name`);
    await page.waitForFunction((n) => document.getElementById('detail-title')?.textContent === window.mecforgeResults[n].name, { polling: 'raf' }, k);
    seen.push(Date.now() - t0);
  }
  await page.waitForFunction(() => document.body.dataset.state === 'done', { timeout: 600000 });
  const eventMs = await page.evaluate(() => Math.max(0, ...window.clicks));
  say(`clicks on a row while converting (${seen.length}): longest by Event Timing, input to the next frame (0: none over 16 ms)`, eventMs, 'ms', 100, seen.length > 0 && eventMs <= 100);
  say('clicks on a row while converting: longest as the test sees it, through DevTools', Math.max(...seen), 'ms', null, null);
  await browser.close();
}

// 10,000 designs: the document, a Tab press, the memory.
{
  const browser = await launchBrowser();
  const page = (await browser.pages())[0];
  await page.setViewport({ width: 1280, height: 900 });
  await page.goto(url);
  await collect(page);
  const empty = renderers(browser);
  await batch(page, ten);
  const busy = renderers(browser);
  await collect(page);
  const after = renderers(browser);
  // The page's renderer, which runs its worker too, is the one that worked.
  const [pid] = [...busy].sort((a, b) => (b[1].cpu - (empty.get(b[0])?.cpu ?? 0)) - (a[1].cpu - (empty.get(a[0])?.cpu ?? 0)))[0];
  const [before, held, peak] = [empty.get(pid).rss, after.get(pid).rss, busy.get(pid).rss];
  const elements = await page.evaluate(() => document.getElementsByTagName('*').length);
  say('10,000 designs: elements in the document', elements, 'elements', 2000, elements <= 2000);
  await page.focus('#files');
  await page.tracing.start({ categories: TRACED });
  for (let k = 0; k < 30; k++) {
    await page.keyboard.press('Tab');
    await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => ok())));
  }
  const keys = mainTasks(await page.tracing.stop());
  say('10,000 designs: a Tab press, the longest main-thread task of 30 (trace)', keys.longest, 'ms', 16, keys.longest < 16);
  say('empty page: its renderer\'s memory', before / 1e6, 'MB', null, null);
  say('10,000 designs: the renderer\'s memory when done', peak / 1e6, 'MB', null, null);
  say('10,000 designs: the renderer\'s memory once the garbage is collected', held / 1e6, 'MB', null, null);
  say('10,000 designs: renderer memory against the empty page', held / before, 'times', 1.5, held / before <= 1.5);
  await browser.close();
}

// Lighthouse on the page served over HTTP.
{
  const server = await serveSite(site);
  const browser = await launchBrowser();
  const port = Number(new URL(browser.wsEndpoint()).port);
  const run = await lighthouse(`http://127.0.0.1:${server.address().port}/`, {
    port, output: 'json', logLevel: 'error', onlyCategories: ['performance', 'accessibility', 'best-practices'],
  });
  for (const [id, category] of Object.entries(run.lhr.categories)) {
    const score = Math.round(category.score * 100);
    const failed = category.auditRefs.map((a) => run.lhr.audits[a.id]).filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode !== 'informative' && a.scoreDisplayMode !== 'manual');
    say(`Lighthouse ${id}` + (score < 100 ? ` (below 1: ${failed.map((a) => a.id).join(', ')})` : ''), score, 'points', 100, score === 100);
  }
  await browser.close();
  server.close();
}

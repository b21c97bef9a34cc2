// The page: takes designs from the pickers or a drop, hands them to the
// worker, and shows the results as a list of one compact row per design,
// of which only the rows in view are in the document, and the details of
// the design opened. Every text from a design is set as text, isolated,
// never as markup.
import workerSource from './worker.js'; // the worker's bundle, as text
import { takeDrop } from './drop.js';
import { arrange, isolated } from './names.js';

const $ = (id) => document.getElementById(id);
const MEANING = {
  0: 'converted',
  1: 'usage',
  2: 'design cannot be opened',
  3: 'the .mec cannot be written',
  4: 'converted, report not written in full',
};
const NUMBER = new Intl.NumberFormat('en');
const count = (n, one, many = one + 's') => `${NUMBER.format(n)} ${n === 1 ? one : many}`;
// Rows drawn beyond those in view, above and below.
const OVERSCAN = 8;
// Skipped files listed by name; the rest are counted.
const SKIPPED_SHOWN = 50;
// Designs handed to the worker in groups of this many, one group a task:
// handing over a File takes the page's thread a quarter of a millisecond.
const HANDED = 64;

// For scripts and the page's tests: the results of the latest batch, with
// the report, model code and .mec as bytes, and mecinfo's view as its JSON.
window.mecforgeResults = [];

const worker = new Worker(URL.createObjectURL(new Blob([workerSource], { type: 'text/javascript' })));
let batch = 0;
let total = 0;
let done = 0;
let finished = false;
let counts = null;
let zipUrl = null;
let urls = [];
let shown = []; // indexes of the results that pass the filters, in order
let stale = false; // shown needs making again
let active = { row: 0, col: 0 }; // the list's one tab stop: a row of shown, a column
let opened = -1; // the result in the details, -1 for none
let frame = 0;

function el(tag, props = {}, ...children) {
  const node = document.createElement(tag);
  for (const [k, v] of Object.entries(props)) {
    if (k === 'class') node.className = v;
    else node[k] = v;
  }
  for (const c of children) node.append(c);
  return node;
}

const results = () => window.mecforgeResults;
const failed = (r) => r.status !== 0;
const replaced = (r) => r.replaces !== null || r.replacedBy !== null;
const codeText = (r) => r.codeText;

// A link that saves Bytes as Name, made into a file when first followed;
// its name says which design the file comes from.
function download(text, name, from, bytes, type = 'application/octet-stream') {
  const link = el('a', { href: '#', download: name }, ...text, el('span', { class: 'vh' }, ' from ', isolated(from)));
  link.addEventListener('click', () => {
    if (link.getAttribute('href') !== '#') return;
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    urls.push(url);
    link.href = url;
  });
  return link;
}

// ---- The list ----

function outcomeText(r) {
  let text = failed(r) ? `Failed, status ${r.status}` : 'Converted';
  if (r.status === 4) text = 'Converted, status 4';
  if (r.replacedBy !== null) text += ', then replaced';
  else if (r.replaces !== null) text += ', replaces one';
  return text;
}

function rowOf(k) {
  const r = results()[shown[k]];
  const kind = failed(r) ? 'failed' : r.notes ? 'noted' : 'ok';
  const row = el('div', { class: 'row ' + kind });
  row.setAttribute('role', 'row');
  row.setAttribute('aria-rowindex', String(k + 2));
  row.dataset.k = String(k);
  row.style.transform = `translateY(${k * rowHeight}px)`;
  const name = el('div', { class: 'c-name' }, isolated(r.name));
  if (r.clash && r.path) name.append(el('span', { class: 'path' }, ' in ', isolated(r.path)));
  const file = el('div', { class: 'c-file' });
  if (r.mec) file.append(download([isolated(r.downloadName)], r.downloadName, r.name, r.mec));
  else file.append('no file');
  const code = el('div', { class: 'c-code' }, r.code.length ? isolated(codeText(r)) : el('span', { class: 'none' }, 'empty'));
  const cells = [name, el('div', { class: 'c-outcome' }, outcomeText(r)), code, el('div', { class: 'c-notes' }, r.notes ? count(r.notes, 'note') : 'none'), file];
  for (const c of cells) {
    c.setAttribute('role', 'gridcell');
    row.append(c);
  }
  return row;
}

// The element of a cell that takes the focus: its link, or the cell.
function focusable(cell) {
  return cell.querySelector('a') ?? cell;
}

let rowHeight = 0;
const drawn = new Map(); // row of shown -> element

function measure() {
  const probe = el('div', { class: 'row ok' }, el('div', { class: 'c-name' }, 'x'));
  $('rows').append(probe);
  rowHeight = probe.getBoundingClientRect().height || 48;
  probe.remove();
}

// Draws the rows in view (and the one with the tab stop), and no others.
function drawRows() {
  const list = $('list');
  const rows = $('rows');
  if (!rowHeight) measure();
  rows.style.height = `${shown.length * rowHeight}px`;
  list.setAttribute('aria-rowcount', String(shown.length + 1));
  const top = list.scrollTop - rows.offsetTop;
  const first = Math.max(0, Math.floor(top / rowHeight) - OVERSCAN);
  const last = Math.min(shown.length - 1, Math.ceil((top + list.clientHeight) / rowHeight) + OVERSCAN);
  const want = new Set();
  for (let k = first; k <= last; k++) want.add(k);
  if (active.row < shown.length) want.add(active.row);
  for (const [k, node] of drawn) {
    if (!want.has(k)) {
      node.remove();
      drawn.delete(k);
    }
  }
  for (const k of want) {
    if (drawn.has(k)) continue;
    const node = rowOf(k);
    drawn.set(k, node);
    rows.append(node);
  }
  for (const [k, node] of drawn) {
    [...node.children].forEach((cell, c) => {
      focusable(cell).tabIndex = k === active.row && c === active.col ? 0 : -1;
    });
  }
}

// Redraws the rows of these results: their outcome has changed.
function redraw(indexes) {
  for (const [k, node] of drawn) {
    if (!indexes.has(shown[k]) || node.contains(document.activeElement)) continue;
    node.remove();
    drawn.delete(k);
  }
}

function passes(r) {
  const filter = $('filter').value;
  if (filter === 'failed' && !failed(r)) return false;
  if (filter === 'noted' && !r.notes) return false;
  if (filter === 'replaced' && !replaced(r)) return false;
  const find = $('find').value.trim().toLowerCase();
  return !find || r.search.includes(find);
}

// The results that pass the filters. Rows already drawn stay while the
// list only grows, so that the focus stays where it is.
let refocus = false;
function makeShown() {
  const before = shown;
  shown = [];
  for (const r of results()) if (r && passes(r)) shown.push(r.index);
  stale = false;
  if (before.length <= shown.length && before.every((index, k) => shown[k] === index)) return;
  refocus = $('rows').contains(document.activeElement);
  for (const node of drawn.values()) node.remove();
  drawn.clear();
  active.row = Math.min(active.row, Math.max(shown.length - 1, 0));
}

function moveTo(row, col, focus = true) {
  if (!shown.length) return;
  active = { row: Math.max(0, Math.min(shown.length - 1, row)), col: Math.max(0, Math.min(4, col)) };
  const list = $('list');
  const rows = $('rows');
  const y = rows.offsetTop + active.row * rowHeight;
  if (y < list.scrollTop + rows.offsetTop) list.scrollTop = y - rows.offsetTop;
  else if (y + rowHeight > list.scrollTop + list.clientHeight) list.scrollTop = y + rowHeight - list.clientHeight;
  drawRows();
  if (focus) focusable(drawn.get(active.row).children[active.col]).focus();
}

$('list').addEventListener('scroll', () => schedule());
window.addEventListener('resize', () => {
  rowHeight = 0;
  for (const node of drawn.values()) node.remove();
  drawn.clear();
  schedule();
});

$('list').addEventListener('keydown', (e) => {
  const page = Math.max(1, Math.floor($('list').clientHeight / rowHeight) - 1);
  const moves = {
    ArrowDown: [active.row + 1, active.col],
    ArrowUp: [active.row - 1, active.col],
    PageDown: [active.row + page, active.col],
    PageUp: [active.row - page, active.col],
    ArrowRight: [active.row, active.col + 1],
    ArrowLeft: [active.row, active.col - 1],
    Home: e.ctrlKey ? [0, 0] : [active.row, 0],
    End: e.ctrlKey ? [shown.length - 1, 4] : [active.row, 4],
  };
  if (e.key in moves) {
    e.preventDefault();
    moveTo(...moves[e.key]);
  } else if ((e.key === 'Enter' || e.key === ' ') && !e.target.closest('a')) {
    e.preventDefault();
    open(shown[active.row], true);
  }
});

$('list').addEventListener('click', (e) => {
  const row = e.target.closest('.rows .row');
  if (!row) return;
  const k = Number(row.dataset.k);
  const cell = e.target.closest('[role=gridcell]');
  active = { row: k, col: cell ? [...row.children].indexOf(cell) : 0 };
  drawRows();
  if (!e.target.closest('a')) open(shown[k], false);
});

for (const id of ['filter', 'find']) {
  $(id).addEventListener('input', () => {
    active.row = 0;
    stale = true;
    schedule();
  });
}

// ---- The details of one design ----

// mecinfo's notes of a design, as lines of text: its message, and where.
function notesOf(info) {
  if (!info || !Array.isArray(info.notes)) return [];
  const lines = info.notes.map((n) => `${n.message} (${n.level}, at byte ${n.offset})`);
  if (info.notes_not_shown > 0) lines.push(`and ${count(info.notes_not_shown, 'more note')}, not shown`);
  return lines;
}

// One member of mecinfo's record, as a line of text: a location's value by
// its name, an item or weapon by its name, rows of items by location.
function shownValue(v) {
  if (Array.isArray(v)) return v.map(shownValue).join(Array.isArray(v[0]) ? ' | ' : ', ');
  if (v === null || typeof v !== 'object') return String(v);
  if ('LocName' in v && 'Value' in v) return `${v.LocName} ${v.Value}`;
  if ('TypeName' in v) return v.TypeName + ('LocName' in v ? ` (${v.LocName})` : '');
  return JSON.stringify(v);
}

// mecinfo's view of the record: a row per member.
function recordTable(record) {
  const table = el('table', { class: 'record' });
  table.append(el('caption', {}, 'The record as mecforge writes it'));
  for (const [key, value] of Object.entries(record)) {
    table.append(el('tr', {}, el('th', { scope: 'row' }, key), el('td', {}, isolated(shownValue(value)))));
  }
  return table;
}

// mecinfo's view of a result, its JSON line (null when it shows none), as
// the worker makes it again on asking: the page keeps none of them.
const asked = new Map(); // index -> the callbacks waiting for its view
function viewOf(index) {
  return new Promise((ok) => {
    if (!asked.has(index)) {
      asked.set(index, []);
      worker.postMessage({ type: 'info', batch, index });
    }
    asked.get(index).push(ok);
  });
}
// For scripts and the page's tests.
window.mecforgeInfo = viewOf;

// The notes and the record of a design, from mecinfo's view.
function viewParts(r, text) {
  let info = null;
  try {
    info = text === null ? null : JSON.parse(text);
  } catch {}
  const parts = [];
  const notes = notesOf(info);
  parts.push(el('h4', {}, notes.length ? `Notes (${NUMBER.format(r.notes)})` : 'Notes'));
  if (notes.length) parts.push(el('ul', { class: 'notes' }, ...notes.map((n) => el('li', {}, isolated(n)))));
  else if (info) parts.push(el('p', {}, 'None.'));
  else if (r.viewError) parts.push(el('p', { class: 'failure' }, 'mecinfo shows no view of it: ', isolated(r.viewError), '.'));
  else parts.push(el('p', {}, 'mecinfo shows no view of this file.'));
  if (info && info.record) {
    // The table is made when it is first opened: most are never looked at.
    const details = el('details', {}, el('summary', {}, 'Record as mecinfo shows it'));
    details.addEventListener('toggle', () => {
      if (details.open && details.childElementCount === 1) details.append(recordTable(info.record));
    });
    parts.push(details);
  }
  return parts;
}

function detailOf(r) {
  const all = results();
  const parts = [el('h3', { id: 'detail-title', tabIndex: -1 }, isolated(r.name))];
  if (r.path) parts.push(el('p', { class: 'path' }, 'In the folder ', isolated(r.path)));
  const facts = el('p', {}, `Status ${r.status}, ${MEANING[r.status] ?? 'unknown'}. Model code `);
  facts.append(r.code.length ? el('code', {}, isolated(codeText(r))) : 'empty', '.');
  parts.push(facts);
  if (r.mec) parts.push(el('p', {}, download(['Download ', isolated(r.downloadName)], r.downloadName, r.name, r.mec), ` (${count(r.mec.length, 'byte')})`));
  if (r.replaces !== null)
    parts.push(el('p', { class: 'replaced' }, `It replaces the ${r.downloadName} of `, isolated(all[r.replaces].name), ', an earlier design.'));
  if (r.replacedBy !== null)
    parts.push(el('p', { class: 'replaced' }, `Its ${r.downloadName} was replaced by that of `, isolated(all[r.replacedBy].name), ', a later design.'));
  parts.push(el('h4', {}, 'Report'));
  if (r.report.length) parts.push(el('pre', { class: 'report' }, isolated(r.reportText, true)));
  else parts.push(el('p', {}, r.reportMore ? 'Its first line is too long to show here.' : 'No weapon lines.'));
  if (r.reportMore) {
    const whole = el('button', { type: 'button' }, 'Download the whole report');
    whole.addEventListener('click', () => worker.postMessage({ type: 'report', batch, index: r.index }));
    parts.push(el('p', {}, `And ${count(r.reportMore.lines, 'more line')} (${count(r.reportMore.bytes, 'byte')}) not shown. `, whole));
  }
  const view = el('div', { id: 'detail-view' }, el('p', {}, r.notes ? `${count(r.notes, 'note')}; reading them…` : 'No notes.'));
  parts.push(view);
  viewOf(r.index).then((text) => {
    if (opened === r.index && view.isConnected) view.replaceChildren(...viewParts(r, text));
  });
  const back = el('button', { type: 'button' }, 'Back to the list');
  back.addEventListener('click', backToList);
  parts.push(el('p', {}, back));
  return parts;
}

function open(index, focus) {
  opened = index;
  const detail = $('detail');
  detail.replaceChildren(...detailOf(results()[index]));
  detail.hidden = false;
  if (focus) $('detail-title').focus();
  else detail.scrollIntoView({ block: 'nearest' });
}

function backToList() {
  moveTo(active.row, active.col);
}

$('detail').addEventListener('keydown', (e) => {
  if (e.key === 'Escape') backToList();
});

// ---- The batch ----

function summaryText() {
  const parts = [count(counts.converted, 'design') + ' converted', count(counts.noted, 'design') + ' with notes', count(counts.failed, 'design') + ' failed'];
  if (counts.replaced) parts.push(`${count(counts.replaced, '.mec file')} replaced by a later design`);
  return parts.join(', ') + '.';
}

function schedule() {
  if (!frame) frame = requestAnimationFrame(draw);
}

// Everything that the results changed, once a frame.
function draw() {
  frame = 0;
  if (!counts) return;
  if (stale) makeShown();
  const list = $('list');
  list.hidden = results().length === 0;
  $('filters').hidden = list.hidden;
  $('list-keys').hidden = list.hidden;
  if (!list.hidden) drawRows();
  if (refocus && drawn.has(active.row)) focusable(drawn.get(active.row).children[active.col]).focus();
  refocus = false;
  $('progress').value = done;
  if (finished && !total) $('progress-text').textContent = 'Done: none of the files is an .hmp design.';
  else if (finished) $('progress-text').textContent = `Done: ${count(total, 'design')}.`;
  else $('progress-text').textContent = `Converted ${NUMBER.format(done)} of ${count(total, 'design')}.`;
  $('summary').textContent = results().length ? summaryText() : '';
  $('shown-count').textContent = shown.length === results().length ? '' : `${NUMBER.format(shown.length)} of ${NUMBER.format(results().length)} shown`;
}

function start(files, unread = []) {
  if (!files.length) return;
  const { designs, skipped } = arrange(files);
  begin(designs.length);
  $('skipped').replaceChildren();
  skippedCount = 0;
  for (const name of unread)
    skip({ name, why: 'a folder that this browser does not let the page read; choose it with “Choose a folder…”' });
  for (const s of skipped) skip(s);
  worker.postMessage({ type: 'batch', batch, total, dos: $('dos-names').checked });
  const mine = batch;
  const hand = (from) => {
    if (mine !== batch) return; // a newer batch has begun
    worker.postMessage({ type: 'designs', batch: mine, designs: designs.slice(from, from + HANDED) });
    if (from + HANDED < designs.length) setTimeout(hand, 0, from + HANDED);
  };
  hand(0);
}

// The designs of the latest batch again, named by the other rules: the
// worker still has them.
function again() {
  const from = batch;
  begin(total);
  worker.postMessage({ type: 'again', batch, from, dos: $('dos-names').checked });
}

// A new batch of Designs designs: the results of the last one go.
function begin(designs) {
  batch++;
  for (const url of urls) URL.revokeObjectURL(url);
  urls = [];
  if (zipUrl) URL.revokeObjectURL(zipUrl);
  zipUrl = null;
  window.mecforgeStartedAt = performance.now();
  window.mecforgeResults = [];
  window.mecforgeZip = null;
  counts = { converted: 0, noted: 0, failed: 0, replaced: 0 };
  total = designs;
  done = 0;
  finished = false;
  shown = [];
  stale = true;
  active = { row: 0, col: 0 };
  opened = -1;
  asked.clear();
  document.body.dataset.state = 'busy';
  $('dos-names').disabled = true; // until the batch is done: it names the batch's files
  $('detail').hidden = true;
  $('detail').replaceChildren();
  $('zip').disabled = true;
  $('zip').textContent = 'Download all .mec files (.zip)';
  $('progress').value = 0;
  $('progress').max = Math.max(total, 1);
  $('announce').textContent = `Converting ${count(total, 'design')}.`;
  schedule();
}

let skippedCount = 0;
function skip(s) {
  const list = $('skipped');
  skippedCount++;
  if (skippedCount <= SKIPPED_SHOWN) {
    const item = el('li', {}, isolated(s.name), `: skipped, ${s.why}`);
    if (s.other) item.append(' (', isolated(s.other), ')');
    item.append('.');
    list.append(item);
  } else {
    let more = list.querySelector('.more');
    if (!more) list.append((more = el('li', { class: 'more' })));
    more.textContent = `and ${count(skippedCount - SKIPPED_SHOWN, 'more file')} skipped.`;
  }
}

function saveFile(url, name) {
  const link = el('a', { href: url, download: name });
  document.body.append(link);
  link.click();
  link.remove();
}

worker.onmessage = (e) => {
  const m = e.data;
  if (m.batch !== batch) return; // a batch that a newer one has replaced
  if (m.type === 'results') {
    const all = results();
    const changed = new Set();
    for (const r of m.results) {
      r.replacedBy = null;
      r.search = `${r.name}\n${r.path}\n${codeText(r)}`.toLowerCase();
      all[r.index] = r;
      if (r.status === 0 || r.status === 4) counts.converted++;
      if (failed(r)) counts.failed++;
      if (r.notes) counts.noted++;
      if (r.replaces !== null) {
        all[r.replaces].replacedBy = r.index;
        counts.replaced++;
        changed.add(r.replaces);
      }
    }
    done = m.done;
    redraw(changed);
    stale = true;
    schedule();
  } else if (m.type === 'done') {
    window.mecforgeZip = m.zip;
    zipUrl = URL.createObjectURL(new Blob([m.zip], { type: 'application/zip' }));
    $('zip').disabled = m.count === 0;
    $('zip').textContent = m.count === 0 ? 'No .mec files to download' : `Download ${m.count === 1 ? 'the' : 'all ' + NUMBER.format(m.count)} .mec file${m.count === 1 ? '' : 's'} (.zip)`;
    done = total;
    finished = true;
    stale = true;
    draw();
    $('announce').textContent = `${$('progress-text').textContent} ${total ? summaryText() : ''}`;
    if (!$('outcome').contains(document.activeElement)) $('summary').focus();
    window.mecforgeTiming = { ...m.timing, shownAt: performance.now() };
    window.mecforgeStreams = m.streams;
    $('dos-names').disabled = false;
    document.body.dataset.state = 'done';
  } else if (m.type === 'info') {
    for (const ok of asked.get(m.index) ?? []) ok(m.info);
    asked.delete(m.index);
  } else if (m.type === 'report') {
    const r = results()[m.index];
    const url = URL.createObjectURL(m.report);
    urls.push(url);
    saveFile(url, `${r.stem}.report.txt`);
  } else if (m.type === 'error') {
    $('progress-text').textContent = 'The conversion stopped: ' + m.message;
    $('announce').textContent = $('progress-text').textContent;
    $('dos-names').disabled = false;
    document.body.dataset.state = 'error';
  }
};

// The zip's names follow the option: the batch is converted again.
$('dos-names').addEventListener('change', () => {
  if (finished) again();
});

$('zip').addEventListener('click', () => {
  if (zipUrl) saveFile(zipUrl, 'mec-files.zip');
});

// The folder picker gives each file its path below the folder chosen.
const fromInput = (input) =>
  [...input.files].map((file) => {
    const path = file.webkitRelativePath || '';
    return { name: file.name, path: path.slice(0, Math.max(0, path.lastIndexOf('/'))), file };
  });
for (const id of ['files', 'folder']) {
  $(id).addEventListener('change', (e) => {
    start(fromInput(e.target));
    e.target.value = '';
  });
}

const drop = $('drop');
drop.addEventListener('dragover', (e) => {
  e.preventDefault();
  drop.classList.add('over');
});
drop.addEventListener('dragleave', () => drop.classList.remove('over'));
drop.addEventListener('drop', async (e) => {
  e.preventDefault();
  drop.classList.remove('over');
  const { files, unread } = await takeDrop(e.dataTransfer);
  if (files.length) start(files, unread);
  else if (unread.length) {
    const text = `This browser does not let the page read a dropped folder. Choose the folder with “Choose a folder…” instead.`;
    $('progress-text').textContent = text;
    $('announce').textContent = text;
    document.body.dataset.state = 'unread';
  }
});

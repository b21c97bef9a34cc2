// The page: takes designs from the pickers or a drop, hands them to the
// worker, and shows each result as it comes. Every text from a design is set
// as text, never as markup.
import workerSource from './worker.js'; // the worker's bundle, as text
import { display } from './names.js';

const $ = (id) => document.getElementById(id);
const MEANING = {
  0: 'converted',
  1: 'usage',
  2: 'design cannot be opened',
  3: 'the .mec cannot be written',
  4: 'converted, report not written in full',
};

// For scripts and the page's tests: the results of the latest batch, with
// the report, model code and .mec as bytes.
window.mecforgeResults = [];

const worker = new Worker(URL.createObjectURL(new Blob([workerSource], { type: 'text/javascript' })));
let batch = 0;
let counts = { converted: 0, noted: 0, failed: 0 };
let zipUrl = null;
let urls = [];
let spokenAt = 0;

function el(tag, props = {}, ...children) {
  const node = document.createElement(tag);
  for (const [k, v] of Object.entries(props)) {
    if (k === 'class') node.className = v;
    else node[k] = v;
  }
  for (const c of children) node.append(c);
  return node;
}

// mecinfo's notes of a design, as lines of text: its message, and where.
function notesOf(info) {
  if (!info || !Array.isArray(info.notes)) return [];
  const lines = info.notes.map((n) => `${n.message} (${n.level}, at byte ${n.offset})`);
  if (info.notes_not_shown > 0) lines.push(`and ${info.notes_not_shown} more notes, not shown`);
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
    table.append(el('tr', {}, el('th', { scope: 'row' }, key), el('td', {}, shownValue(value))));
  }
  return table;
}

function resultItem(r) {
  const notes = notesOf(r.info);
  const failed = r.status !== 0;
  const item = el('li', { class: 'design ' + (failed ? 'failed' : notes.length ? 'noted' : 'ok'), id: 'design-' + r.index });
  item.append(el('h3', {}, r.name));
  const facts = el('p', { class: 'facts' }, `Status ${r.status} (${MEANING[r.status] ?? 'unknown'}), model code `);
  facts.append(el('code', {}, display(r.code)));
  item.append(facts);
  item.append(el('pre', { class: 'report', tabIndex: 0, ariaLabel: 'Report of ' + r.name }, display(r.report)));
  if (r.mec) {
    // The file behind the link is made when it is first followed.
    const link = el('a', { href: '#', download: r.downloadName }, 'Download ' + r.downloadName);
    link.addEventListener('click', () => {
      if (link.getAttribute('href') !== '#') return;
      const url = URL.createObjectURL(new Blob([r.mec], { type: 'application/octet-stream' }));
      urls.push(url);
      link.href = url;
    });
    item.append(el('p', {}, link, ` (${r.mec.length} bytes)`));
  }
  const mark = el('p', { class: 'replaced', hidden: true });
  item.append(mark);
  if (notes.length) {
    item.append(el('p', { class: 'notes' }, `${notes.length} note${notes.length > 1 ? 's' : ''}:`));
    item.append(el('ul', { class: 'notes' }, ...notes.map((n) => el('li', {}, n))));
  }
  if (r.info && r.info.record) {
    // The table is made when it is first opened: most are never looked at.
    const details = el('details', {}, el('summary', {}, 'Record as mecinfo shows it'));
    details.addEventListener('toggle', () => {
      if (details.open && details.childElementCount === 1) details.append(recordTable(r.info.record));
    });
    item.append(details);
  }
  return item;
}

// Marks a pair of designs of one .mec file: the later replaced the earlier.
function markReplaced(r) {
  const earlier = window.mecforgeResults[r.replaces];
  const said = (node, text) => {
    const mark = node.querySelector('.replaced');
    mark.hidden = false;
    mark.textContent = mark.textContent ? mark.textContent + ' ' + text : text;
  };
  said($('design-' + r.index), `Replaces the ${r.downloadName} of ${earlier.name}.`);
  said($('design-' + earlier.index), `Its ${r.downloadName} was replaced by that of ${r.name}.`);
}

function showSummary() {
  $('summary').textContent = `${counts.converted} converted, ${counts.noted} with notes, ${counts.failed} failed.`;
}

function start(files) {
  if (!files.length) return;
  batch++;
  for (const url of urls) URL.revokeObjectURL(url);
  urls = [];
  if (zipUrl) URL.revokeObjectURL(zipUrl);
  zipUrl = null;
  window.mecforgeResults = [];
  window.mecforgeZip = null;
  counts = { converted: 0, noted: 0, failed: 0 };
  document.body.dataset.state = 'busy';
  $('results').replaceChildren();
  $('skipped').replaceChildren();
  $('zip').disabled = true;
  $('summary').textContent = '';
  $('progress').value = 0;
  $('progress-text').textContent = `Converting ${files.length} file${files.length > 1 ? 's' : ''}…`;
  window.mecforgeStartedAt = performance.now();
  worker.postMessage({ batch, files });
}

worker.onmessage = (e) => {
  const m = e.data;
  if (m.batch !== batch) return; // a batch that a newer one has replaced
  if (m.type === 'start') {
    $('progress').max = Math.max(m.total, 1);
    for (const s of m.skipped) $('skipped').append(el('li', {}, `${s.name}: skipped, ${s.why}.`));
  } else if (m.type === 'results') {
    const items = document.createDocumentFragment();
    for (const r of m.results) {
      try {
        r.info = r.info === null ? null : JSON.parse(r.info);
      } catch {
        r.info = null;
      }
      window.mecforgeResults[r.index] = r;
      if (r.status === 0 || r.status === 4) counts.converted++;
      if (r.status !== 0) counts.failed++;
      if (notesOf(r.info).length) counts.noted++;
      items.append(resultItem(r));
    }
    $('results').append(items);
    for (const r of m.results) if (r.replaces !== null) markReplaced(r);
    $('progress').value = m.done;
    // The live region speaks once a second at the most.
    if (performance.now() - spokenAt >= 1000) {
      spokenAt = performance.now();
      $('progress-text').textContent = `Converted ${m.done} of ${$('progress').max}.`;
    }
    showSummary();
  } else if (m.type === 'done') {
    window.mecforgeZip = m.zip;
    window.mecforgeTiming = { ...m.timing, shownAt: performance.now() };
    zipUrl = URL.createObjectURL(new Blob([m.zip], { type: 'application/zip' }));
    $('zip').disabled = m.count === 0;
    $('zip').textContent = `Download all ${m.count} .mec file${m.count === 1 ? '' : 's'} (.zip)`;
    $('progress').value = $('progress').max;
    $('progress-text').textContent = `Done: ${window.mecforgeResults.length} design${window.mecforgeResults.length === 1 ? '' : 's'}.`;
    showSummary();
    document.body.dataset.state = 'done';
  } else if (m.type === 'error') {
    $('progress-text').textContent = 'The conversion stopped: ' + m.message;
    document.body.dataset.state = 'error';
  }
};

$('zip').addEventListener('click', () => {
  if (!zipUrl) return;
  const link = el('a', { href: zipUrl, download: 'mec-files.zip' });
  document.body.append(link);
  link.click();
  link.remove();
});

const fromInput = (input) => [...input.files].map((file) => ({ name: file.name, file }));
for (const id of ['files', 'folder']) {
  $(id).addEventListener('change', (e) => {
    start(fromInput(e.target));
    e.target.value = '';
  });
}

// Files of dropped folders, at any depth.
async function entryFiles(entry, out) {
  if (entry.isFile) {
    const file = await new Promise((ok, fail) => entry.file(ok, fail));
    out.push({ name: file.name, file });
  } else if (entry.isDirectory) {
    const reader = entry.createReader();
    for (;;) {
      const batchOfEntries = await new Promise((ok, fail) => reader.readEntries(ok, fail));
      if (!batchOfEntries.length) break;
      for (const child of batchOfEntries) await entryFiles(child, out);
    }
  }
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
  // The drop's data is gone once this handler returns: take it all now.
  const plain = [...e.dataTransfer.files].map((file) => ({ name: file.name, file }));
  const entries = [...e.dataTransfer.items].map((i) => i.webkitGetAsEntry && i.webkitGetAsEntry()).filter(Boolean);
  let files = [];
  try {
    for (const entry of entries) await entryFiles(entry, files);
  } catch {
    files = []; // a browser that gives no access to the entries: the files alone
  }
  start(files.length ? files : plain);
});

// The page's worker: converts a batch of designs, off the page's thread, as
// `mecforge <stem>` runs would in one folder, in name order, and zips the
// .mec files that the folder holds at the end.
//
// The designs stay File objects: the folder in memory links each one to a
// file system that reads the File's bytes only when the reader asks for
// them, so a huge file is never read whole into memory.
import { zipSync } from 'fflate';
import createMecforge from 'mecforge-wasm/mecforge_web.js';
import wasmBinary from 'mecforge-wasm/mecforge_web.wasm';
import { byNameBytes, stemOf } from './names.js';

// Results go to the page in groups, so that a thousand small designs do not
// make a thousand messages.
const GROUP_MS = 50;
// Files up to this size are read whole before their conversion, this many
// at a time.
const SMALL = 1 << 20;
const READ_AHEAD = 64;
// A File kept for a design's later runs costs the worker about 2 KB: a
// design smaller than this is kept as its bytes instead, in shared blocks.
const KEEP_AS_BYTES = 2048;
const BLOCK = 1 << 20;
// Of each report the page keeps the first lines, at most this many and this
// many bytes, and counts the rest; the whole report is made again when it
// is asked for. Once a batch has kept REPORT_BUDGET bytes of reports, each
// further report keeps at most REPORT_FLOOR bytes.
const KEEP_LINES = 1000;
const KEEP_BYTES = 128 << 10;
const REPORT_BUDGET = 32 << 20;
const REPORT_FLOOR = 8 << 10;

// The head of a run's report, and the count of the lines and bytes past it.
class ReportHead {
  constructor() {
    this.buffer = new Uint8Array(KEEP_BYTES);
    this.start(KEEP_BYTES);
  }
  start(limit) {
    this.limit = limit;
    this.length = 0;
    this.lines = 0; // line ends kept
    this.cut = false;
    this.moreEnds = 0; // line ends past the head
    this.moreBytes = 0;
    this.last = 10;
  }
  write(bytes) {
    if (!bytes.length) return;
    this.last = bytes[bytes.length - 1];
    if (!this.cut) {
      let take = this.lines === KEEP_LINES ? 0 : Math.min(bytes.length, this.limit - this.length);
      for (let at = bytes.indexOf(10); at !== -1 && at < take; at = bytes.indexOf(10, at + 1)) {
        if (++this.lines === KEEP_LINES) {
          take = at + 1;
          break;
        }
      }
      this.buffer.set(bytes.subarray(0, take), this.length);
      this.length += take;
      if (take === bytes.length) return;
      this.cut = true;
      bytes = bytes.subarray(take);
    }
    this.moreBytes += bytes.length;
    for (let at = bytes.indexOf(10); at !== -1; at = bytes.indexOf(10, at + 1)) this.moreEnds++;
  }
  // The head, in whole lines where a line ends in it, and what is left out
  // (null when nothing is).
  finish() {
    if (this.cut && this.buffer[this.length - 1] !== 10) {
      const end = this.buffer.subarray(0, this.length).lastIndexOf(10) + 1;
      if (end > 0) {
        const partial = this.buffer.subarray(end, this.length);
        this.moreBytes += partial.length;
        this.length = end;
      }
    }
    const head = this.buffer.slice(0, this.length);
    if (!this.cut) return { head, more: null };
    // Lines not shown whole: those past the head, a last one without its
    // line end included, and a line that the head cuts.
    const lines = this.moreEnds + (this.last !== 10 ? 1 : 0);
    return { head, more: { lines, bytes: this.moreBytes } };
  }
}

// All of what a run writes, in pieces.
class Whole {
  constructor() {
    this.parts = [];
  }
  write(bytes) {
    this.parts.push(bytes.slice());
  }
  bytes() {
    const all = new Uint8Array(this.parts.reduce((n, p) => n + p.length, 0));
    let at = 0;
    for (const p of this.parts) {
      all.set(p, at);
      at += p.length;
    }
    return all;
  }
}

// A fresh instance per batch: an empty folder, and nothing of an earlier
// batch in memory. Standard output goes to `out.sink`, a piece at a time.
// Its files are named as the Windows build names them, or with dos set
// as MECFORGE.COM does.
async function startModule(dos) {
  const out = { sink: null };
  const mod = await createMecforge({ wasmBinary, stdout: () => {}, stderr: () => {}, nameRules: dos ? 2 : 1 });
  const stream = mod.FS.getStream(1);
  stream.stream_ops = {
    ...stream.stream_ops,
    write(s, buffer, offset, length) {
      out.sink.write(new Uint8Array(buffer.buffer, buffer.byteOffset + offset, length));
      return length;
    },
  };
  return { mod, out };
}

// The bytes of the NUL-terminated string at Ptr in the module's memory.
function cString(mod, ptr) {
  let end = ptr;
  while (mod.HEAPU8[end] !== 0) end++;
  return mod.HEAPU8.slice(ptr, end);
}

// Bytes read as Windows-1252, by the module's one table: the name that the
// Windows build gives a model code's file.
const UTF8 = new TextDecoder();
const STRICT_UTF8 = new TextDecoder('utf-8', { fatal: true });
function from1252(mod, bytes) {
  const at = mod._malloc(4 * bytes.length + 1);
  mod.HEAPU8.set(bytes, at);
  const out = at + bytes.length;
  const text = UTF8.decode(mod.HEAPU8.subarray(out, out + mod._Text1252(at, bytes.length, out)));
  mod._free(at);
  return text;
}

// Text for the screen: UTF-8 where the bytes are UTF-8, else Windows-1252.
function display(mod, bytes) {
  try {
    return STRICT_UTF8.decode(bytes);
  } catch {
    return from1252(mod, bytes);
  }
}

// mecinfo's view of the file at Path, its JSON line, and its number of
// notes; or, when it shows none, what mecinfo says is wrong with the file.
function inspect(mod, out, path) {
  out.sink = new Whole();
  const status = mod.ccall('InspectDesign', 'number', ['string'], [path]);
  const text = UTF8.decode(out.sink.bytes());
  let view = null;
  try {
    view = JSON.parse(text);
  } catch {}
  if (status !== 0) return { info: null, notes: 0, error: typeof view?.error === 'string' ? view.error : null };
  const notes = (Array.isArray(view?.notes) ? view.notes.length : 0) + (view?.notes_not_shown > 0 ? view.notes_not_shown : 0);
  return { info: text, notes, error: null };
}

// The bytes of a group's results in one buffer, each result's report,
// model code and .mec a view of it: one buffer a message, not three a
// design, for a library's worth of results on the page.
function pack(group) {
  const fields = ['report', 'code', 'mec'];
  let length = 0;
  for (const r of group) for (const f of fields) length += r[f] ? r[f].length : 0;
  const all = new Uint8Array(length);
  let at = 0;
  for (const r of group) {
    for (const f of fields) {
      if (!r[f]) continue;
      all.set(r[f], at);
      r[f] = all.subarray(at, at + r[f].length);
      at += r[f].length;
    }
  }
}

// Keeps Bytes in the current block of the worker's store; returns where.
const store = { block: new Uint8Array(0), at: 0 };
function keep(bytes) {
  if (store.at + bytes.length > store.block.length) {
    store.block = new Uint8Array(Math.max(BLOCK, bytes.length));
    store.at = 0;
  }
  store.block.set(bytes, store.at);
  store.at += bytes.length;
  return store.block.subarray(store.at - bytes.length, store.at);
}

// A design's bytes, from its File or from the store.
const bytesOf = async (d) => (d.kept ? d.kept.slice() : new Uint8Array(await d.file.arrayBuffer()));

// The batch whose designs the page may still ask about.
let current = null;
// The batch being converted: its designs come in groups, in name order.
let job = null;

// A batch: job.total designs, { name, path, stem, file, clash } each, as
// `mecforge <stem>` would convert them in one folder. They come from the
// page in groups (handing a File to a worker takes the page's thread a
// while), and each group is converted as soon as it is here.
async function convertBatch(mine) {
  const { batch, total } = mine;
  const started = performance.now();
  current = null;
  const { mod, out } = await startModule(mine.dos);
  const { FS, WORKERFS } = mod;
  // The name of a design in the folder: X.HMP is there as X.hmp, as the
  // run looks for it.
  const inFolder = (name) => stemOf(name) + '.hmp';

  // The folder holds a link to every design that has come. Behind it, the
  // small files are read whole, a group at a time, the next group while
  // this one converts, and each is dropped once converted; a large file
  // stays on a file system that reads only what the conversion asks for.
  const small = (d) => d.size <= SMALL;
  FS.mkdir('/small');
  FS.mkdir('/again');
  FS.mkdir('/folder');
  FS.chdir('/folder');
  const designs = [];
  current = { batch, mod, out, designs, small, inFolder };
  let mounts = 0;
  const take = () => {
    for (const group of mine.groups.splice(0)) {
      const large = [];
      const dir = '/large' + mounts;
      for (const d of group) {
        const i = designs.push(d) - 1;
        d.size ??= d.file.size;
        d.at = small(d) ? '/small/' + i : dir + '/' + i;
        if (!small(d)) large.push({ name: String(i), data: d.file });
        FS.symlink(d.at, '/folder/' + inFolder(d.name));
      }
      if (large.length) {
        FS.mkdir(dir);
        FS.mount(WORKERFS, { blobs: large }, dir);
        mounts++;
      }
    }
  };
  // Waits for the first Count designs, or until a newer batch begins.
  const arrived = async (count) => {
    for (take(); designs.length < Math.min(count, total) && job === mine; take()) await new Promise((ok) => (mine.wake = ok));
  };
  const readGroup = async (from) => {
    await arrived(from + READ_AHEAD);
    return Promise.all(designs.slice(from, from + READ_AHEAD).map((d) => (small(d) ? bytesOf(d) : null)));
  };
  let ahead = readGroup(0);
  let readMs = 0;

  const head = new ReportHead();
  let budget = REPORT_BUDGET;
  // The .mec files by the name that tells them apart on the system whose
  // rules name them: a Windows name upper-cased, or the 8.3 name.
  const holder = new Map(); // such a name -> index of the design that wrote it
  const final = new Map(); // same -> { name of its download, bytes }
  let group = [];
  let sent = Date.now();
  let inspectMs = 0;
  // Open streams of the instance after its first run and after its last: a
  // run that left a file open would leak one per design.
  const openStreams = () => FS.streams.filter(Boolean).length;
  const streams = { first: 0, last: 0 };
  for (let i = 0; i < total; i++) {
    if (i % READ_AHEAD === 0) {
      const waitStart = performance.now();
      const bytes = await ahead;
      readMs += performance.now() - waitStart;
      if (job !== mine) return; // a newer batch has begun
      bytes.forEach((b, k) => {
        if (!b) return;
        FS.writeFile('/small/' + (i + k), b);
        const d = designs[i + k];
        if (d.size < KEEP_AS_BYTES && !d.kept) {
          d.kept = keep(b);
          d.file = null;
        }
      });
      ahead = readGroup(i + READ_AHEAD);
    }
    const d = designs[i];
    head.start(Math.min(KEEP_BYTES, Math.max(REPORT_FLOOR, budget)));
    out.sink = head;
    const status = mod.ccall('ConvertDesign', 'number', ['string'], [d.stem]);
    const { head: report, more } = head.finish();
    budget -= report.length;
    const code = cString(mod, mod._LastModelCode());
    const mecName = mod.UTF8ToString(mod._LastMecName());
    const result = {
      index: i, name: d.name, path: d.path, clash: d.clash, stem: d.stem, status, report, reportMore: more, code,
      reportText: display(mod, report), codeText: display(mod, code),
      mecName: null, downloadName: null, mec: null, replaces: null, notes: 0,
    };
    if (status === 0 || status === 4) {
      result.mecName = mecName;
      result.downloadName = mine.dos ? mecName : from1252(mod, code) + '.mec';
      result.mec = FS.readFile(mecName);
      const key = mine.dos ? mecName : String.fromCharCode(...cString(mod, mod._LastCodeOnWindows()));
      if (holder.has(key)) result.replaces = holder.get(key);
      holder.set(key, i);
      final.set(key, { name: result.downloadName, mec: result.mec });
    }
    const inspectStart = performance.now();
    const seen = inspect(mod, out, inFolder(d.name));
    result.notes = seen.notes;
    result.viewError = seen.error;
    inspectMs += performance.now() - inspectStart;
    if (small(d)) FS.unlink('/small/' + i);
    if (i === 0) streams.first = openStreams();
    group.push(result);
    if (Date.now() - sent >= GROUP_MS || i === total - 1) {
      pack(group);
      postMessage({ type: 'results', batch, done: i + 1, results: group });
      group = [];
      sent = Date.now();
    }
  }

  const convertMs = performance.now() - started - readMs - inspectMs; // with the set-up
  const entries = {};
  for (const { name, mec } of [...final.values()].sort((a, b) => byNameBytes(a.name, b.name)))
    entries[name] = mec;
  const zip = zipSync(entries, { level: 6, mtime: '1980-01-01' });
  const zipMs = performance.now() - started - readMs - inspectMs - convertMs;
  const timing = { readMs, convertMs, inspectMs, zipMs };
  streams.last = openStreams();
  postMessage({ type: 'done', batch, zip, count: final.size, timing, streams }, [zip.buffer]);
}

// A design of the batch, alone again in a folder of its own, for Run(mod,
// out, name in the folder): its run there gives the same report byte for
// byte, and mecinfo the same view.
async function again(batch, index, run) {
  const d = current?.batch === batch ? current.designs[index] : null;
  if (!d) return null;
  const { mod, out, small, inFolder } = current;
  const bytes = small(d) ? await bytesOf(d) : null;
  if (current?.batch !== batch) return null;
  const { FS } = mod;
  FS.chdir('/again');
  if (bytes) FS.writeFile(inFolder(d.name), bytes);
  else FS.symlink(d.at, inFolder(d.name));
  const answer = run(mod, out, d);
  out.sink = null;
  for (const name of FS.readdir('.')) if (name !== '.' && name !== '..') FS.unlink(name);
  FS.chdir('/folder');
  return answer;
}

// The whole report of a design, made again.
async function wholeReport(batch, index) {
  const report = await again(batch, index, (mod, out, d) => {
    out.sink = new Whole();
    mod.ccall('ConvertDesign', 'number', ['string'], [d.stem]);
    return new Blob(out.sink.parts, { type: 'text/plain' });
  });
  if (report) postMessage({ type: 'report', batch, index, report });
}

// mecinfo's view of a design, made again when the page asks: a library's
// views held all the while would take more memory than the page itself.
async function view(batch, index) {
  const seen = await again(batch, index, (mod, out, d) => inspect(mod, out, current.inFolder(d.name)));
  if (seen) postMessage({ type: 'info', batch, index, info: seen.info, error: seen.error });
}

onmessage = (e) => {
  const { type, batch } = e.data;
  const failed = (err) => postMessage({ type: 'error', batch, message: String(err && err.message ? err.message : err) });
  // A newer batch ends the one waiting for its designs.
  if ((type === 'batch' || type === 'again') && job?.wake) job.wake();
  if (type === 'report') wholeReport(batch, e.data.index).catch(failed);
  else if (type === 'info') view(batch, e.data.index).catch(failed);
  else if (type === 'batch') {
    job = { batch, total: e.data.total, dos: e.data.dos, groups: [], wake: null };
    convertBatch(job).catch(failed);
  } else if (type === 'again' && current?.batch === e.data.from) {
    job = { batch, total: current.designs.length, dos: e.data.dos, groups: [current.designs.slice()], wake: null };
    convertBatch(job).catch(failed);
  } else if (type === 'designs' && job && job.batch === batch) {
    job.groups.push(e.data.designs);
    if (job.wake) job.wake();
    job.wake = null;
  }
};

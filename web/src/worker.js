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
import { byNameBytes, from1252, stemOf } from './names.js';

// Results go to the page in groups, so that a thousand small designs do not
// make a thousand messages.
const GROUP_MS = 50;
// Files up to this size are read whole before their conversion, this many
// at a time.
const SMALL = 1 << 20;
const READ_AHEAD = 64;

// Standard output of a run, collected byte for byte.
class Collector {
  constructor() {
    this.buffer = new Uint8Array(1 << 16);
    this.length = 0;
  }
  push(b) {
    if (this.length === this.buffer.length) {
      const larger = new Uint8Array(this.buffer.length * 2);
      larger.set(this.buffer);
      this.buffer = larger;
    }
    this.buffer[this.length++] = b;
  }
  // What was collected since the last take.
  take() {
    const bytes = this.buffer.slice(0, this.length);
    this.length = 0;
    return bytes;
  }
}

// A fresh instance per batch: an empty folder, and nothing of an earlier
// batch in memory.
async function startModule() {
  const report = new Collector();
  const mod = await createMecforge({
    wasmBinary,
    stdout: (b) => report.push(b),
    stderr: () => {},
  });
  return { mod, report };
}

// The bytes of the NUL-terminated string at Ptr in the module's memory.
function cString(mod, ptr) {
  let end = ptr;
  while (mod.HEAPU8[end] !== 0) end++;
  return mod.HEAPU8.slice(ptr, end);
}

// mecinfo's view of the file at Path, its JSON line (the page parses it:
// a text crosses to the page faster than the objects would); null when it
// shows none.
const UTF8 = new TextDecoder();
function inspect(mod, report, path) {
  report.take();
  const status = mod.ccall('InspectDesign', 'number', ['string'], [path]);
  const text = UTF8.decode(report.take());
  return status === 0 ? text : null;
}

// Files: [{ name, file }]. Those that are no .hmp, and all but the last of
// several of one name, are passed over, as one folder cannot hold them.
async function convertBatch(batch, files) {
  const started = performance.now();
  const { mod, report } = await startModule();
  const { FS, WORKERFS } = mod;
  // The name of a design in the folder: X.HMP is there as X.hmp, as the
  // run looks for it.
  const inFolder = (name) => stemOf(name) + '.hmp';
  const lastOfName = new Map();
  files.forEach((f, i) => stemOf(f.name) !== null && lastOfName.set(inFolder(f.name), i));
  const skipped = [];
  const designs = [];
  files.forEach((f, i) => {
    if (stemOf(f.name) === null) skipped.push({ name: f.name, why: 'not an .hmp design' });
    else if (lastOfName.get(inFolder(f.name)) !== i) skipped.push({ name: f.name, why: 'a later file has this name' });
    else designs.push({ name: f.name, stem: stemOf(f.name), file: f.file });
  });
  designs.sort((a, b) => byNameBytes(a.name, b.name));

  // The folder holds a link to every design from the start. Behind it, the
  // small files are read whole, a group at a time, the next group while
  // this one converts, and each is dropped once converted; a large file
  // stays on the file system that reads only what the conversion asks for.
  const small = (d) => d.file.size <= SMALL;
  const large = [];
  designs.forEach((d, i) => small(d) || large.push({ name: String(i), data: d.file }));
  FS.mkdir('/small');
  FS.mkdir('/large');
  FS.mount(WORKERFS, { blobs: large }, '/large');
  FS.mkdir('/folder');
  FS.chdir('/folder');
  designs.forEach((d, i) => FS.symlink((small(d) ? '/small/' : '/large/') + i, inFolder(d.name)));
  const readGroup = (from) =>
    Promise.all(designs.slice(from, from + READ_AHEAD).map((d) => (small(d) ? d.file.arrayBuffer() : null)));
  let ahead = readGroup(0);
  let readMs = 0;

  postMessage({ type: 'start', batch, total: designs.length, skipped });
  const holder = new Map(); // .mec file in the folder -> index of the design that wrote it
  const final = new Map(); // same -> { name of its download, bytes }
  let group = [];
  let sent = Date.now();
  let inspectMs = 0;
  for (let i = 0; i < designs.length; i++) {
    const d = designs[i];
    if (i % READ_AHEAD === 0) {
      const waitStart = performance.now();
      const bytes = await ahead;
      readMs += performance.now() - waitStart;
      bytes.forEach((b, k) => b && FS.writeFile('/small/' + (i + k), new Uint8Array(b)));
      ahead = readGroup(i + READ_AHEAD);
    }
    report.take();
    const status = mod.ccall('ConvertDesign', 'number', ['string'], [d.stem]);
    const out = report.take();
    const code = cString(mod, mod._LastModelCode());
    const mecName = mod.UTF8ToString(mod._LastMecName());
    const result = {
      index: i, name: d.name, stem: d.stem, status, report: out, code,
      mecName: null, downloadName: null, mec: null, replaces: null, info: null,
    };
    if (status === 0 || status === 4) {
      result.mecName = mecName;
      result.downloadName = from1252(code) + '.mec';
      result.mec = FS.readFile(mecName);
      if (holder.has(mecName)) result.replaces = holder.get(mecName);
      holder.set(mecName, i);
      final.set(mecName, { name: result.downloadName, mec: result.mec });
    }
    const inspectStart = performance.now();
    result.info = inspect(mod, report, inFolder(d.name));
    inspectMs += performance.now() - inspectStart;
    if (small(d)) FS.unlink('/small/' + i);
    group.push(result);
    if (Date.now() - sent >= GROUP_MS || i === designs.length - 1) {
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
  postMessage({ type: 'done', batch, zip, count: final.size, timing }, [zip.buffer]);
}

onmessage = (e) => {
  const { batch, files } = e.data;
  convertBatch(batch, files).catch((err) => {
    postMessage({ type: 'error', batch, message: String(err && err.message ? err.message : err) });
  });
};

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
// Files up to this size are read whole before the conversions, this many
// at a time.
const SMALL = 1 << 20;
const READ_AHEAD = 64;

// A fresh instance per batch: an empty folder, and nothing of an earlier
// batch in memory. Standard output of each run is collected byte for byte.
async function startModule() {
  const report = { bytes: [] };
  const mod = await createMecforge({
    wasmBinary,
    stdout: (b) => report.bytes.push(b),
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

// mecinfo's view of the file at Path, parsed from its JSON line; null when
// it shows none.
function inspect(mod, report, path) {
  report.bytes = [];
  const status = mod.ccall('InspectDesign', 'number', ['string'], [path]);
  const text = new TextDecoder().decode(Uint8Array.from(report.bytes));
  report.bytes = [];
  if (status !== 0) return null;
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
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

  // Small files are read up front, many at a time; large ones stay on the
  // file system that reads them as the conversion goes.
  const large = [];
  FS.mkdir('/small');
  for (let i = 0; i < designs.length; i += READ_AHEAD) {
    const group = designs.slice(i, i + READ_AHEAD);
    const bytes = await Promise.all(group.map((d) => (d.file.size <= SMALL ? d.file.arrayBuffer() : null)));
    group.forEach((d, k) => {
      if (bytes[k]) FS.writeFile('/small/' + (i + k), new Uint8Array(bytes[k]));
      else large.push({ name: String(i + k), data: d.file });
    });
  }
  FS.mkdir('/large');
  FS.mount(WORKERFS, { blobs: large }, '/large');
  FS.mkdir('/folder');
  FS.chdir('/folder');
  designs.forEach((d, i) => FS.symlink((d.file.size <= SMALL ? '/small/' : '/large/') + i, inFolder(d.name)));

  const readMs = performance.now() - started;
  postMessage({ type: 'start', batch, total: designs.length, skipped });
  const holder = new Map(); // .mec file in the folder -> index of the design that wrote it
  const final = new Map(); // same -> { name of its download, bytes }
  let group = [];
  let sent = Date.now();
  for (let i = 0; i < designs.length; i++) {
    const d = designs[i];
    report.bytes = [];
    const status = mod.ccall('ConvertDesign', 'number', ['string'], [d.stem]);
    const out = Uint8Array.from(report.bytes);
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
    result.info = inspect(mod, report, inFolder(d.name));
    group.push(result);
    if (Date.now() - sent >= GROUP_MS || i === designs.length - 1) {
      postMessage({ type: 'results', batch, done: i + 1, results: group });
      group = [];
      sent = Date.now();
    }
  }

  const convertMs = performance.now() - started - readMs;
  const entries = {};
  for (const { name, mec } of [...final.values()].sort((a, b) => byNameBytes(a.name, b.name)))
    entries[name] = mec;
  const zip = zipSync(entries, { level: 6, mtime: '1980-01-01' });
  const zipMs = performance.now() - started - readMs - convertMs;
  postMessage({ type: 'done', batch, zip, count: final.size, readMs, convertMs, zipMs }, [zip.buffer]);
}

onmessage = (e) => {
  const { batch, files } = e.data;
  convertBatch(batch, files).catch((err) => {
    postMessage({ type: 'error', batch, message: String(err && err.message ? err.message : err) });
  });
};

// How the page names and shows what comes from a design's bytes.

// The order of names in a folder listing: by their UTF-8 bytes.
const ENCODER = new TextEncoder();
export function byNameBytes(a, b) {
  const x = ENCODER.encode(a);
  const y = ENCODER.encode(b);
  const n = Math.min(x.length, y.length);
  for (let i = 0; i < n; i++) if (x[i] !== y[i]) return x[i] - y[i];
  return x.length - y.length;
}

// The designs of a batch from the files chosen or dropped, { name, path,
// file } each, path the folder that held the file: those that are no .hmp,
// and all but the last of several of one name, are passed over, as one
// folder cannot hold them. The designs come in name order, each marked
// `clash` where files of other folders had its name.
export function arrange(files) {
  const inFolder = (name) => stemOf(name) + '.hmp';
  const where = (f) => (f.path ? f.path + '/' : '') + f.name;
  const lastOfName = new Map();
  const ofName = new Map();
  files.forEach((f, i) => {
    if (stemOf(f.name) === null) return;
    lastOfName.set(inFolder(f.name), i);
    ofName.set(inFolder(f.name), (ofName.get(inFolder(f.name)) ?? 0) + 1);
  });
  const skipped = [];
  const designs = [];
  files.forEach((f, i) => {
    const last = lastOfName.get(inFolder(f.name));
    if (stemOf(f.name) === null) skipped.push({ name: where(f), why: 'not an .hmp design' });
    else if (last !== i) skipped.push({ name: where(f), why: 'the later file of its name is converted', other: where(files[last]) });
    else designs.push({ name: f.name, path: f.path ?? '', stem: stemOf(f.name), file: f.file, clash: ofName.get(inFolder(f.name)) > 1 });
  });
  designs.sort((a, b) => byNameBytes(a.name, b.name));
  return { designs, skipped };
}

// The design name that mecforge is given for a file: its name less ".hmp"
// (in any case, as Windows finds it); null for a file that is no design.
export function stemOf(name) {
  return /\.hmp$/i.test(name) ? name.slice(0, -4) : null;
}

// The characters that would change how the text around them reads without
// showing themselves: the C0 and C1 controls and DEL, and the marks,
// embeddings, overrides and isolates of bidirectional text, the zero-width
// characters and the line and paragraph separators. Line ends are kept
// only where a text is a report of lines.
const HIDDEN = /[\u0000-\u001f\u007f-\u009f\u061c\u200b-\u200f\u2028-\u202e\u2060-\u2069\ufeff]/g;
const HIDDEN_BUT_LINES = /[\u0000-\u0009\u000b-\u001f\u007f-\u009f\u061c\u200b-\u200f\u2028-\u202e\u2060-\u2069\ufeff]/g;

// Text from a design, for the screen: in a <bdi>, so that it cannot turn
// the sentence around it, and with each hidden character shown as its code
// (U+202E) in a mark of its own, never applied.
export function isolated(text, lines = false) {
  const bdi = document.createElement('bdi');
  const pattern = lines ? HIDDEN_BUT_LINES : HIDDEN;
  let from = 0;
  for (const m of text.matchAll(pattern)) {
    if (m.index > from) bdi.append(text.slice(from, m.index));
    const mark = document.createElement('span');
    mark.className = 'ctl';
    mark.textContent = 'U+' + m[0].charCodeAt(0).toString(16).toUpperCase().padStart(4, '0');
    bdi.append(mark);
    from = m.index + 1;
  }
  if (from < text.length || from === 0) bdi.append(text.slice(from));
  return bdi;
}

// How the page names and shows what comes from a design's bytes.

const STRICT_UTF8 = new TextDecoder('utf-8', { fatal: true });

// Characters of Windows-1252 from 0x80 to 0x9F; the five bytes that it
// leaves open stand for the control characters of the same number, as
// Windows reads them. Every other byte is the character of its number.
const HIGH_1252 = [
  0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
  0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008d, 0x017d, 0x008f,
  0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
  0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178,
];

// Bytes as Windows-1252 reads them: the name that the Windows build gives a
// model code's file.
export function from1252(bytes) {
  let text = '';
  for (const b of bytes) text += String.fromCharCode(b >= 0x80 && b < 0xa0 ? HIGH_1252[b - 0x80] : b);
  return text;
}

// Text for the screen: UTF-8 where the bytes are UTF-8, else Windows-1252.
export function display(bytes) {
  try {
    return STRICT_UTF8.decode(bytes);
  } catch {
    return from1252(bytes);
  }
}

// The order of names in a folder listing: by their UTF-8 bytes.
const ENCODER = new TextEncoder();
export function byNameBytes(a, b) {
  const x = ENCODER.encode(a);
  const y = ENCODER.encode(b);
  const n = Math.min(x.length, y.length);
  for (let i = 0; i < n; i++) if (x[i] !== y[i]) return x[i] - y[i];
  return x.length - y.length;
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

// The files of what was dropped on the page, at any depth of folders, each
// with the path of its folder within the drop. Browsers give a dropped
// folder's contents in one of two ways: the File System Access handles
// (getAsFileSystemHandle, which Chromium also gives a page opened from
// disk) and the older entries API (webkitGetAsEntry, whose folder readers
// Chromium refuses on a page opened from disk). Each is tried where the
// browser has it; a folder that neither can read is named in `unread`.

// Takes what the drop holds now: its data is gone once the drop handler
// returns, so this is called there at once, and its promise awaited later.
export function takeDrop(dataTransfer) {
  const items = [...dataTransfer.items].filter((i) => i.kind === 'file').map((i) => ({
    handle: typeof i.getAsFileSystemHandle === 'function' ? i.getAsFileSystemHandle().catch(() => null) : null,
    entry: typeof i.webkitGetAsEntry === 'function' ? i.webkitGetAsEntry() : null,
    file: i.getAsFile(),
  }));
  return gather(items);
}

async function gather(items) {
  const files = [];
  const unread = [];
  for (const item of items) {
    const handle = item.handle && (await item.handle);
    if (handle && (await walk(fromHandle, handle, files))) continue;
    if (item.entry && (await walk(fromEntry, item.entry, files))) continue;
    const file = item.file;
    const folder = handle?.kind === 'directory' || item.entry?.isDirectory || (file && !(await readable(file)));
    if (folder) unread.push(handle?.name ?? item.entry?.name ?? file?.name ?? '');
    else if (file) files.push({ name: file.name, path: '', file });
  }
  return { files, unread };
}

// The files under one dropped item, added to Out only when all were read.
async function walk(from, top, out) {
  const found = [];
  try {
    await from(top, '', found);
  } catch {
    return false;
  }
  out.push(...found);
  return true;
}

const inside = (path, name) => (path ? path + '/' + name : name);

async function fromHandle(handle, path, out) {
  if (handle.kind === 'file') out.push({ name: handle.name, path, file: await handle.getFile() });
  else for await (const child of handle.values()) await fromHandle(child, inside(path, handle.name), out);
}

async function fromEntry(entry, path, out) {
  if (entry.isFile) {
    const file = await new Promise((ok, fail) => entry.file(ok, fail));
    out.push({ name: file.name, path, file });
  } else if (entry.isDirectory) {
    const reader = entry.createReader();
    for (;;) {
      const some = await new Promise((ok, fail) => reader.readEntries(ok, fail));
      if (!some.length) break;
      for (const child of some) await fromEntry(child, inside(path, entry.name), out);
    }
  }
}

// A dropped folder given as a plain file cannot be read: a file can.
async function readable(file) {
  try {
    await file.slice(0, 1).arrayBuffer();
    return true;
  } catch {
    return false;
  }
}

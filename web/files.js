// Where the installation's files come from and go back to: a folder opened through the File
// System Access API (read and write in place), files chosen in a file input (changed files
// offered for download), or the demo installation that comes with the page.
'use strict';

// The files the installer reads; a folder's entries match them whatever their case, as on
// the DOS disks they come from, and keep their own names when written back.
const TOV_FILES = ['TOV.EXE', 'TOV.RES', 'TOVDRV.RES', 'TOVPDR.RES', 'TOVSCN.RES', 'TOVINSTL.RES'];

function tovName(name) {
  const upper = name.toUpperCase();
  return TOV_FILES.includes(upper) ? upper : null;
}

// A folder the user opened: each file is written back whole through a writable stream,
// which the browser puts in the file's place only when it is closed; a failed write is
// aborted and leaves the file as it was.
class FolderSource {
  constructor(directory) {
    this.directory = directory;
    this.entries = new Map();  // installer's name -> the folder's own name
    this.label = `the folder "${directory.name}"`;
    this.inPlace = true;
    this.changedWord = 'Written back to the folder';
  }

  async read() {
    const files = new Map();
    for await (const [name, handle] of this.directory.entries()) {
      const tov = tovName(name);
      if (handle.kind !== 'file' || tov === null || files.has(tov)) continue;
      const file = await handle.getFile();
      files.set(tov, new Uint8Array(await file.arrayBuffer()));
      this.entries.set(tov, name);
    }
    return files;
  }

  async writeBack(name, bytes) {
    const entry = this.entries.get(name) ?? name;
    const handle = await this.directory.getFileHandle(entry, {create: true});
    const writable = await handle.createWritable({keepExistingData: false});
    try {
      await writable.write(bytes);
      await writable.close();
    } catch (e) {
      await writable.abort().catch(() => {});
      throw e;
    }
    this.entries.set(name, entry);
  }
}

// Files chosen one by one: they cannot be written, so the changed ones become downloads.
class PickedSource {
  constructor(fileList) {
    this.fileList = Array.from(fileList);
    this.label = 'the files you chose';
    this.inPlace = false;
    this.changedWord = 'Changed (to download at the end)';
    this.changed = new Map();
    this.entries = new Map();
  }

  async read() {
    const files = new Map();
    for (const file of this.fileList) {
      const tov = tovName(file.name);
      if (tov === null || files.has(tov)) continue;
      files.set(tov, new Uint8Array(await file.arrayBuffer()));
      this.entries.set(tov, file.name);
    }
    return files;
  }

  async writeBack(name, bytes) {
    this.changed.set(this.entries.get(name) ?? name, bytes);
  }
}

// The demo installation the page carries; its changes stay in the page.
class DemoSource {
  constructor() {
    this.label = 'the demo installation';
    this.inPlace = true;
    this.changedWord = 'Changed in the page (the demo is not kept)';
  }

  async read() {
    const files = new Map();
    for (const name of ['TOV.EXE', 'TOV.RES', 'TOVDRV.RES', 'TOVPDR.RES', 'TOVSCN.RES']) {
      const response = await fetch(`demo/${name}`, {cache: 'no-store'});
      if (!response.ok) throw new Error(`demo/${name}: ${response.status}`);
      files.set(name, new Uint8Array(await response.arrayBuffer()));
    }
    return files;
  }

  async writeBack() {}
}

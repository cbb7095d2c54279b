// The page around the installer: an 80 x 25 xterm.js emulator scaled to the window, one
// fresh instance of the WebAssembly installer for each run, and the files it changes kept
// in step with the user's own.
'use strict';

const $ = (id) => document.getElementById(id);
const HOME = '/tov';

function sameBytes(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

// Bytes typed into the emulator, handed to the installer as it asks for them.
class Keyboard {
  constructor() {
    this.queue = [];
    this.waiter = null;
  }
  push(bytes) {
    this.queue.push(bytes);
    page.idle = false;
    if (this.waiter) this.waiter();
  }
  clear() { this.queue = []; }
  // The next bytes, at most `size` of them; null once `waitMs` (when not negative) passed.
  async next(size, waitMs) {
    if (this.queue.length === 0) {
      await new Promise((resolve) => {
        let timer = null;
        this.waiter = () => { clearTimeout(timer); resolve(); };
        if (waitMs >= 0) timer = setTimeout(this.waiter, waitMs);
      });
      this.waiter = null;
      if (this.queue.length === 0) return null;
    }
    const bytes = this.queue.shift();
    if (bytes.length > size) this.queue.unshift(bytes.subarray(size));
    return bytes.subarray(0, size);
  }
}

// One run of the installer over one set of files.
class Run {
  constructor(page, source) {
    this.page = page;
    this.source = source;
    this.known = new Map();  // name -> the bytes the user's file holds
    this.readNames = [];
    this.changed = new Set();
    this.messages = '';
    this.failure = null;
    this.drawn = Promise.resolve();
  }

  // Writes back every file whose change is complete, each whole and once; false when one
  // could not be written (the run must not go on believing it was).
  async sync() {
    const FS = this.module.FS;
    for (const name of FS.readdir(HOME)) {
      const tov = tovName(name);
      if (tov === null || tov !== name) continue;
      const path = `${HOME}/${name}`;
      if (!FS.isFile(FS.stat(path).mode)) continue;
      const bytes = FS.readFile(path);
      const before = this.known.get(name);
      if (before !== undefined && sameBytes(before, bytes)) continue;
      try {
        await this.source.writeBack(name, bytes);
      } catch (e) {
        this.failure = `${name} could not be written back (${e.message}); it is as it was before.`;
        return false;
      }
      this.known.set(name, bytes);
      this.changed.add(name);
      this.page.showFiles(this);
    }
    return true;
  }

  async start() {
    const files = await this.source.read();
    this.readNames = [...files.keys()];
    this.page.showFiles(this);
    let exitCode = null;
    this.module = await createTovinstl({
      tovPage: this,
      print: () => {},
      printErr: (text) => console.warn(text),
      onExit: (code) => { exitCode = code; },
    });
    const FS = this.module.FS;
    FS.mkdir(HOME);
    for (const [name, bytes] of files) {
      FS.writeFile(`${HOME}/${name}`, bytes);
      this.known.set(name, bytes);
    }
    FS.chdir(HOME);
    let status;
    try {
      status = await this.module.ccall('tov_run', 'number', [], [], {async: true});
    } catch (e) {
      if (exitCode === null && !(e && typeof e.status === 'number')) throw e;
      status = exitCode ?? e.status;
    }
    if (this.failure === null) await this.sync();
    return status;
  }

  // Called by the installer (src/screen/web.cpp).
  write(bytes) {
    this.drawn = new Promise((resolve) => this.page.term.write(bytes, resolve));
  }
  message(text) { this.messages += text; }
  // Puts the next bytes typed (at most `size`) at `buffer` in the installer's memory and
  // answers their count: 0 when `waitMs` (when not negative) passed first, -1 when the run
  // must end.
  async read(buffer, size, waitMs) {
    await this.drawn;  // the emulator shows the frame before anything waits on it
    if (!await this.sync()) return -1;
    if (waitMs < 0 && this.page.keyboard.queue.length === 0) this.page.becameIdle();
    const bytes = await this.page.keyboard.next(size, waitMs);
    if (bytes === null) return 0;
    this.module.HEAPU8.set(bytes, buffer);
    return bytes.length;
  }
}

const page = {
  term: null,
  keyboard: new Keyboard(),
  run: null,
  lastSource: null,
  // For automation: whether the installer waits for a key with every piece of input taken
  // (its frame shown), and every piece of input handed to it (the emulator's answers too).
  idle: false,
  typed: [],
  finished: null,
  waiters: [],

  becameIdle() {
    this.idle = true;
    for (const w of this.waiters.splice(0)) w();
  },

  // The installer waiting for a key with all input taken, or the end of the run.
  whenIdle() {
    if (this.idle || this.finished) return Promise.resolve();
    return new Promise((resolve) => this.waiters.push(resolve)).then(() => this.whenIdle());
  },

  setUp() {
    this.term = new Terminal({
      cols: 80, rows: 25, scrollback: 0, cursorBlink: true, fontSize: 16,
      fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace',
      // The PC's sixteen text colours, as the installer's screens were drawn in.
      theme: {
        background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa',
        black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
        blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
        brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55',
        brightYellow: '#ffff55', brightBlue: '#5555ff', brightMagenta: '#ff55ff',
        brightCyan: '#55ffff', brightWhite: '#ffffff',
      },
    });
    this.term.open($('screen'));
    // The installer has no use for Tab: it moves the focus out of the emulator and back,
    // so the page never traps the keyboard.
    this.term.attachCustomKeyEventHandler((e) => e.key !== 'Tab');
    const encoder = new TextEncoder();
    this.term.onData((data) => {
      if (!this.run) return;
      this.typed.push(data);
      this.keyboard.push(encoder.encode(data));
    });
    window.addEventListener('resize', () => this.fit());
    if ('showDirectoryPicker' in window) {
      $('open-folder').hidden = false;
      $('pick-hint').textContent = 'Choosing files instead of the folder: the changed ones are ' +
          'offered for download at the end.';
    } else {
      $('pick-hint').textContent = 'This browser cannot write to a folder: the files you change ' +
          'are offered for download at the end, to put in place of the originals.';
    }
    $('open-folder').addEventListener('click', async () => {
      let directory;
      try {
        // No id: the browser keeps no memory of the folder for the next visit.
        directory = await window.showDirectoryPicker({mode: 'readwrite'});
      } catch {
        return;  // the user closed the picker
      }
      this.start(new FolderSource(directory));
    });
    $('pick-files').addEventListener('change', (e) => {
      if (e.target.files.length > 0) this.start(new PickedSource(e.target.files));
      e.target.value = '';
    });
    $('demo').addEventListener('click', () => this.start(new DemoSource()));
    $('again').addEventListener('click', () => this.start(this.lastSource));
  },

  // The cell grid as large as the window allows, 80 x 25 always.
  fit() {
    const box = $('screen-box');
    const screen = this.term.element.querySelector('.xterm-screen');
    if (!screen || screen.offsetWidth === 0) return;
    const size = this.term.options.fontSize;
    const room = Math.min(box.clientWidth - 8, window.innerWidth - 24) / screen.offsetWidth;
    const high = (window.innerHeight - 24) / screen.offsetHeight;
    const next = Math.max(8, Math.floor(size * Math.min(room, high)));
    if (next !== size) this.term.options.fontSize = next;
  },

  showFiles(run) {
    $('files').hidden = false;
    $('files-read').textContent = run.readNames.length > 0
        ? `Read from ${run.source.label}: ${run.readNames.join(', ')}.`
        : `No TOV file was found in ${run.source.label}.`;
    const changed = [...run.changed];
    $('files-changed').textContent = changed.length > 0
        ? `${run.source.changedWord}: ${changed.join(', ')}.` : 'Nothing changed so far.';
  },

  showDownloads(run) {
    const box = $('downloads');
    for (const a of box.querySelectorAll('a')) URL.revokeObjectURL(a.href);
    box.replaceChildren();
    if (run.source.inPlace || run.source.changed.size === 0) return;
    const word = document.createElement('p');
    word.className = 'error';
    word.textContent = 'Your files are not changed yet: download these and put them in the ' +
        'TOV folder in place of the originals.';
    box.append(word);
    for (const [name, bytes] of run.source.changed) {
      const a = document.createElement('a');
      a.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
      a.download = name;
      a.textContent = `Download ${name}`;
      box.append(a);
    }
  },

  async start(source) {
    if (this.run) return;
    this.lastSource = source;
    this.idle = false;
    this.typed = [];
    this.finished = null;
    this.keyboard.clear();
    $('start').hidden = true;
    $('end').hidden = true;
    $('run').hidden = false;
    $('downloads').replaceChildren();
    this.term.reset();
    this.fit();
    this.term.focus();
    const run = new Run(this, source);
    this.run = run;
    let status;
    let failure = null;
    try {
      status = await run.start();
    } catch (e) {
      failure = `The installer could not run: ${e.message ?? e}`;
    }
    this.run = null;
    failure ??= run.failure;
    const said = run.messages.trim();
    let text = said;
    if (status === 130) text = 'Interrupted (Ctrl+C): TOV.EXE was not written.';
    if (failure !== null) text = (said ? said + '\n' : '') + failure;
    if (!text) text = `The installer ended (status ${status}).`;
    $('end-message').textContent = text;
    $('end-message').className = failure !== null || status !== 0 ? 'error' : '';
    this.showFiles(run);
    this.showDownloads(run);
    $('end').hidden = false;
    $('start').hidden = false;
    $('again').focus();
    this.finished = {status, text, changed: [...run.changed]};
    for (const w of this.waiters.splice(0)) w();
  },

  startFolder(directory) { return this.start(new FolderSource(directory)); },
};

window.tovinstl = page;
page.setUp();

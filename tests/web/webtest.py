#!/usr/bin/python3
"""The browser build against the native one, in headless Chromium.

Each scenario types its keys into the page's emulator, one at a time, and reads every
frame back from xterm.js's buffer (text, colours, styles, cursor). The same input, as the
page received it, then goes through the native installer's headless back end (tovscript)
in a fresh copy of the same files: every frame must match, and so must the files the page
wrote back (or offered for download) and the native run's files, byte for byte.

usage: webtest.py SITE_DIR TOVTOOL TOVSCRIPT (the site is served on a free loopback port)
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import browser, serve  # noqa: E402

SITE, TOVTOOL, TOVSCRIPT = sys.argv[1:4]
URL = None
NAMES = ['TOV.EXE', 'TOV.RES', 'TOVDRV.RES', 'TOVPDR.RES', 'TOVSCN.RES']
F10 = [Keys.ESCAPE, '0']  # the page's way for the key the browser keeps
F9 = [Keys.ESCAPE, '9']

SNAPSHOT = """
const b = tovinstl.term.buffer.active, cell = b.getNullCell();
const colour = (palette, isDefault, value) => isDefault ? -1 : palette ? value : 'rgb';
const rows = [], looks = [];
for (let y = 0; y < 25; ++y) {
  const line = b.getLine(y);
  let row = '';
  const look = [];
  for (let x = 0; x < 80; ++x) {
    line.getCell(x, cell);
    row += cell.getChars() || ' ';
    look.push([colour(cell.isFgPalette(), cell.isFgDefault(), cell.getFgColor()),
               colour(cell.isBgPalette(), cell.isBgDefault(), cell.getBgColor()),
               (cell.isBold() ? 1 : 0) | (cell.isUnderline() ? 2 : 0) | (cell.isInverse() ? 4 : 0) |
               (cell.isBlink() ? 8 : 0) | (cell.isInvisible() ? 16 : 0)]);
  }
  rows.push(row);
  looks.push(look);
}
return {rows, looks, cursor: [b.cursorX + 1, b.cursorY + 1]};
"""


def demo(path, damage=None):
    subprocess.run([TOVTOOL, 'demo', path], check=True, stdout=subprocess.DEVNULL)
    if damage:
        damage(path)
    return {n: open(os.path.join(path, n), 'rb').read() for n in NAMES}


def visible(look, glyph):
    """What shows of a cell: reverse applied; a blank's foreground never shows."""
    fg, bg, styles = look
    if styles & 4:
        fg, bg = bg, fg
    if glyph == ' ':
        return (bg, styles & 2)
    return (fg, bg, styles & ~4)


def compare_frames(name, web, native):
    faults = []
    if len(web) != len(native):
        faults.append(f'{len(web)} frames in the page, {len(native)} in the native run')
    for i, (w, n) in enumerate(zip(web, native)):
        for r in range(25):
            if w['rows'][r] != n['rows'][r]:
                faults.append(f'frame {i} row {r + 1}: page {w["rows"][r]!r}, '
                              f'native {n["rows"][r]!r}')
                continue
            for c in range(80):
                glyph = n['rows'][r][c]
                wl, nl = visible(w['looks'][r][c], glyph), visible(n['looks'][r][c], glyph)
                if wl != nl:
                    faults.append(f'frame {i} row {r + 1} column {c + 1} {glyph!r}: '
                                  f'page {wl}, native {nl}')
                    break
        if n['cursor'] is not None and w['cursor'] != n['cursor']:
            faults.append(f'frame {i}: cursor at {w["cursor"]} in the page, {n["cursor"]}')
    return [f'{name}: {f}' for f in faults[:10]]


def type_keys(driver, keys):
    """Types each key and reads the frame the installer shows next; the input as typed."""
    frames = []
    driver.execute_async_script('tovinstl.whenIdle().then(arguments[0])')
    frames.append(driver.execute_script(SNAPSHOT))
    area = driver.find_element('css selector', '.xterm-helper-textarea')
    for k in keys:
        area.send_keys(k)
        driver.execute_async_script('tovinstl.whenIdle().then(arguments[0])')
        if driver.execute_script('return tovinstl.finished') is None:
            frames.append(driver.execute_script(SNAPSHOT))
    finished = driver.execute_script('return tovinstl.finished')
    typed = driver.execute_script('return tovinstl.typed')
    return frames, finished, typed


def native_run(files_dir, typed):
    chunks = [s.encode('utf-8').hex() for s in typed]
    out = subprocess.run([TOVSCRIPT, files_dir] + chunks, check=True, capture_output=True)
    return json.loads(out.stdout)


def open_page(driver):
    driver.get(URL)
    driver.execute_script('window.scrollTo(0, 0)')


def start_in_folder(driver, files):
    """The folder path of the page, on the browser's origin-private file system: the same
    handles and writable streams as a folder the user opens."""
    encoded = {n: base64.b64encode(b).decode() for n, b in files.items()}
    driver.execute_async_script("""
      const [files, done] = arguments;
      (async () => {
        const root = await navigator.storage.getDirectory();
        await root.removeEntry('tov', {recursive: true}).catch(() => {});
        const dir = await root.getDirectoryHandle('tov', {create: true});
        for (const [name, b64] of Object.entries(files)) {
          const w = await (await dir.getFileHandle(name, {create: true})).createWritable();
          await w.write(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
          await w.close();
        }
        tovinstl.startFolder(dir);
        done();
      })();""", encoded)


def folder_files(driver):
    encoded = driver.execute_async_script("""
      const done = arguments[0];
      (async () => {
        const dir = await (await navigator.storage.getDirectory()).getDirectoryHandle('tov');
        const out = {};
        for await (const [name, handle] of dir.entries()) {
          const bytes = new Uint8Array(await (await handle.getFile()).arrayBuffer());
          let s = '';
          for (let i = 0; i < bytes.length; i += 8192)
            s += String.fromCharCode(...bytes.subarray(i, i + 8192));
          out[name] = btoa(s);
        }
        done(out);
      })();""")
    return {n: base64.b64decode(b) for n, b in encoded.items()}


def download_files(driver, folder):
    """Clicks every download link the page offers; the files as the browser saved them."""
    links = driver.find_elements('css selector', '#downloads a')
    for a in links:
        a.click()
    wanted = {a.get_attribute('download') for a in links}
    got = {}
    for _ in range(100):
        got = {n: open(os.path.join(folder, n), 'rb').read()
               for n in os.listdir(folder) if n in wanted}
        if set(got) == wanted:
            break
        time.sleep(0.1)
    return got


def compare_files(name, web, native_dir, original):
    faults = []
    for n in NAMES:
        mine = open(os.path.join(native_dir, n), 'rb').read()
        if web.get(n, original[n]) != mine:
            faults.append(f'{name}: {n} differs from the native run\'s')
    return faults


def expect(name, condition, what):
    return [] if condition else [f'{name}: {what}']


def down(n):
    return [Keys.ARROW_DOWN] * n


def break_tov_res(path):
    with open(os.path.join(path, 'TOV.RES'), 'r+b') as f:
        f.truncate(3000)


# name, how the page gets the files, keys, what the files must show, a damage to the files
SCENARIOS = [
    ('settings change and save', 'folder',
     [Keys.F1, Keys.ARROW_DOWN, Keys.ENTER, Keys.ARROW_DOWN, Keys.ENTER] + F10 + F10,
     lambda o, n: n['TOV.EXE'] != o['TOV.EXE'] and n['TOV.RES'] == o['TOV.RES'], None),
    ('a driver of each kind', 'folder',
     [Keys.F3] + down(2) + [Keys.ENTER] + F10 + [Keys.F4] + down(3) + [Keys.ENTER] + F10 +
     [Keys.ESCAPE, '5'] + down(1) + [Keys.ENTER] + F10 + F10,
     lambda o, n: n['TOV.RES'] != o['TOV.RES'], None),
    ('abandon', 'demo',
     [Keys.F2, Keys.ENTER, Keys.ARROW_DOWN, Keys.ENTER] + F10 + F9,
     lambda o, n: n == o, None),
    ('a resource file that fails (ERR)', 'folder',
     [Keys.F4, Keys.ARROW_DOWN, Keys.ENTER] + F10 + [Keys.ENTER] + F9,
     lambda o, n: n == o, break_tov_res),
    ('Ctrl+C after a change', 'folder',
     [Keys.F2, Keys.ENTER] + F10 + [Keys.CONTROL + 'c'],
     lambda o, n: True, None),
    ('the download fallback', 'files',
     [Keys.F4] + down(2) + [Keys.ENTER] + F10 + [Keys.F1, Keys.ENTER] + F10 + F10,
     lambda o, n: n['TOV.EXE'] != o['TOV.EXE'] and n['TOV.RES'] != o['TOV.RES'], None),
]


def run(driver, work, downloads, scenario):
    name, source, keys, changed, damage = scenario
    web_dir, native_dir = os.path.join(work, 'web'), os.path.join(work, 'native')
    original = demo(web_dir, damage)
    demo(native_dir, damage)
    open_page(driver)
    if source == 'folder':
        start_in_folder(driver, original)
    elif source == 'files':
        picker = driver.find_element('id', 'pick-files')
        picker.send_keys('\n'.join(os.path.join(web_dir, n) for n in NAMES))
    else:
        driver.find_element('id', 'demo').click()
    frames, finished, typed = type_keys(driver, keys)
    # Ctrl+C ends the run at once in the page, as in a terminal; the headless back end has
    # no such key, and its run goes as far as the keys before it.
    interrupted = typed[-1] == '\x03'
    native = native_run(native_dir, typed[:-1] if interrupted else typed)
    faults = compare_frames(name, frames, native['frames'])
    faults += expect(name, finished is not None, 'the run did not end')
    if finished is None:
        return faults
    if interrupted:
        faults += expect(name, finished['status'] == 130 and 'Interrupted' in finished['text'],
                         f'the page ended with {finished}')
        faults += expect(name, folder_files(driver) == original, 'a file changed')
        return faults
    faults += expect(name, finished['status'] == native['status'],
                     f'status {finished["status"]} in the page, {native["status"]} native')
    said = native['out'].replace('\a', '').strip()  # the bell rings; it is not said
    faults += expect(name, said and said in finished['text'],
                     f'the page says {finished["text"]!r}, the installer said {said!r}')
    result = {n: open(os.path.join(native_dir, n), 'rb').read() for n in NAMES}
    faults += expect(name, changed(original, result), 'the native run did not do what it should')
    if source == 'folder':
        faults += compare_files(name, folder_files(driver), native_dir, original)
    elif source == 'files':
        downloads = download_files(driver, downloads)
        faults += expect(name, set(downloads) == {n for n in NAMES if result[n] != original[n]},
                         f'downloads offered: {sorted(downloads)}')
        faults += compare_files(name, downloads, native_dir, original)
        word = driver.find_element('id', 'downloads').text
        faults += expect(name, 'in place of the originals' in word, 'no word to replace them')
    else:
        faults += expect(name, finished['changed'] == [], f'demo wrote {finished["changed"]}')
    return faults


def main():
    global URL
    server, URL = serve(SITE)
    downloads = tempfile.mkdtemp(prefix='tovweb-downloads-')
    driver, profile = browser(downloads)
    faults = []
    try:
        for scenario in SCENARIOS:
            work = tempfile.mkdtemp(prefix='tovweb-')
            try:
                found = run(driver, work, downloads, scenario)
            except Exception as e:  # one scenario's breakage does not hide the others'
                found = [f'{scenario[0]}: {type(e).__name__}: {str(e).splitlines()[0]}']
            finally:
                shutil.rmtree(work)
                for n in os.listdir(downloads):
                    os.remove(os.path.join(downloads, n))
            print(f'{scenario[0]}: {"ok" if not found else "FAILED"}')
            faults += found
        requests = driver.execute_script(
            "return performance.getEntriesByType('resource').map((e) => e.name)")
        strangers = [r for r in requests if not r.startswith(URL)]
        faults += expect('requests', not strangers, f'requests beyond the site: {strangers}')
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(downloads, ignore_errors=True)
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())

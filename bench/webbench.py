#!/usr/bin/python3
"""What the browser build costs, in Debian's headless Chromium.

  bench/webbench.py SITE_DIR [RUNS]      (scripts/web.sh --build-only makes build-web/site)

- the size of the installer's .wasm and .js, and of the whole page, as served and gzipped;
- the first frame: bytes written to the emulator (the pty benchmark's figure for a
  terminal), and the time from a click on the demo button to the first frame shown (fresh
  program instance, demo files fetched, first frame parsed by xterm.js), against the time
  xterm.js alone takes to take those bytes and paint them;
- key to frame: Down on the run-time page, from the input reaching the emulator to the
  installer's next frame painted, against xterm.js alone writing the same frame's bytes.
Medians of RUNS (default 7) page loads, 20 keys each; ratios against the baselines measured
in the same run.
"""
import gzip
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests',
                                'web'))
from browser import browser, serve  # noqa: E402

SITE = sys.argv[1]
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 7

# Wraps the page's writes to the emulator to keep each frame's bytes, then starts the demo.
START = """
const done = arguments[0];
const writes = [];
const original = Run.prototype.write;
Run.prototype.write = function (bytes) { writes.push(bytes); original.call(this, bytes); };
window.benchWrites = writes;
const t0 = performance.now();
document.getElementById('demo').click();
tovinstl.whenIdle().then(() => requestAnimationFrame(() => {
  const firstFrame = performance.now() - t0;
  const bytes = writes.reduce((n, w) => n + w.length, 0);
  // xterm.js alone: the same bytes into a fresh emulator's buffer, painted.
  const alone = new Terminal({cols: 80, rows: 25});
  const box = document.createElement('div');
  document.body.append(box);
  alone.open(box);
  const t1 = performance.now();
  let left = writes.length;
  for (const w of writes) alone.write(w, () => { if (--left === 0) requestAnimationFrame(() => {
    done({firstFrame, bytes, alone: performance.now() - t1});
    alone.dispose();
    box.remove();
  }); });
}));
"""

KEYS = """
const done = arguments[0];
const times = [], alone = [];
const term = tovinstl.term;
const step = (i) => {
  if (i === 20) { done({times, alone}); return; }
  const before = benchWrites.length;
  const t0 = performance.now();
  term.input('\\x1b[B', true);
  tovinstl.whenIdle().then(() => requestAnimationFrame(() => {
    times.push(performance.now() - t0);
    const frame = benchWrites.slice(before);
    const t1 = performance.now();
    let left = frame.length;
    if (left === 0) { alone.push(0); step(i + 1); return; }
    for (const w of frame) term.write(w, () => { if (--left === 0) requestAnimationFrame(() => {
      alone.push(performance.now() - t1);
      step(i + 1);
    }); });
  }));
};
tovinstl.whenIdle().then(() => step(0));
"""


def size(name):
    data = open(os.path.join(SITE, name), 'rb').read()
    return len(data), len(gzip.compress(data, 9))


def main():
    print('sizes, as served / gzipped')
    total = [0, 0]
    for name in sorted(os.listdir(SITE)):
        path = os.path.join(SITE, name)
        if not os.path.isfile(path):
            continue
        raw, packed = size(name)
        total[0] += raw
        total[1] += packed
        if name.startswith('tovinstl.') or name == 'xterm.js':
            print(f'  {name:<16} {raw / 1024:8.1f} KiB  {packed / 1024:7.1f} KiB')
    print(f'  {"the whole page":<16} {total[0] / 1024:8.1f} KiB  {total[1] / 1024:7.1f} KiB'
          '  (without the demo installation)')

    server, url = serve(SITE)
    driver, profile = browser()
    first, alone_first, keys, alone_keys, frame_bytes = [], [], [], [], []
    try:
        for _ in range(RUNS):
            driver.get(url)
            r = driver.execute_async_script(START)
            first.append(r['firstFrame'])
            alone_first.append(r['alone'])
            frame_bytes.append(r['bytes'])
            driver.execute_script("tovinstl.term.input('\\x1bOP', true)")  # F1: run-time page
            k = driver.execute_async_script(KEYS)
            keys += k['times']
            alone_keys += k['alone']
    finally:
        driver.quit()
        server.shutdown()
    m = statistics.median
    print(f'first frame ({RUNS} loads, medians)')
    print(f'  bytes to the emulator   {m(frame_bytes):8.0f}')
    print(f'  xterm.js alone          {m(alone_first):8.1f} ms  (baseline)')
    print(f'  demo click to frame     {m(first):8.1f} ms  {m(first) / m(alone_first):6.1f}x')
    print(f'key to frame (Down on the run-time page, {len(keys)} keys, medians)')
    print(f'  xterm.js alone          {m(alone_keys):8.2f} ms  (baseline)')
    print(f'  installer and emulator  {m(keys):8.2f} ms  {m(keys) / m(alone_keys):6.2f}x')


if __name__ == '__main__':
    main()

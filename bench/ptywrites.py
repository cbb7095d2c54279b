#!/usr/bin/env python3
"""Counts the write() calls a full-screen program makes for its first frame and for each key.

Runs the program in an 80x25 pseudo-terminal under strace, types the keys one at a time
(each after the output has been quiet for a while, as ptybench does), and puts every write
to standard output or standard error into the phase it happened in. Over a slow link each
call can become a packet of its own, so fewer is better; 1 per key is the floor.

    ptywrites.py [--runs N] [--cwd DIR] [--prep SHELLCMD] --keys 'F1 Down*5 F9' -- CMD...

Prints one line: the program, first-frame writes, writes per key (median and most, the
final key left out: it ends the program) and the final key's writes. Only the Python
standard library and strace are needed.
"""
import argparse
import fcntl
import os
import pty
import re
import select
import shlex
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

CSI = "\x1b["
SS3 = "\x1bO"
# Key tokens as xterm sends them; the cursor keys follow the program's cursor-key mode.
FIXED = {
    "F1": SS3 + "P", "F2": SS3 + "Q", "F3": SS3 + "R", "F4": SS3 + "S",
    "F5": CSI + "15~", "F6": CSI + "17~", "F7": CSI + "18~", "F8": CSI + "19~",
    "F9": CSI + "20~", "F10": CSI + "21~", "Insert": CSI + "2~", "Delete": CSI + "3~",
    "PgUp": CSI + "5~", "PgDn": CSI + "6~", "Enter": "\r", "Tab": "\t", "Esc": "\x1b",
    "Backspace": "\x7f", "Space": " ",
}
CURSOR = {"Up": "A", "Down": "B", "Right": "C", "Left": "D", "Home": "H", "End": "F"}
WRITE = re.compile(r"^(?:\d+\s+)?(\d+\.\d+) (write|writev|pwrite64)\((\d+),")


def tokens(keys):
    for token in keys.replace(",", " ").split():
        name, _, count = token.partition("*")
        for _ in range(int(count or 1)):
            yield name


def key_bytes(name, application_cursor):
    if name in CURSOR:
        return (SS3 if application_cursor else CSI) + CURSOR[name]
    if name in FIXED:
        return FIXED[name]
    if name.startswith("text:"):
        return name[5:]
    return name


def read_quiet(fd, quiet_s, limit_s, sink):
    """Reads until `quiet_s` passes without a byte (or `limit_s` in all); False at EOF."""
    deadline = time.monotonic() + limit_s
    last = time.monotonic()
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], quiet_s)
        if not ready:
            if time.monotonic() - last >= quiet_s:
                return True
            continue
        try:
            data = os.read(fd, 65536)
        except OSError:
            return False
        if not data:
            return False
        sink.append(data)
        last = time.monotonic()
    return True


def one_run(command, keys, cwd, term, quiet_s):
    log = tempfile.NamedTemporaryFile(prefix="ptywrites", suffix=".log", delete=False)
    log.close()
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, TERM=term)
    for name in ("LINES", "COLUMNS", "TMUX", "TMUX_PANE"):
        env.pop(name, None)

    def controlling_terminal():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    strace = ["strace", "-f", "-qq", "-ttt", "-e", "trace=write,writev,pwrite64",
              "-e", "signal=none", "-o", log.name, "--"]
    child = subprocess.Popen(strace + command, stdin=slave, stdout=slave, stderr=slave,
                             cwd=cwd, env=env, preexec_fn=controlling_terminal)
    os.close(slave)
    output = []
    phases = [time.time()]
    read_quiet(master, quiet_s, 10, output)
    for name in keys:
        application = b"\x1b[?1h" in b"".join(output).split(b"\x1b[?1l")[-1]
        phases.append(time.time())
        os.write(master, key_bytes(name, application).encode())
        if not read_quiet(master, quiet_s, 10, output):
            break
    try:
        child.wait(timeout=5)
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()
    os.close(master)

    counts = [0] * len(phases)
    with open(log.name) as f:
        for line in f:
            m = WRITE.match(line)
            if not m or int(m.group(3)) not in (1, 2):
                continue
            at = float(m.group(1))
            phase = max(i for i, start in enumerate(phases) if start <= at) if at >= phases[0] else 0
            counts[phase] += 1
    os.unlink(log.name)
    return counts


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--cwd", default=".")
    parser.add_argument("--prep", help="shell command run before every run")
    parser.add_argument("--keys", required=True)
    parser.add_argument("--term", default="xterm-256color")
    parser.add_argument("--quiet-ms", type=int, default=100)
    parser.add_argument("--name")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if len(command) == 1:
        command = shlex.split(command[0])
    keys = list(tokens(args.keys))
    first, per_key, final = [], [], []
    for _ in range(args.runs):
        if args.prep:
            subprocess.run(args.prep, shell=True, check=True)
        counts = one_run(command, keys, args.cwd, args.term, args.quiet_ms / 1000)
        first.append(counts[0])
        per_key.extend(counts[1:-1])
        final.append(counts[-1])
    name = args.name or os.path.basename(command[0])
    print(f"{name:<10} first frame {statistics.median(first):>4.0f}   per key median "
          f"{statistics.median(per_key):>3.0f} max {max(per_key):>3}   final key "
          f"{statistics.median(final):>3.0f}   ({args.runs} runs, {len(keys) - 1} keys each)")


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Runs clang-tidy over translation units, skipping a unit whose every input was found clean
before, as ccache skips a compile.

A unit's key is a hash of everything clang-tidy's verdict depends on: the clang-tidy binary
(version, size and time), every .clang-tidy file of the tree, the unit's path and compile
command (with the source and build directories written as placeholders, so that another
clone of the same sources finds the same keys), and the path and content of every file the
unit reads, system headers included, as clang lists them. Only a clean verdict is stored, as
an empty file named by the key; a unit with warnings is checked again every time.

Usage: scripts/tidy.py BUILD_DIR UNIT...
The cache lives in $TOV_TIDY_CACHE, or $XDG_CACHE_HOME/tovinstl/clang-tidy (~/.cache when
XDG_CACHE_HOME is unset); TOV_TIDY_CACHE=off checks every unit.
"""

import concurrent.futures
import hashlib
import json
import os
import shlex
import shutil
import subprocess
import sys
import time
from pathlib import Path

CACHE_DAYS = 30


def cache_directory():
    chosen = os.environ.get("TOV_TIDY_CACHE")
    if chosen == "off":
        return None
    if chosen:
        return Path(chosen)
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(Path.home(), ".cache")
    return Path(base) / "tovinstl" / "clang-tidy"


def tool_identity():
    binary = os.path.realpath(shutil.which("clang-tidy"))
    version = subprocess.run([binary, "--version"], capture_output=True, text=True,
                             check=True).stdout
    status = os.stat(binary)
    return f"{binary}\n{version}\n{status.st_size} {status.st_mtime_ns}\n"


def configuration_identity(source):
    listed = subprocess.run(["git", "ls-files", "*.clang-tidy", ".clang-tidy"], cwd=source,
                            capture_output=True, text=True, check=True).stdout.split()
    digest = hashlib.sha256()
    for name in sorted(listed):
        digest.update(name.encode() + b"\0" + (source / name).read_bytes() + b"\0")
    return digest.hexdigest()


def dependencies(make_rule):
    """The prerequisites of a make rule as clang -M writes it (spaces escaped by '\\')."""
    text = make_rule.replace("\\\n", " ")
    text = text[text.index(":") + 1:]
    paths, current, escaped = [], "", False
    for char in text:
        if escaped:
            current += char
            escaped = False
        elif char == "\\":
            escaped = True
        elif char.isspace():
            if current:
                paths.append(current)
            current = ""
        else:
            current += char
    if current:
        paths.append(current)
    return paths


class Keys:
    def __init__(self, source, build, shared):
        self.source = str(source)
        self.build = str(build)
        self.shared = shared
        self.contents = {}

    def placeholders(self, text):
        # The build directory usually lies inside the source directory: replace it first.
        return text.replace(self.build, "@BUILD@").replace(self.source, "@SOURCE@")

    def file_hash(self, path):
        known = self.contents.get(path)
        if known is None:
            known = hashlib.sha256(Path(path).read_bytes()).hexdigest()
            self.contents[path] = known
        return known

    def key(self, unit, entry):
        arguments = shlex.split(entry["command"])
        if "-o" in arguments:
            at = arguments.index("-o")
            del arguments[at:at + 2]
        listed = subprocess.run(["clang++", *[a for a in arguments[1:] if a != "-c"], "-M"],
                                cwd=entry["directory"], capture_output=True, text=True)
        if listed.returncode != 0:
            return None
        digest = hashlib.sha256()
        digest.update(self.shared.encode())
        digest.update(unit.encode() + b"\0")
        digest.update(self.placeholders(" ".join(arguments)).encode() + b"\0")
        for path in dependencies(listed.stdout):
            full = os.path.normpath(os.path.join(entry["directory"], path))
            digest.update(self.placeholders(full).encode() + b"\0")
            digest.update(self.file_hash(full).encode() + b"\0")
        return digest.hexdigest()


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source = Path(__file__).resolve().parent.parent
    build = Path(sys.argv[1]).resolve()
    units = sys.argv[2:]
    entries = {os.path.normpath(e["file"]): e
               for e in json.loads((build / "compile_commands.json").read_text())}
    cache = cache_directory()
    keys = Keys(source, build, tool_identity() + configuration_identity(source))

    def check(unit):
        entry = entries.get(str(source / unit))
        if entry is None:
            return unit, False, f"{unit}: not in {build}/compile_commands.json\n"
        key = keys.key(unit, entry) if cache else None
        stamp = cache / key if key else None
        if stamp and stamp.exists():
            try:
                os.utime(stamp)  # the pruning below goes by the time of last use
            except OSError:
                pass
            return unit, True, None
        run = subprocess.run(["clang-tidy", "-p", str(build), "--quiet",
                              "--warnings-as-errors=*", str(source / unit)],
                             capture_output=True, text=True)
        if run.returncode != 0:
            return unit, False, run.stdout + run.stderr
        if stamp:
            try:
                stamp.parent.mkdir(parents=True, exist_ok=True)
                stamp.touch()
            except OSError:
                pass  # a cache that can't be written only costs time
        return unit, False, None

    failed = reused = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
        for unit, hit, problem in pool.map(check, units):
            reused += hit
            if problem is not None:
                failed += 1
                sys.stdout.write(problem)
    if cache and cache.is_dir():
        old = time.time() - CACHE_DAYS * 86400
        for stamp in cache.iterdir():
            try:
                if stamp.stat().st_mtime < old:
                    stamp.unlink()
            except OSError:
                pass
    files = f"{len(units)} file" + ("s" if len(units) != 1 else "")
    if failed:
        print(f"clang-tidy: {failed} of {files} with warnings")
        return 1
    print(f"clang-tidy: {files}, no warnings ({reused} unchanged since a clean check)")
    return 0


if __name__ == "__main__":
    sys.exit(main())

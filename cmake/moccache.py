#!/usr/bin/env python3
"""moc with a cache shared by the clones of the tree (see docs/build.md).

Called by the build as each target's moc: moccache.py <moc> <source> <build>
<moc arguments>. A fresh clone runs moc on every header again (ccache does
not cover it), and moc reads the Qt headers that each header includes: about
a second a header. The cache works as the compiler cache does: an entry is
found by moc's arguments (with the clone's folders taken out) and the
header's content, and is used only while every file that moc read for it
(its dependency file) still holds the same content. Without ZEL_MOC_CACHE in
the environment it runs moc alone.
"""

import hashlib
import json
import os
import subprocess
import sys
import tempfile


def digest(data):
    return hashlib.sha256(data).hexdigest()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write_atomically(path, data):
    folder = os.path.dirname(path)
    os.makedirs(folder, exist_ok=True)
    fd, temporary = tempfile.mkstemp(dir=folder)
    with os.fdopen(fd, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


class Folders:
    """Turns the clone's absolute paths into names that every clone shares."""

    def __init__(self, source, build):
        # The longer first: the build folder usually lies inside the source.
        self.pairs = sorted([(build, "@B"), (source, "@S")], key=lambda p: -len(p[0]))

    def neutral(self, text):
        for path, mark in self.pairs:
            text = text.replace(path, mark)
        return text

    def local(self, text):
        for path, mark in self.pairs:
            text = text.replace(mark, path)
        return text


def dependencies(depfile_text):
    """The files of a make-style dependency file, after the target's colon."""
    body = depfile_text.replace("\\\n", " ")
    body = body.split(": ", 1)[1] if ": " in body else ""
    files, current, escaped = [], "", False
    for ch in body:
        if escaped:
            current += ch
            escaped = False
        elif ch == "\\":
            escaped = True
        elif ch.isspace():
            if current:
                files.append(current)
            current = ""
        else:
            current += ch
    if current:
        files.append(current)
    return files


def main(argv):
    moc, source, build, arguments = argv[1], argv[2], argv[3], argv[4:]
    cache = os.environ.get("ZEL_MOC_CACHE")
    if not cache or "-o" not in arguments:
        return subprocess.call([moc] + arguments)
    output = arguments[arguments.index("-o") + 1]
    depfile = output + ".d" if "--output-dep-file" in arguments else None
    header = arguments[-1]
    folders = Folders(os.path.normpath(source), os.path.normpath(build))

    moc_stat = os.stat(moc)
    key = digest("\0".join(
        [moc, str(moc_stat.st_size), str(int(moc_stat.st_mtime)), os.path.relpath(source, build)]
        + [folders.neutral(a) for a in arguments]).encode() + b"\0" + read(header))
    manifest_path = os.path.join(cache, key[:2], key + ".json")

    hashes = {}

    def current(path):
        if path not in hashes:
            try:
                hashes[path] = digest(read(path))
            except OSError:
                hashes[path] = None
        return hashes[path]

    try:
        entries = json.loads(read(manifest_path))
    except (OSError, ValueError):
        entries = []
    for entry in entries:
        if all(current(folders.local(p)) == h for p, h in entry["files"]):
            try:
                result = read(os.path.join(cache, entry["result"][:2], entry["result"]))
            except OSError:
                break
            write_atomically(output, result)
            if depfile:
                write_atomically(depfile, folders.local(entry["depfile"]).encode())
            sys.stderr.write(entry.get("messages", ""))
            return 0

    run = subprocess.run([moc] + arguments, stderr=subprocess.PIPE)
    messages = run.stderr.decode(errors="replace")
    sys.stderr.write(messages)
    if run.returncode != 0 or not depfile:
        return run.returncode
    result = read(output)
    depfile_text = read(depfile).decode()
    files = [f for f in dependencies(depfile_text) if os.path.normpath(f) != os.path.normpath(output)]
    if any(current(f) is None for f in files):
        return 0
    result_key = digest(result)
    write_atomically(os.path.join(cache, result_key[:2], result_key), result)
    entries.append({"files": [[folders.neutral(f), current(f)] for f in files],
                    "result": result_key,
                    "depfile": folders.neutral(depfile_text),
                    "messages": messages})
    # A header read with other versions of its includes gets one more entry;
    # the newest few are enough.
    write_atomically(manifest_path, json.dumps(entries[-4:]).encode())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

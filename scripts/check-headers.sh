#!/usr/bin/env bash
# Compiles every header of the product alone, so a header that uses a class
# it does not include fails here rather than in whichever unity batch first
# includes it without its neighbours. Needs a configured
# build folder (it reads the compiler options from compile_commands.json).
#
#   scripts/check-headers.sh [folder...]     (default: every product folder)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
[ -f "$ZEL_BUILD/compile_commands.json" ] || { echo "check-headers: configure $ZEL_BUILD first" >&2; exit 2; }
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(exe-monitor controller view terminalconf quirelle tessaly)
python3 - "$ZEL_SRC" "$ZEL_BUILD" "$ZEL_JOBS" "${folders[@]}" <<'PY'
import json, os, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor
src, build, jobs, folders = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
# One set of options per folder: the first source compiled in it.
opts = {}
for e in json.load(open(os.path.join(build, 'compile_commands.json'))):
    d = os.path.dirname(os.path.relpath(e['file'], src))
    if d in opts or d.startswith(('..', 'build')):
        continue
    args = shlex.split(e['command'])
    keep, skip = [], False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a in ('-o', '-c', '-include', '-MF', '-MT'):
            skip = True
            continue
        if a.endswith('.cpp') or a == '-MD':
            continue
        keep.append(a)
    opts[d] = [args[0]] + keep
headers = subprocess.check_output(['git', '-C', src, 'ls-files'] + folders, text=True).split()
headers = [h for h in headers if h.endswith('.h')]
def check(h):
    d = os.path.dirname(h)
    o = opts.get(d)
    while o is None and d:
        d = os.path.dirname(d)
        o = opts.get(d)
    if o is None:
        # A folder without sources of its own (a library's top folder):
        # the options of one below it.
        top = os.path.dirname(h) + '/'
        o = next((v for k, v in sorted(opts.items()) if k.startswith(top)), None)
    if o is None:
        return h, 'no compile options for its folder'
    r = subprocess.run(o + ['-fsyntax-only', '-x', 'c++', '-include', os.path.join(src, h), '/dev/null'],
                       cwd=build, capture_output=True, text=True)
    return h, (r.stderr if r.returncode else None)
bad = 0
with ThreadPoolExecutor(jobs) as ex:
    for h, err in ex.map(check, headers):
        if err:
            bad += 1
            print('=== %s\n%s' % (h, err[:2000]))
print('check-headers: %d of %d headers do not compile alone' % (bad, len(headers)))
sys.exit(1 if bad else 0)
PY

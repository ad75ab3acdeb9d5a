#!/usr/bin/env python3
"""Finds circles of includes among the files of a folder (app/ by default).

A file and its header are one unit (app/Replay.cpp and app/Replay.h are "app/Replay"),
so a circle through a header's implementation counts: app/A.cpp including app/B.h whose
app/B.cpp includes app/A.h is a circle A -> B -> A. Prints every unit's includes and each
circle found; exits 1 when there is one.
    python3 scripts/include-cycles.py [ROOT] [FOLDER ...]
"""
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
folders = sys.argv[2:] or ["app", "app/web"]
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

units = {}
for folder in folders:
    for name in sorted(os.listdir(os.path.join(root, folder))):
        base, ext = os.path.splitext(name)
        if ext not in (".cpp", ".h"):
            continue
        unit = f"{folder}/{base}"
        with open(os.path.join(root, folder, name), encoding="utf-8") as f:
            for target in include.findall(f.read()):
                t = os.path.splitext(target)[0]
                if any(t.startswith(d + "/") and "/" not in t[len(d) + 1:] for d in folders) and t != unit:
                    units.setdefault(unit, set()).add(t)
                else:
                    units.setdefault(unit, set())

circles = []
state = {}
path = []


def visit(u):
    state[u] = 1
    path.append(u)
    for v in sorted(units.get(u, ())):
        if state.get(v) == 1:
            circles.append(path[path.index(v):] + [v])
        elif v not in state:
            visit(v)
    path.pop()
    state[u] = 2


for u in sorted(units):
    if u not in state:
        visit(u)
for u in sorted(units):
    print(f"{u}: {' '.join(sorted(units[u])) or '-'}")
for c in circles:
    print("circle: " + " -> ".join(c))
print(f"{len(units)} units, {len(circles)} circles")
sys.exit(1 if circles else 0)

#!/usr/bin/env python3
"""Fails when modules of src/ include each other in a cycle, when a module includes one above it in
the declared order of the game's modules, or when the economy includes more than its few
foundations: module-cycles.py [ROOT=.]

A module is a folder under src/ (src/platform/X for the engine); a file of module A that includes
"B/..." makes an edge A -> B. Each group of modules that reach each other is printed on one line,
with one of its cycles as an example; each include against the order is printed with its file."""
import os
import re
import sys
from collections import deque

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")

# The game's modules from the top down. A module may include modules of its own tier or below it,
# and the engine (platform/...), which is below them all and never includes game code. A new
# module must be placed here.
TIERS = [
    ["app"],
    ["content"],
    ["game"],
    ["bonus", "collection", "progression"],
    ["traffic", "ui"],
    ["upgrades", "scoring"],
    ["services", "audio", "meshtools", "replay"],
    ["economy"],
    ["save", "localisation"],
    ["datafiles"],
    ["common"],
]
ENGINE_TIER = len(TIERS)

# The economy owns money, experience, unlocks and saving: it stands on the save record, the shared
# vocabulary and a few engine basics only, so nothing of the game's screens can leak into it.
ECONOMY_MAY_INCLUDE = {"save", "common", "platform/core", "platform/log", "platform/random", "platform/curve",
                       "platform/math"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def module_of(path, src):
    """The module of a path below src/ (or of an include written from src/), or None."""
    parts = path.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        name = "platform/" + parts[1]
    elif len(parts) > 1 and parts[0] != "platform":
        name = parts[0]
    else:
        return None
    return name if os.path.isdir(os.path.join(src, name)) else None


def include_graph(src):
    edges = {}
    for folder, _, files in os.walk(src):
        for file in files:
            if not file.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, file)
            a = module_of(os.path.relpath(path, src).replace(os.sep, "/"), src)
            if a is None:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for included in INCLUDE.findall(f.read()):
                    b = module_of(included, src)
                    if b is not None and b != a:
                        edges.setdefault(a, set()).add(b)
    return edges


def strongly_connected(edges):
    """Tarjan's algorithm, iterative; returns the components of more than one module."""
    nodes = sorted(set(edges) | {b for targets in edges.values() for b in targets})
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    for root in nodes:
        if root in index:
            continue
        work = [(root, iter(sorted(edges.get(root, ()))))]
        index[root] = low[root] = len(index)
        stack.append(root)
        on_stack.add(root)
        while work:
            v, successors = work[-1]
            w = next(successors, None)
            if w is None:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[v])
                if low[v] == index[v]:
                    group = []
                    while True:
                        x = stack.pop()
                        on_stack.discard(x)
                        group.append(x)
                        if x == v:
                            break
                    if len(group) > 1:
                        groups.append(sorted(group))
            elif w not in index:
                index[w] = low[w] = len(index)
                stack.append(w)
                on_stack.add(w)
                work.append((w, iter(sorted(edges.get(w, ())))))
            elif w in on_stack:
                low[v] = min(low[v], index[w])
    return sorted(groups)


def shortest_cycle(start, group, edges):
    """A shortest path from start back to itself inside the group."""
    members = set(group)
    previous = {}
    queue = deque([start])
    while queue:
        v = queue.popleft()
        for w in sorted(edges.get(v, ())):
            if w not in members:
                continue
            if w == start:
                path = [v]
                while path[-1] != start:
                    path.append(previous[path[-1]])
                return list(reversed(path)) + [start]
            if w not in previous:
                previous[w] = v
                queue.append(w)
    return [start]


def tier_of(module):
    if module.startswith("platform/"):
        return ENGINE_TIER
    for tier, members in enumerate(TIERS):
        if module in members:
            return tier
    return None


def order_violations(src):
    """Lines naming each include that goes against the declared order, file by file."""
    problems = []
    for folder, _, files in os.walk(src):
        for file in sorted(files):
            if not file.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, file)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            a = module_of(rel, src)
            if a is None:
                continue
            if tier_of(a) is None:
                problems.append(f"Module {a} has no place in the module order of scripts/module-cycles.py")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for included in INCLUDE.findall(f.read()):
                    b = module_of(included, src)
                    if b is None or b == a:
                        continue
                    if a == "economy" and b not in ECONOMY_MAY_INCLUDE:
                        problems.append(f"src/{rel} includes {included}: the economy stands on save, common and engine basics only")
                    elif tier_of(b) is None or tier_of(b) < tier_of(a):
                        problems.append(f"src/{rel} includes {included}: {a} is below {b} in the module order")
    return sorted(set(problems))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    src = os.path.join(root, "src")
    if not os.path.isdir(src):
        print(f"module-cycles.py: no src/ folder in {root}")
        return 2
    edges = include_graph(src)
    groups = strongly_connected(edges)
    for group in groups:
        example = " -> ".join(shortest_cycle(group[0], group, edges))
        print(f"Modules in an include cycle: {', '.join(group)} (e.g. {example})")
    violations = order_violations(src)
    for line in violations:
        print(line)
    return 1 if groups or violations else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The layer check: every include edge and target link of the libraries against one table.

The table is the one docs/architecture.md shows, between the lines "<!-- layers" and
"<!-- /layers -->": a row per layer with its sources (directories ending in "/", or files), its
targets and the layers it may use. The check reads the `#include "..."` lines of every source of
every layer and, given --links, the links between the targets (one line per target, written by
the build at configure time: "<target> <source dir> <linked target>..."). It prints one line per
edge outside the table, naming the file and line (or the CMakeLists.txt) and the edge.

Exit status: 0 when every edge is in the table, 1 when one is not, 2 when the table cannot be
read or is itself wrong (an unknown layer, a source or target in two rows, a cycle).
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
CODE = re.compile(r"`([^`]+)`")


class TableError(Exception):
    pass


class Layer:
    def __init__(self, name, sources, targets, uses):
        self.name = name
        self.sources = sources
        self.targets = targets
        self.uses = uses


def readTable(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    start = next((i for i, l in enumerate(lines) if l.startswith("<!-- layers")), None)
    end = next((i for i, l in enumerate(lines) if l.startswith("<!-- /layers")), None)
    if start is None or end is None or end < start:
        raise TableError(f"{path}: no table between '<!-- layers' and '<!-- /layers -->'")
    layers = {}
    for number, line in enumerate(lines[start + 1 : end], start + 2):
        if not line.startswith("|") or re.match(r"^\|[-| ]+\|$", line):
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 5:
            raise TableError(f"{path}:{number}: a row has 5 cells, this one {len(cells)}")
        if cells[0] == "layer":
            continue
        names = CODE.findall(cells[0])
        if len(names) != 1:
            raise TableError(f"{path}:{number}: the first cell names one layer in backquotes")
        name = names[0]
        if name in layers:
            raise TableError(f"{path}:{number}: layer {name} has two rows")
        layers[name] = Layer(name, CODE.findall(cells[2]), CODE.findall(cells[3]),
                             CODE.findall(cells[4]))
    if not layers:
        raise TableError(f"{path}: the table has no rows")
    checkTable(path, layers)
    return layers


def checkTable(path, layers):
    owners = {}
    for layer in layers.values():
        for used in layer.uses:
            if used not in layers:
                raise TableError(f"{path}: layer {layer.name} may use {used}, which is no layer")
        for key in [("source", s) for s in layer.sources] + [("target", t) for t in layer.targets]:
            if key in owners:
                raise TableError(f"{path}: {key[0]} {key[1]} is in layers {owners[key]} and "
                                 f"{layer.name}")
            owners[key] = layer.name
    # Layers are a stack: following "may use" never comes back.
    state = {}

    def visit(name, path_so_far):
        if state.get(name) == "done":
            return
        if state.get(name) == "open":
            cycle = path_so_far[path_so_far.index(name):] + [name]
            raise TableError(f"{path}: the layers use each other: {' -> '.join(cycle)}")
        state[name] = "open"
        for used in layers[name].uses:
            visit(used, path_so_far + [name])
        state[name] = "done"

    for name in layers:
        visit(name, [])


def layerOf(path, layers):
    """The layer of a repository path: the row with the longest source that holds it."""
    best, bestLength = None, -1
    for layer in layers.values():
        for source in layer.sources:
            holds = path.startswith(source) if source.endswith("/") else path == source
            if holds and len(source) > bestLength:
                best, bestLength = layer, len(source)
    return best


def isTestSource(path):
    parts = path.split("/")
    stem = os.path.splitext(parts[-1])[0]
    return "_test" in parts[:-1] or stem.endswith("_test")


def layerSources(root, layers):
    """Every source file under the layers' directories, with its layer, in a stable order."""
    found = set()
    for layer in layers.values():
        for source in layer.sources:
            if not source.endswith("/"):
                if os.path.isfile(os.path.join(root, source)):
                    found.add(source)
                continue
            for dirpath, dirnames, filenames in os.walk(os.path.join(root, source)):
                dirnames.sort()
                for filename in filenames:
                    if filename.endswith(SOURCE_SUFFIXES):
                        found.add(os.path.relpath(os.path.join(dirpath, filename), root))
    for path in sorted(found):
        path = path.replace(os.sep, "/")
        if not isTestSource(path):
            yield path, layerOf(path, layers)


def allowed(user, used):
    return used is user or used.name in user.uses


def usesText(layer):
    return ", ".join(layer.uses) if layer.uses else "nothing"


def includeFaults(root, layers):
    for path, layer in layerSources(root, layers):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match or "/" not in match.group(1):
                    continue
                included = match.group(1)
                used = layerOf(included, layers)
                if used is None:
                    # A header of another project; one of this repository outside every layer
                    # (a test's, an example's) is no library's to include.
                    if os.path.isfile(os.path.join(root, included)):
                        yield (f"{path}:{number}: {layer.name} includes \"{included}\", which is in "
                               f"no layer")
                    continue
                if not allowed(layer, used):
                    yield (f"{path}:{number}: {layer.name} includes \"{included}\" of layer "
                           f"{used.name}; {layer.name} may use {usesText(layer)}")


def linkFaults(path, layers):
    byTarget = {t: layer for layer in layers.values() for t in layer.targets}
    with open(path, encoding="utf-8") as f:
        rows = [line.split() for line in f if line.strip()]
    for target, directory, *links in rows:
        where = f"{directory}/CMakeLists.txt"
        layer = byTarget.get(target)
        if layer is None:
            yield f"{where}: target {target} is in no layer"
            continue
        for linked in links:
            used = byTarget.get(linked)
            if used is None:
                continue  # another project's, or one reported as in no layer above
            if not allowed(layer, used):
                yield (f"{where}: {target} ({layer.name}) links {linked} of layer {used.name}; "
                       f"{layer.name} may use {usesText(layer)}")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the repository's top directory")
    parser.add_argument("--table", required=True, help="the page that holds the table")
    parser.add_argument("--links", help="the targets' links, as the build writes them")
    parser.add_argument("--stamp", help="a file to touch when the check passes")
    args = parser.parse_args(argv)
    try:
        layers = readTable(args.table)
    except (OSError, TableError) as e:
        print(f"layer check: {e}", file=sys.stderr)
        return 2
    faults = list(includeFaults(args.root, layers))
    if args.links:
        faults += linkFaults(args.links, layers)
    if faults:
        print(f"{len(faults)} edge(s) outside the layer table of {args.table}:", file=sys.stderr)
        for fault in faults:
            print(fault, file=sys.stderr)
        return 1
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8"):
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

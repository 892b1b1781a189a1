#!/usr/bin/env python3
"""Checks an installed include/ tree: it holds no check source (a *_test.h header or one in a
_test/ folder), no internal/ header that no public header reaches through its includes, and
every header that an installed header includes by a quoted path of the tree is there too.

Usage: check_installed_headers.py INCLUDE_DIR. Prints one line per fault and exits 1 on any."""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def is_internal(path):
    return "internal" in path.split("/")[:-1]


def is_check_source(path):
    return "_test" in path.split("/")[:-1] or path.endswith("_test.h")


def check(include_dir):
    headers = {}
    for dirpath, _, names in os.walk(include_dir):
        for name in names:
            if name.endswith(".h"):
                full = os.path.join(dirpath, name)
                path = os.path.relpath(full, include_dir).replace(os.sep, "/")
                with open(full, encoding="utf-8") as f:
                    headers[path] = INCLUDE.findall(f.read())
    # The top directories of the tree: a quoted include under one of them names a header of the
    # package, which must be installed; any other (a dependency's) is not the tree's business.
    tops = {path.split("/")[0] for path in headers if "/" in path}
    faults = []
    for path in sorted(headers):
        if is_check_source(path):
            faults.append(f"{path}: a check source is installed")
        for included in headers[path]:
            if included.split("/")[0] in tops and included not in headers:
                faults.append(f'{path}: includes "{included}", which is not installed')
    reached = set()
    pending = [path for path in headers if not is_internal(path)]
    while pending:
        for included in headers.get(pending.pop(), []):
            if is_internal(included) and included not in reached:
                reached.add(included)
                pending.append(included)
    for path in sorted(headers):
        if is_internal(path) and path not in reached:
            faults.append(f"{path}: an internal header that no public header includes is installed")
    return faults


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        print(__doc__, file=sys.stderr)
        return 2
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

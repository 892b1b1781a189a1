#!/usr/bin/env python3
"""Writes the translation units the compile-time benchmark compiles.

For each library: a file that only includes its assertion header, and a suite of 100 checks of
10 assertions each (5 on ints, 5 on std::strings), the same checks in each library's own form:

    ours     assert::Equal(t, a, b) in ASSERT_CHECK (a check function taking harness::T&,
             registered where it is defined)
    gtest    EXPECT_EQ(a, b) in TEST
    catch2   CHECK(a == b) in TEST_CASE
    doctest  CHECK_EQ(a, b) in TEST_CASE, doctest's fastest form

Beside them, the yardsticks of the header figures: `#include <string>` alone, which any check of
texts includes anyway, and the five standard headers a test file usually includes (USUAL) alone;
each library's header after those five ("usual" files) gives what the header adds to a real test
file, which has compiled those five already.

And for the precompiled-header figures, a suite of SUITE_FILES files of SUITE_FILE_CHECKS checks
each per library (the same checks, in files of their own), and the header those files would
precompile: the includes they open with.

    python3 bench/compile/generate.py OUTDIR   # writes <lib>_header.cpp, <lib>_usual.cpp and
                                               # <lib>_suite.cpp
"""

import os
import sys

CHECKS = 100
SUITE_FILES = 50
SUITE_FILE_CHECKS = 10

LIBS = ("ours", "gtest", "catch2", "doctest")
HEADERS = {
    "ours": ['"assert/assert.h"'],
    "gtest": ["<gtest/gtest.h>"],
    "catch2": ["<catch2/catch.hpp>"],
    "doctest": ["<doctest/doctest.h>"],
    "string": ["<string>"],
}
# The standard headers of a usual test file, before the library's header.
USUAL = ["<string>", "<vector>", "<map>", "<memory>", "<optional>"]
# A suite of ours also needs the harness's registering macro.
SUITE_HEADERS = dict(HEADERS, ours=HEADERS["ours"] + ['"harness/registry.h"'])


def assertion(lib, actual, expected):
    return {
        "ours": f"assert::Equal(t, {actual}, {expected});",
        "gtest": f"EXPECT_EQ({actual}, {expected});",
        "catch2": f"CHECK({actual} == {expected});",
        "doctest": f"CHECK_EQ({actual}, {expected});",
    }[lib]


def check_opening(lib, name):
    return {
        "ours": f"ASSERT_CHECK({name}) {{",
        "gtest": f"TEST(Generated, {name}) {{",
        "catch2": f'TEST_CASE("{name}") {{',
        "doctest": f'TEST_CASE("{name}") {{',
    }[lib]


def check_body(lib, i):
    text = f"check {i}"
    lines = [f"  int n = {i};", f'  std::string s = "{text}";']
    for k in range(1, 6):
        lines.append("  " + assertion(lib, f"n * {k} + {k}", str(i * k + k)))
    for k in range(1, 6):
        lines.append("  " + assertion(lib, f's + "/{k}"', f'std::string("{text}/{k}")'))
    return lines


def includes(headers):
    return [f"#include {h}" for h in headers]


def header_only(headers):
    return "\n".join(includes(headers)) + "\n"


def suite_includes(lib):
    return ["#include <string>", *includes(SUITE_HEADERS[lib])]


def suite(lib, first=0, count=CHECKS):
    lines = [*suite_includes(lib), ""]
    for i in range(first, first + count):
        lines.append(check_opening(lib, f"TestGenerated{i:03d}"))
        lines.extend(check_body(lib, i))
        lines.append("}")
        lines.append("")
    return "\n".join(lines) + "\n"


def write_suite_files(outdir, lib):
    """Writes the multi-file suite of `lib` and its precompiled header's source; returns
    (header path, [file paths])."""
    folder = os.path.join(outdir, f"{lib}_files")
    os.makedirs(folder, exist_ok=True)
    header = write(folder, "pch.h", "\n".join(suite_includes(lib)) + "\n")
    files = [write(folder, f"file{f:02d}.cpp", suite(lib, f * SUITE_FILE_CHECKS, SUITE_FILE_CHECKS))
             for f in range(SUITE_FILES)]
    return header, files


def write(outdir, name, text):
    path = os.path.join(outdir, name)
    with open(path, "w") as f:
        f.write(text)
    return path


def write_all(outdir):
    """Writes every file; returns {(lib, kind): path}."""
    os.makedirs(outdir, exist_ok=True)
    paths = {}
    for lib, headers in HEADERS.items():
        paths[(lib, "header")] = write(outdir, f"{lib}_header.cpp", header_only(headers))
    paths[("usual", "header")] = write(outdir, "usual_header.cpp", header_only(USUAL))
    for lib in LIBS:
        paths[(lib, "usual")] = write(outdir, f"{lib}_usual.cpp", header_only(USUAL + HEADERS[lib]))
    for lib in LIBS:
        paths[(lib, "suite")] = write(outdir, f"{lib}_suite.cpp", suite(lib))
    return paths


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} OUTDIR")
    for path in write_all(sys.argv[1]).values():
        print(path)

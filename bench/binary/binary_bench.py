#!/usr/bin/env python3
"""Measures the size and the link time of a test program of one check, ours beside GoogleTest's.

The program (bench/binary/one_check.cpp, GoogleTest's one_gtest.cpp) is built by a small CMake
project over the package's source tree, RelWithDebInfo, once per variant of the package's build:

    static        the default: static libraries with the debug information of
                  ASSERT_DEBUG_INFO=lines (line tables and functions), linked into the program
    full          ASSERT_DEBUG_INFO=full: the libraries with the build type's whole -g
    compressed    the default, the program's debug sections compressed by the linker (zlib)
    split-dwarf   the default, compiled with -gsplit-dwarf: debug information in .dwo files
                  beside the objects, which the program names but does not hold
    gc-sections   the default, compiled with -ffunction-sections -fdata-sections and linked with
                  --gc-sections: code the program never calls left out
    no-debug-info the libraries without any debug information (the check's own file keeps its
                  -g): the floor, what the package's code alone weighs
    shared        ASSERT_SHARED=ON: the libraries as shared libraries

Per variant: the program's size (and, for split-dwarf, the size of the .dwo files it needs), the
median wall time of its link (CMake's own link command, rerun) and its instructions (callgrind,
where valgrind is installed), and the entries of its failure report's trace, which must be the
check's line in one_check.cpp and nothing else. The trees live under <build>/bench/binary and
build incrementally.

    python3 bench/binary/binary_bench.py --build build [--reps 5]   # prints JSON
"""

import argparse
import glob
import json
import os
import re
import shlex
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
# The callgrind runner of the side-by-side benchmarks; no byte-code caches are left in the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "side"))
import side_bench  # noqa: E402

# Variant -> (tree, extra configure arguments, extra link flags).
VARIANTS = {
    "static": ("static", [], []),
    "full": ("full", ["-DASSERT_DEBUG_INFO=full"], []),
    "compressed": ("static", [], ["-Wl,--compress-debug-sections=zlib"]),
    "split-dwarf": ("split-dwarf", ["-DCMAKE_CXX_FLAGS=-gsplit-dwarf"], []),
    "gc-sections": ("function-sections",
                    ["-DCMAKE_CXX_FLAGS=-ffunction-sections -fdata-sections"],
                    ["-Wl,--gc-sections"]),
    "no-debug-info": ("no-debug-info", ["-DASSERT_DEBUG_INFO=full",
                                        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG",
                                        "-DONE_CHECK_OPTIONS=-g"], []),
    "shared": ("shared", ["-DASSERT_SHARED=ON"], []),
}
CHECK_LINE = "one_check.cpp:6"
TIMEOUT = 3600


def run(argv, cwd=None):
    return subprocess.run(argv, cwd=cwd, capture_output=True, text=True, timeout=TIMEOUT,
                          check=True)


def build_tree(build, tree, extra, jobs, log):
    path = os.path.join(os.path.abspath(build), "bench", "binary", tree)
    log(f"binary: building the {tree} tree")
    run(["cmake", "-S", HERE, "-B", path, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
         f"-DASSERT_SOURCE_DIR={SOURCE}", *extra])
    targets = ["one_check"] + (["one_gtest"] if tree == "static" else [])
    run(["cmake", "--build", path, "-j", str(jobs), "--target", *targets])
    return path


def link_command(tree, target):
    """CMake's link command of `target` and the directory it runs in."""
    with open(os.path.join(tree, "CMakeFiles", f"{target}.dir", "link.txt")) as f:
        return shlex.split(f.read().strip()), tree


def output_of(argv):
    return argv[argv.index("-o") + 1]


def measure_link(tree, target, extra_flags, reps, suffix=""):
    argv, cwd = link_command(tree, target)
    out = output_of(argv)
    if suffix:
        argv[argv.index("-o") + 1] = out = out + suffix
    argv += extra_flags
    times = []
    for _ in range(reps):
        start = time.perf_counter()
        run(argv, cwd=cwd)
        times.append(time.perf_counter() - start)
    program = os.path.join(cwd, out)
    fig = {"link_s": statistics.median(times), "link_samples": times,
           "size_bytes": os.path.getsize(program)}
    if shutil.which("valgrind"):
        # The driver, collect2 and the linker: the count a loaded machine does not change.
        fig["link_instructions"] = side_bench.callgrind_total(argv, children=True, cwd=cwd)
    return program, fig


def trace_of(program):
    """The entries of the Error Trace in the program's failure report, one per line ("file:line"),
    the first beside the label; empty where the report has none."""
    # Bytes, not text: the report's carriage returns must not become line breaks.
    done = subprocess.run([program], capture_output=True, timeout=60)
    report = (done.stdout + done.stderr).decode(errors="replace")
    _, found, after = report.partition("Error Trace:")
    entries = []
    for line in after.split("\n") if found else []:
        entry = line.replace("\r", "").strip()
        if not re.fullmatch(r"\S+:\d+", entry):
            break
        entries.append(entry)
    return entries


def dwo_bytes(tree):
    return sum(os.path.getsize(p) for p in glob.glob(os.path.join(tree, "**", "*.dwo"),
                                                      recursive=True))


def measure(build, reps=5, jobs=3, log=lambda _: None):
    trees, figures = {}, {}
    for name, (tree, extra, flags) in VARIANTS.items():
        try:
            if tree not in trees:
                trees[tree] = build_tree(build, tree, extra, jobs, log)
            program, fig = measure_link(trees[tree], "one_check", flags, reps,
                                        suffix="" if not flags else f".{name}")
            fig["trace"] = trace_of(program)
            fig["traced"] = fig["trace"] == [CHECK_LINE]
            if tree == "split-dwarf":
                fig["dwo_bytes"] = dwo_bytes(trees[tree])
            figures[name] = fig
        except (OSError, subprocess.SubprocessError, ValueError, RuntimeError) as e:
            figures[name] = {"error": f"{type(e).__name__}: {str(e)[:300]}"}
    try:
        if os.path.exists(os.path.join(trees.get("static", ""), "CMakeFiles", "one_gtest.dir")):
            _, figures["gtest"] = measure_link(trees["static"], "one_gtest", [], reps)
        else:
            figures["gtest"] = {"error": "GoogleTest not found"}
    except (OSError, subprocess.SubprocessError, ValueError, RuntimeError, KeyError) as e:
        figures["gtest"] = {"error": f"{type(e).__name__}: {str(e)[:300]}"}
    return {"figures": figures}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--jobs", type=int, default=3)
    args = parser.parse_args()
    log = lambda text: print(text, file=sys.stderr)  # noqa: E731
    print(json.dumps(measure(args.build, args.reps, args.jobs, log), indent=1))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Times compiling the generated translation units (generate.py) with each library.

Each file is compiled alone (-c) with the project's compiler, language level and include paths
(<build>/bench/compile/flags.txt, written by CMake), at -O0 -g and at -O2; the libraries take
turns within each repetition. Per compile: the wall time, the CPU time and the peak resident
memory of the compiler (the largest of the driver and the compiler proper it waits for: wait4's
rusage covers the child and its reaped descendants). Figures are medians of the repetitions, with
their minimums beside them: on a shared machine the least of several compiles is the one the
other load disturbed least, and the difference of two minimums is what one header adds.

The header figures also take two yardsticks: `#include <string>` alone ("string"), and the
standard headers that our assertion header reaches, included alone ("ours-std"): how much of its
cost is the standard library's.

    python3 bench/compile/compile_bench.py --build build [--reps 3]   # prints JSON
"""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # generate.py sits in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import generate  # noqa: E402

LEVELS = {"O0g": ["-O0", "-g"], "O2": ["-O2"]}
COMPILE_TIMEOUT = 600


def project_flags(build):
    """The compiler and the flags CMake recorded: compiler first, then one flag per line."""
    with open(os.path.join(build, "bench", "compile", "flags.txt")) as f:
        lines = [line for line in f.read().split("\n") if line]
    compiler, flags = lines[0], []
    for flag in lines[1:]:
        if flag not in flags:
            flags.append(flag)
    return compiler, flags


def compile_once(argv):
    """Wall seconds, CPU seconds and peak memory (MB) of one compile; raises when it fails."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    errors = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if proc.returncode != 0:
        raise RuntimeError(f"exit {proc.returncode}: {errors.strip()[:300]}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def standard_headers_reached(compiler, flags, path):
    """The standard C++ headers that compiling `path` opens, by name (\"chrono\", ...)."""
    done = subprocess.run(
        [compiler, *flags, "-H", "-E", path, "-o", os.devnull], capture_output=True, text=True
    )
    names = re.findall(r"^\.+ \S*/c\+\+/\d+/([a-z_]+)$", done.stderr, re.MULTILINE)
    return sorted(set(names))


def available(compiler, flags, path):
    """Whether the library's header is found at all: a missing peer is reported, not timed."""
    done = subprocess.run(
        [compiler, *flags, "-E", path, "-o", os.devnull],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE,
        text=True,
    )
    return done.returncode == 0, done.stderr.strip()[:300]


def median_figures(samples, errors, names):
    """Per key, the median and the least of each measured column (named by `names`, in the order
    the samples hold them) over its runs, or the first error of a key that has no run."""
    figures = {}
    for key in set(samples) | set(errors):
        runs = samples.get(key, [])
        if not runs:
            figures[key] = {"error": errors[key][0]}
            continue
        figures[key] = {name: statistics.median(r[i] for r in runs) for i, name in enumerate(names)}
        # The least of the runs too ("cpu_s" gives "cpu_min_s"): on a busy machine the fastest
        # run is the one least disturbed.
        for i, name in enumerate(names):
            stem, unit = name.rsplit("_", 1)
            figures[key][f"{stem}_min_{unit}"] = min(r[i] for r in runs)
        figures[key]["runs"] = len(runs)
    return figures


def measure(build, reps=3, log=lambda _: None):
    compiler, flags = project_flags(build)
    with tempfile.TemporaryDirectory() as tmp:
        paths = generate.write_all(tmp)
        libs, missing = [], {}
        for lib in generate.LIBS:
            ok, why = available(compiler, flags, paths[(lib, "header")])
            if ok:
                libs.append(lib)
            else:
                missing[lib] = why
        reached = standard_headers_reached(compiler, flags, paths[("ours", "header")])
        paths[("ours-std", "header")] = generate.write(
            tmp, "ours_std_header.cpp", generate.header_only([f"<{h}>" for h in reached])
        )
        # The header alone at -O0 -g only: optimisation has next to nothing to work on there.
        plan = (
            ("header", "O0g", libs + ["string", "ours-std", "usual"]),
            ("usual", "O0g", libs),
            ("suite", "O0g", libs),
            ("suite", "O2", libs),
        )
        samples, errors = {}, {}
        for rep in range(reps):
            log(f"compile: repetition {rep + 1} of {reps}")
            for kind, level, names in plan:
                for lib in names[rep % len(names) :] + names[: rep % len(names)]:
                    key = f"{lib}/{kind}/{level}"
                    source = paths[(lib, kind)]
                    argv = [compiler, *flags, *LEVELS[level], "-c", source, "-o", os.devnull]
                    try:
                        samples.setdefault(key, []).append(compile_once(argv))
                    except (OSError, RuntimeError, subprocess.SubprocessError) as e:
                        errors.setdefault(key, []).append(str(e))
    figures = median_figures(samples, errors, ("wall_s", "cpu_s", "peak_mb"))
    return {
        "compiler": compiler,
        "flags": flags,
        "missing": missing,
        "standard_headers_reached": reached,
        "figures": figures,
    }


def measure_suite_files(build, reps=1, log=lambda _: None):
    """The multi-file suite of each library at -O0 -g, compiled file by file, without and with a
    precompiled header of the includes its files open with (g++'s `-include` of a header whose
    .gch lies beside it, as CMake's target_precompile_headers does). Per variant: the CPU and wall
    seconds of all its compiles (the header's own compile included), and the largest peak memory
    of one. Figures are medians of the repetitions."""
    compiler, flags = project_flags(build)
    level = LEVELS["O0g"]
    samples, errors = {}, {}
    with tempfile.TemporaryDirectory() as tmp:
        suites = {}
        for lib in generate.LIBS:
            header, files = generate.write_suite_files(tmp, lib)
            if available(compiler, flags, header)[0]:
                suites[lib] = (header, files)
        for rep in range(reps):
            log(f"compile: the {generate.SUITE_FILES}-file suites, repetition {rep + 1} of {reps}")
            for lib, (header, files) in suites.items():
                for pch in (False, True):
                    key = f"{lib}/{'pch' if pch else 'plain'}"
                    try:
                        runs, pch_run = [], None
                        if pch:
                            pch_run = compile_once([compiler, *flags, *level, "-x", "c++-header",
                                                    header, "-o", header + ".gch"])
                            runs.append(pch_run)
                        extra = ["-Winvalid-pch", "-include", header] if pch else []
                        for path in files:
                            runs.append(compile_once([compiler, *flags, *level, *extra, "-c", path,
                                                      "-o", os.devnull]))
                        samples.setdefault(key, []).append((
                            sum(r[0] for r in runs), sum(r[1] for r in runs),
                            max(r[2] for r in runs), pch_run[1] if pch_run else 0.0))
                    except (OSError, RuntimeError, subprocess.SubprocessError) as e:
                        errors.setdefault(key, []).append(str(e))
                    finally:
                        if os.path.exists(header + ".gch"):
                            os.remove(header + ".gch")
    figures = median_figures(samples, errors, ("wall_s", "cpu_s", "peak_mb", "pch_cpu_s"))
    return {"files": generate.SUITE_FILES, "checks_per_file": generate.SUITE_FILE_CHECKS,
            "figures": figures}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--reps", type=int, default=3)
    parser.add_argument("--suite-files", action="store_true",
                        help="measure only the multi-file suites, with and without a precompiled "
                        "header")
    args = parser.parse_args()
    log = lambda t: print(t, file=sys.stderr)  # noqa: E731
    run = measure_suite_files if args.suite_files else measure
    print(json.dumps(run(args.build, args.reps, log), indent=1))


if __name__ == "__main__":
    main()

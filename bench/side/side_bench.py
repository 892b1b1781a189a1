#!/usr/bin/env python3
"""Runs the side-by-side benchmark binaries and gives their medians.

One process per figure: every (case, variant) pair runs in a process of its own, and the variants
of a case take turns within each repetition (their order rotating from one repetition to the
next), so drifting load on a shared machine spreads over all of them alike. Times are Google
Benchmark's CPU time per iteration, the median over the repetitions; beside them, the minor page
faults per iteration.

Instruction counts come from callgrind, toggled on CountLoop (side.h), for the cases whose ratio
must hold exactly on noisy machines.

Also here: the first failure report of a process, and whole runs of the self-check executable
beside an empty GoogleTest binary.

    python3 bench/side/side_bench.py --build build [--reps 5]   # prints JSON
"""

import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# Variant name -> binary under <build>/bench/side.
VARIANTS = {
    "ours": "side_ours",
    "gtest": "side_gtest",
    "catch2": "side_catch2",
    "doctest": "side_doctest",
    "baseline": "side_baseline",
}
PEERS = ("gtest", "catch2", "doctest")

# Cases timed, in run order; each runs in every variant whose binary registers it.
TIMED_CASES = (
    "eq_int",
    "eq_string",
    "eq_vector_1M",
    "eq_map_100K",
    "contains_vector_1M",
    "fail_vector_10K",
    "fail_vector_100K",
    "dump_vectors_10K",
    "dump_vectors_100K",
    "format_vectors_10K",
    "diff_dumps_10K",
    "json_eq_1MB",
)
# Cases counted under callgrind: iterations per run, what one iteration is divided by, and the
# variants counted (None: all that have the case).
COUNTED_CASES = {
    "eq_int": (1000000, 1, None),
    "eq_string": (1000000, 1, None),
    "contains_vector_1M": (1, 1000000, None),  # instructions per element searched
    # Whether the report grows with the values in instructions too, or only in time.
    "fail_vector_10K": (1, 1, ("ours",)),
    "fail_vector_100K": (1, 1, ("ours",)),
    "dump_vectors_10K": (1, 1, ("ours",)),
    # JSONEq beside nlohmann-json parsing both texts and comparing its documents (the baseline).
    "json_eq_1MB": (1, 1, ("ours", "baseline")),
}

PROCESS_TIMEOUT = 300


def side_dir(build):
    return os.path.join(build, "bench", "side")


def available_variants(build):
    """Variant name -> (binary path, registered case names), for the binaries that were built."""
    found = {}
    for name, binary in VARIANTS.items():
        path = os.path.join(side_dir(build), binary)
        if not os.access(path, os.X_OK):
            continue
        try:
            listed = subprocess.run(
                [path, "--benchmark_list_tests=true"],
                capture_output=True,
                text=True,
                timeout=PROCESS_TIMEOUT,
            )
        except (subprocess.SubprocessError, OSError):
            continue
        if listed.returncode == 0:
            found[name] = (path, set(listed.stdout.split()))
    return found


def time_case(path, case, min_time):
    """CPU nanoseconds and minor page faults per iteration of one case, in a process of its
    own."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run(
            [
                path,
                f"--benchmark_filter=^{case}$",
                f"--benchmark_min_time={min_time}",
                f"--benchmark_out={out.name}",
                "--benchmark_out_format=json",
            ],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            check=True,
            timeout=PROCESS_TIMEOUT,
        )
        with open(out.name) as f:
            result = json.load(f)["benchmarks"][0]
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[result["time_unit"]]
    return result["cpu_time"] * scale, result.get("page_faults", 0.0)


def count_instructions(path, case, iterations):
    """Instructions callgrind counts inside CountLoop for `iterations` runs of one case."""
    return callgrind_total([path, f"--count={case}:{iterations}"], "*CountLoop*")


def callgrind_total(argv, toggle=None, children=False, cwd=None):
    """Instructions callgrind counts in a run of `argv`: inside functions matching `toggle`, or
    the whole process; with `children`, summed over the processes it starts as well (a compiler
    driver and the linker it runs)."""
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(
            [
                "valgrind",
                "--tool=callgrind",
                *([f"--toggle-collect={toggle}"] if toggle else []),
                *(["--trace-children=yes"] if children else []),
                f"--callgrind-out-file={os.path.join(tmp, 'callgrind.out.%p')}",
                *argv,
            ],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            check=True,
            timeout=PROCESS_TIMEOUT,
            cwd=cwd,
        )
        totals = []
        for name in os.listdir(tmp):
            with open(os.path.join(tmp, name)) as f:
                totals += [int(line.split()[1]) for line in f
                           if line.startswith("summary:") or line.startswith("totals:")][:1]
    if not totals:
        raise RuntimeError("callgrind wrote no total")
    return sum(totals)


def wall_seconds(argv):
    """Wall time of one whole process, and its exit status."""
    start = time.perf_counter()
    done = subprocess.run(
        argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=PROCESS_TIMEOUT
    )
    return time.perf_counter() - start, done.returncode


def median_or_error(samples, errors):
    if samples:
        return {"median": statistics.median(samples), "samples": samples}
    return {"error": errors[0] if errors else "no samples"}


def rotated(items, k):
    k %= max(len(items), 1)
    return items[k:] + items[:k]


def timed(variants, reps, min_time, log):
    """{case: {variant: figure}} for the times, and the same for the page faults."""
    samples, faults, errors = {}, {}, {}
    names = list(variants)
    for rep in range(reps):
        log(f"side-by-side: repetition {rep + 1} of {reps}")
        for case in TIMED_CASES:
            for name in rotated(names, rep):
                path, cases = variants[name]
                if case not in cases:
                    continue
                key = (case, name)
                try:
                    ns, faulted = time_case(path, case, min_time)
                    samples.setdefault(key, []).append(ns)
                    faults.setdefault(key, []).append(faulted)
                except (subprocess.SubprocessError, OSError, ValueError, LookupError) as e:
                    errors.setdefault(key, []).append(f"{type(e).__name__}: {e}")
    times, fault_figures = {}, {}
    for key in set(samples) | set(errors):
        case, name = key
        times.setdefault(case, {})[name] = median_or_error(
            samples.get(key, []), errors.get(key, [])
        )
        fault_figures.setdefault(case, {})[name] = median_or_error(
            faults.get(key, []), errors.get(key, [])
        )
    return times, fault_figures


def counted(variants, log):
    if not shutil.which("valgrind"):
        return {"error": "valgrind not installed"}
    figures = {}
    for case, (iterations, per, only) in COUNTED_CASES.items():
        log(f"callgrind: {case}")
        for name, (path, cases) in variants.items():
            if case not in cases or (only and name not in only):
                continue
            try:
                total = count_instructions(path, case, iterations)
                figures.setdefault(case, {})[name] = {"median": total / (iterations * per)}
            except (subprocess.SubprocessError, OSError, RuntimeError, ValueError) as e:
                figures.setdefault(case, {})[name] = {"error": f"{type(e).__name__}: {e}"}
    return figures


def first_report(build, reps):
    path = os.path.join(side_dir(build), "side_first_report")
    first, later, errors = [], [], []
    for _ in range(reps):
        try:
            done = subprocess.run(
                [path], capture_output=True, text=True, check=True, timeout=PROCESS_TIMEOUT
            )
            row = json.loads(done.stdout)
            first.append(row["first_us"])
            later.append(row["later_us"])
        except (subprocess.SubprocessError, OSError, ValueError, LookupError) as e:
            errors.append(f"{type(e).__name__}: {e}")
    result = {"first_us": median_or_error(first, errors), "later_us": median_or_error(later, errors)}
    if shutil.which("valgrind"):
        for key, toggle in (("first_instructions", "*FirstReport*"),
                            ("later_instructions", "*LaterReport*")):
            try:
                result[key] = {"median": callgrind_total([path], toggle)}
            except (subprocess.SubprocessError, OSError, RuntimeError, ValueError) as e:
                result[key] = {"error": f"{type(e).__name__}: {e}"}
    return result


def whole_runs(build, reps):
    """The self-check's whole run beside an empty GoogleTest binary's, taking turns."""
    self_check = os.path.join(build, "assert", "assert_test")
    empty = os.path.join(side_dir(build), "side_empty_gtest")
    runs = {"self_check": (self_check, []), "empty_gtest": (empty, [])}
    statuses, errors = {}, {}
    for rep in range(reps):
        for name in rotated(list(runs), rep):
            path, samples = runs[name]
            try:
                seconds, status = wall_seconds([path])
                samples.append(seconds)
                statuses[name] = status
            except (subprocess.SubprocessError, OSError) as e:
                errors.setdefault(name, []).append(f"{type(e).__name__}: {e}")
    result = {
        name: dict(median_or_error(samples, errors.get(name, [])), status=statuses.get(name))
        for name, (_, samples) in runs.items()
    }
    if shutil.which("valgrind"):
        for name, (path, _) in runs.items():
            try:
                result[name]["instructions"] = callgrind_total([path])
            except (subprocess.SubprocessError, OSError, RuntimeError, ValueError):
                pass
    try:
        listed = subprocess.run(
            [self_check, "-test.list", "."], capture_output=True, text=True, timeout=60
        )
        result["self_check"]["checks"] = len(listed.stdout.split())
        verbose = subprocess.run(
            [self_check, "-test.v"], capture_output=True, text=True, timeout=60
        )
        ended = re.findall(r"^--- \w+: (\S+) \(([\d.]+)s\)$", verbose.stdout, re.MULTILINE)
        times = sorted(((float(s), name) for name, s in ended), reverse=True)
        result["self_check"]["checks_total_s"] = sum(s for s, _ in times)
        result["self_check"]["slowest"] = [[name, s] for s, name in times[:3] if s > 0]
    except (subprocess.SubprocessError, OSError):
        pass
    return result


def measure(build, reps=5, min_time=0.1, log=lambda _: None):
    variants = available_variants(build)
    times, faults = timed(variants, reps, min_time, log)
    return {
        "variants": sorted(variants),
        "missing": sorted(set(VARIANTS) - set(variants)),
        "time_ns": times,
        "page_faults": faults,
        "instructions": counted(variants, log),
        "first_report": first_report(build, max(reps, 5)),
        "whole_run_s": whole_runs(build, max(reps, 5)),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--min-time", type=float, default=0.1)
    args = parser.parse_args()
    log = lambda text: print(text, file=sys.stderr)  # noqa: E731
    print(json.dumps(measure(args.build, args.reps, args.min_time, log), indent=1))


if __name__ == "__main__":
    main()

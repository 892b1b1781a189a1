#!/usr/bin/env python3
"""Runs the side-by-side benchmarks and the compile-time benchmark, and writes bench/RESULTS.md.

    python3 bench/results.py --build build [--reps 5] [--compile-reps 3] [--out bench/RESULTS.md]

`make bench` builds what this needs and runs it; the one-check programs build the package's
libraries once more per build variant, under <build>/bench/binary (minutes on a first run). A peer that is not installed, or a measurement
that fails, is reported in the file; only a file that cannot be written fails the run.
"""

import argparse
import datetime
import json
import os
import statistics
import subprocess
import sys
import traceback

# The runner's modules live in the source tree; no byte-code caches are left there.
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "side"), os.path.join(HERE, "compile"),
                os.path.join(HERE, "binary")]
import binary_bench  # noqa: E402
import compile_bench  # noqa: E402
import side_bench  # noqa: E402

PEER_NAMES = {"gtest": "GoogleTest", "catch2": "Catch2", "doctest": "doctest"}
PEER_PACKAGES = {"gtest": "libgtest-dev", "catch2": "catch2", "doctest": "doctest-dev"}
PEER_FORMS = {"gtest": "`EXPECT_EQ`", "catch2": "`CHECK(a == b)`", "doctest": "`CHECK_EQ`"}


def log(text):
    print(text, file=sys.stderr, flush=True)


# ---------------------------------------------------------------------------------------------
# Formatting


def fmt_time(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def fmt_count(n):
    return f"{n:.3g}" if n < 100 else f"{n:,.0f}"


def fmt_ratio(r):
    if r is None:
        return "—"
    return f"{r:.2f}x" if r < 10 else f"{r:.1f}x" if r < 100 else f"{r:.0f}x"


def verdict(met):
    return {True: "**yes**", False: "**no**", None: "—"}[met]


def value(figures, *path):
    """The median at `path` in the measured figures, or None when it is missing or failed."""
    node = figures
    for key in path:
        if not isinstance(node, dict) or key not in node:
            return None
        node = node[key]
    if isinstance(node, dict):
        node = node.get("median")
    return node


def ratio(a, b):
    return a / b if a is not None and b else None


# ---------------------------------------------------------------------------------------------
# The summary table: one row per figure, with the goal it is held to.


class Row:
    """One figure: ours, the fastest peer, the baseline, the goal and whether it is met. `cause`
    says, where the goal is missed, what the measurements show the cost to be."""

    def __init__(self, figure, ours, peer="—", peer_ratio=None, baseline="—", base_ratio=None,
                 goal="—", judged="—", met=None, cause=""):
        self.figure, self.judged, self.met, self.cause = figure, judged, met, cause
        self.cells = [figure, ours, peer, fmt_ratio(peer_ratio), baseline, fmt_ratio(base_ratio),
                      goal, judged, verdict(met)]


def fastest_peer(per_variant):
    """(name, figure) of the peer with the smallest figure, or (None, None)."""
    peers = [(value(per_variant, p), p) for p in PEER_NAMES if value(per_variant, p) is not None]
    if not peers:
        return None, None
    best, name = min(peers)
    return name, best


def at_most(limit, r, what):
    """The judgement of a ratio against its limit: (text, met)."""
    if r is None:
        return f"not judged: no figure for {what}", None
    return f"{fmt_ratio(r)} {what}", r <= limit


def runtime_row(figure, per_variant, fmt, base_label, base="baseline", goal="—", judge=None,
                cause=""):
    """A row of per-assertion figures. `base` is the variant whose figure is the baseline, or the
    baseline figure itself (None when there is none); `judge(ours)` gives (text, met) for rows
    with a goal."""
    ours = value(per_variant, "ours")
    if isinstance(base, str):
        base = value(per_variant, base)
    peer, best = fastest_peer(per_variant)
    judged, met = judge(ours) if judge and ours is not None else ("—", None)
    return Row(figure, fmt(ours) if ours is not None else "not measured",
               f"{PEER_NAMES[peer]} {fmt(best)}" if peer else "—", ratio(ours, best),
               f"{base_label} {fmt(base)}" if base is not None else "—", ratio(ours, base),
               goal, judged, met, cause)


def summary_rows(s, c):
    instr, times = s.get("instructions", {}), s.get("time_ns", {})
    eq_int_i = instr.get("eq_int", {})
    contains = times.get("contains_vector_1M", {})
    ours_i = value(instr, "contains_vector_1M", "ours")
    find_i = value(instr, "contains_vector_1M", "baseline")
    per_element = (f"{ours_i:.3g} against {find_i:.3g} instructions per element (callgrind). "
                   if ours_i is not None and find_i is not None else "")
    fail10, fail100 = times.get("fail_vector_10K", {}), times.get("fail_vector_100K", {})
    dump10 = value(times, "dump_vectors_10K", "ours")
    dump100 = value(times, "dump_vectors_100K", "ours")
    growth_i = ratio(value(instr, "fail_vector_100K", "ours"),
                     value(instr, "fail_vector_10K", "ours"))
    faults = s.get("page_faults", {})
    faults10 = value(faults, "fail_vector_10K", "ours")
    faults100 = value(faults, "fail_vector_100K", "ours")
    growth_cause = ""
    if growth_i is not None:
        growth_cause = f"By instructions it grows {fmt_ratio(growth_i)} (callgrind)"
        if faults10 is not None and faults100 is not None:
            growth_cause += (f", so the rest is memory: page faults per report grow from "
                             f"{faults10:,.0f} to {faults100:,.0f}, the report's large buffers "
                             "being fresh pages each time")
        growth_cause += "."

    dump10_i = value(instr, "dump_vectors_10K", "ours")
    by_instructions = ratio(value(instr, "fail_vector_10K", "ours"), dump10_i)
    parts = [(label, value(times, case, "ours")) for label, case in (
        ("dumping both", "dump_vectors_10K"),
        ("the line diff of the two dumps", "diff_dumps_10K"),
        ("`%#v` of both, the failure text's first line", "format_vectors_10K"),
    )]
    report10 = value(fail10, "ours")
    parts_cause = ""
    if report10 is not None and all(t is not None for _, t in parts):
        rest = report10 - sum(t for _, t in parts)
        parts_cause = ("Its pieces, each timed alone: " + ", ".join(
            f"{label} {fmt_time(t)}" for label, t in parts) + f"; the rest, {fmt_time(rest)}, "
            "is the call-site trace, the line splitting and the copies of these texts on their "
            "way into the report.")

    def judge_report(ours):
        text, met = at_most(3, ratio(ours, dump10), "dumping the two vectors")
        if by_instructions is not None:
            text += f"; by instructions {fmt_ratio(by_instructions)}"
        return text, met

    def judge_growth(ours):
        text, met = at_most(15, ratio(ours, value(fail10, "ours")), "the 10,000-element report")
        if growth_i is not None:
            text += f"; by instructions {fmt_ratio(growth_i)}"
        return text, met

    rows = [
        runtime_row("passing `Equal`, two ints: instructions per assertion (callgrind)",
                    eq_int_i, fmt_count, "`a == b`", goal="≤ 2x GoogleTest's `EXPECT_EQ`",
                    judge=lambda ours: at_most(2, ratio(ours, value(eq_int_i, "gtest")),
                                               "GoogleTest's")),
        runtime_row("passing `Equal`, two ints: time", times.get("eq_int", {}), fmt_time,
                    "`a == b`", goal="(judged on instructions)"),
        runtime_row("passing `Equal`, two `std::string`s: instructions per assertion (callgrind)",
                    instr.get("eq_string", {}), fmt_count, "`a == b`"),
        runtime_row("passing `Equal`, two `std::string`s: time", times.get("eq_string", {}),
                    fmt_time, "`a == b`"),
        runtime_row("passing `Equal`, two 1,000,000-element `std::vector<int>`",
                    times.get("eq_vector_1M", {}), fmt_time, "`a == b`", goal="≤ 2x `a == b`",
                    judge=lambda ours: at_most(
                        2, ratio(ours, value(times, "eq_vector_1M", "baseline")), "`a == b`")),
        runtime_row("passing `Equal`, two 100,000-entry `std::map<std::string, int>`",
                    times.get("eq_map_100K", {}), fmt_time, "`a == b`"),
        runtime_row("passing `Contains`, 1,000,000-element `std::vector<int>`, last element",
                    contains, fmt_time, "`std::find`", goal="≤ 2x `std::find`",
                    judge=lambda ours: at_most(2, ratio(ours, value(contains, "baseline")),
                                               "`std::find`"),
                    cause=f"{per_element}A container of one C++ type whose elements compare "
                    "by their own `==` is searched in place, element by element as `std::find` "
                    "does; other containers go through the dynamic values (`Value::Index`, "
                    "`Content`, `DeepEqual`)."),
        runtime_row("failing `Equal`, two 10,000-element vectors differing in 10 places: "
                    "the whole report", fail10, fmt_time, "dumping both", base=dump10,
                    goal="≤ 3x dumping the two vectors", judge=judge_report, cause=parts_cause),
        runtime_row("the same, 100,000-element vectors", fail100, fmt_time, "dumping both",
                    base=dump100, goal="≤ 15x the 10,000-element report", judge=judge_growth,
                    cause=growth_cause),
        json_row(times.get("json_eq_1MB", {}), instr.get("json_eq_1MB", {})),
        first_report_row(s.get("first_report", {})),
        whole_run_row(s.get("whole_run_s", {})),
        throw_row(s.get("throw_loops", {})),
    ]
    figures = c.get("figures", {})
    rows += suite_files_rows(c.get("suite_files", {}))
    rows += binary_rows(c.get("binary", {}))
    for kind, level, figure in (
        ("header", "O0g", '`#include "assert/assert.h"` alone, -O0 -g'),
        ("suite", "O0g", "1,000 assertions in one translation unit, -O0 -g"),
        ("suite", "O2", "1,000 assertions in one translation unit, -O2"),
    ):
        rows.append(compile_row(figure, figures, kind, level))
        if kind == "header":
            rows.append(usual_row(figures))
    return rows


def json_row(times, instr):
    by_instructions = ratio(value(instr, "ours"), value(instr, "baseline"))

    def judge(ours):
        text, met = at_most(1.3, ratio(ours, value(times, "baseline")), "nlohmann-json's")
        if by_instructions is not None:
            text += f"; by instructions {fmt_ratio(by_instructions)} (callgrind)"
        return text, met

    return runtime_row("`JSONEq`, two equivalent 1 MB documents (members in opposite orders)",
                       times, fmt_time, "nlohmann-json parsing both and comparing",
                       goal="≤ 1.3x nlohmann-json's parse-and-compare", judge=judge,
                       cause="Both parse with nlohmann-json's lexer; ours then builds dynamic "
                       "values (a reference-counted block per text, map and slice) and compares "
                       "them, looking each member up by hash where nlohmann-json walks two sorted "
                       "trees side by side.")


def first_report_row(first):
    first_us, later_us = value(first, "first_us"), value(first, "later_us")
    if first_us is None:
        return Row("first failure report of a process", "not measured", goal="≤ 1 ms")
    judged = fmt_time(first_us * 1e3)
    first_i, later_i = value(first, "first_instructions"), value(first, "later_instructions")
    if first_i is not None:
        judged += f"; {fmt_count(first_i)} instructions (callgrind)"
        if later_i is not None:
            judged += f", a later report {fmt_count(later_i)}"
    return Row("first failure report of a process (its first stack walk included)",
               fmt_time(first_us * 1e3),
               baseline=f"a later report {fmt_time(later_us * 1e3)}",
               base_ratio=ratio(first_us, later_us), goal="≤ 1 ms",
               judged=judged, met=first_us <= 1000)


def whole_run_row(runs):
    own, empty = value(runs, "self_check"), value(runs, "empty_gtest")
    checks = runs.get("self_check", {}).get("checks")
    status = runs.get("self_check", {}).get("status")
    r = ratio(own, empty)
    judged = f"{fmt_ratio(r)} the empty run, {checks if checks is not None else '?'} checks"
    by_instructions = ratio(runs.get("self_check", {}).get("instructions"),
                            runs.get("empty_gtest", {}).get("instructions"))
    if by_instructions is not None:
        judged += f"; by instructions {fmt_ratio(by_instructions)} (callgrind)"
    if status not in (0, None):
        judged += f", exit status {status}"
    slowest = runs.get("self_check", {}).get("slowest") or []
    causes = [] if checks == 88 else [f"The goal counts 88 checks; {checks} exist."]
    if slowest:
        total = runs["self_check"].get("checks_total_s", 0)
        causes.append(f"The checks' own times (`-test.v`) add up to {total:.2f} s; the slowest: "
                      + ", ".join(f"{name} {seconds:.2f} s" for name, seconds in slowest) + ".")
    cause = " ".join(causes)
    return Row("the self-check executable's whole run",
               fmt_time(own * 1e9) if own is not None else "not measured",
               peer="—" if empty is None else f"empty GoogleTest binary {fmt_time(empty * 1e9)}",
               peer_ratio=r, goal="≤ 5x an empty GoogleTest run, for all 88 checks",
               judged=judged, met=None if r is None else (r <= 5 and checks == 88), cause=cause)


def compile_cell(fig):
    return f"{fig['wall_s']:.2f} s, {fig['peak_mb']:.0f} MB"


USUAL_LIMIT_S, USUAL_LIMIT_MB = 0.05, 15


def added_to_usual(figures, lib):
    """What `lib`'s header adds to the five usual includes at -O0 -g: CPU seconds and MB, from the
    minimums of the repetitions (a difference of two noisy medians says little); None when either
    file was not measured."""
    both = figures.get(f"{lib}/usual/O0g"), figures.get("usual/header/O0g")
    if not all(f and "cpu_min_s" in f for f in both):
        return None
    return both[0]["cpu_min_s"] - both[1]["cpu_min_s"], both[0]["peak_min_mb"] - both[1]["peak_min_mb"]


def fmt_added(added):
    return f"{added[0]:+.3f} s, {added[1]:+.0f} MB"


def usual_row(figures):
    ours, doctest = added_to_usual(figures, "ours"), added_to_usual(figures, "doctest")
    usual = figures.get("usual/header/O0g")
    goal = f"adds ≤ {USUAL_LIMIT_S} s and {USUAL_LIMIT_MB} MB"
    figure = ('`#include "assert/assert.h"` after `<string>`, `<vector>`, `<map>`, `<memory>`, '
              "`<optional>`, -O0 -g: what it adds (CPU time, peak memory; least of the "
              "repetitions)")
    if not ours:
        return Row(figure, "not measured", goal=goal)
    met = ours[0] <= USUAL_LIMIT_S and ours[1] <= USUAL_LIMIT_MB
    return Row(figure, fmt_added(ours), f"doctest {fmt_added(doctest)}" if doctest else "—",
               baseline=(f"the five alone {usual['cpu_min_s']:.2f} s, {usual['peak_min_mb']:.0f} MB"
                         if usual and "cpu_min_s" in usual else "—"),
               goal=goal, judged=f"{fmt_added(ours)} to the five", met=met,
               cause="" if met else (
                   "What remains is the mapping table of C++ types to dynamic types "
                   "(dyn/internal/mapping*.h), which every file that forms an operand compiles, "
                   "and dyn::Value's class; see the compile details below."))


def compile_row(figure, figures, kind, level):
    def get(lib, k=kind, lv=level):
        fig = figures.get(f"{lib}/{k}/{lv}")
        return fig if fig and "wall_s" in fig else None

    ours, doctest, base = get("ours"), get("doctest"), get("string", "header", "O0g")
    peers = [(get(p)["wall_s"], p) for p in PEER_NAMES if get(p)]
    best = get(min(peers)[1]) if peers else None
    judged, met = "not judged: doctest missing", None
    if ours and doctest:
        t, m = ours["wall_s"] / doctest["wall_s"], ours["peak_mb"] / doctest["peak_mb"]
        judged = f"time {fmt_ratio(t)}, memory {fmt_ratio(m)} doctest's"
        met = t <= 1 and m <= 1
    row = Row(figure, compile_cell(ours) if ours else "not measured",
              f"{PEER_NAMES[min(peers)[1]]} {compile_cell(best)}" if best else "—",
              ratio(ours["wall_s"], best["wall_s"]) if ours and best else None,
              goal=f"≤ doctest's {'header' if kind == 'header' else '`CHECK_EQ`'} in time and "
              "memory", judged=judged, met=met)
    header, std = get("ours", "header", "O0g"), get("ours-std", "header", "O0g")
    if kind == "suite":
        if header:
            row.cause = f"The header alone takes {compile_cell(header)} of it (row above)."
        return row
    if base:
        row.cells[4:6] = [f"`<string>` alone {compile_cell(base)}",
                          fmt_ratio(ratio(ours["wall_s"], base["wall_s"]) if ours else None)]
    if std:
        row.cause = (f"The standard headers it reaches cost {compile_cell(std)} alone; doctest's "
                     "header includes no standard header. The assertions' own declarations take "
                     "std::string, std::vector, std::map and std::function (the operand forms "
                     "of the design), so their headers are the floor; below it lies only a "
                     "header that declares the assertions over forward-declared types.")
    return row


def suite_files_rows(sf):
    """The multi-file suite without and with a precompiled header: ours beside the fastest peer
    in the same form, against our own suite without one."""
    figures = sf.get("figures", {})
    if not figures:
        return []

    def get(lib, form):
        fig = figures.get(f"{lib}/{form}")
        return fig if fig and "cpu_s" in fig else None

    def cell(fig):
        return f"{fig['cpu_s']:.1f} s CPU, {fig['peak_mb']:.0f} MB peak"

    n = sf.get("files", "?")
    rows = []
    plain = get("ours", "plain")
    for form, label in (("plain", "without a precompiled header"),
                        ("pch", "with `assert_precompile_headers` (its header's compile included)")):
        ours = get("ours", form)
        peers = [(get(p, form)["cpu_s"], p) for p in PEER_NAMES if get(p, form)]
        best = min(peers)[1] if peers else None
        row = Row(f"a {n}-file suite of checks, -O0 -g, {label}",
                  cell(ours) if ours else "not measured",
                  f"{PEER_NAMES[best]} {cell(get(best, form))}" if best else "—",
                  ratio(ours["cpu_s"], get(best, form)["cpu_s"]) if ours and best else None,
                  f"ours without {cell(plain)}" if form == "pch" and plain else "—",
                  ratio(ours["cpu_s"], plain["cpu_s"]) if form == "pch" and ours and plain
                  else None, goal="measured beside doctest and GoogleTest")
        rows.append(row)
    return rows


def suite_files_details(sf):
    figures = sf.get("figures", {})
    if not figures:
        return []
    head = ["library", "without a precompiled header", "with one", "of which the header's compile"]
    rows = []
    for lib in ("ours", *PEER_NAMES):
        cells = []
        for form in ("plain", "pch"):
            cells.append(detail_cell(
                figures.get(f"{lib}/{form}"),
                lambda fig: f"{fig['cpu_s']:.1f} s CPU, {fig['wall_s']:.1f} s wall, "
                f"{fig['peak_mb']:.0f} MB"))
        pch = figures.get(f"{lib}/pch") or {}
        cells.append(f"{pch['pch_cpu_s']:.2f} s CPU" if "pch_cpu_s" in pch else "—")
        rows.append([PEER_NAMES.get(lib, "ours"), *cells])
    return ["", f"A suite of {sf.get('files')} files of {sf.get('checks_per_file')} checks each "
            "(the checks above), each file compiled alone at -O0 -g, without and with a "
            "precompiled header of the includes the files open with; CPU and wall time of all "
            "the compiles, the largest peak memory of one:", "", *table(head, rows)]


BINARY_LABELS = {
    "static": "static libraries (the default: `ASSERT_DEBUG_INFO=lines`)",
    "full": "static libraries, `ASSERT_DEBUG_INFO=full`",
    "compressed": "static libraries, debug sections compressed by the linker",
    "split-dwarf": "static libraries built with `-gsplit-dwarf`",
    "gc-sections": "static libraries, `-ffunction-sections -fdata-sections`, `--gc-sections`",
    "no-debug-info": "static libraries without debug information",
    "shared": "`ASSERT_SHARED=ON` (shared libraries)",
}
# What the figures show each variant's cost to be. The goal is judged on the default and on the
# way chosen to meet it (shared libraries); the others are the ways measured beside them, each
# the default with one thing changed.
BINARY_CAUSES = {
    "static": "Each program holds the package's code and, for the traces, its line tables and "
    "functions with the calls inlined into them; the row without debug information shows what "
    "the code alone weighs. `ASSERT_SHARED=ON` leaves both in the shared libraries.",
    "full": "The types and variables of the whole debug information are linked into every "
    "program.",
    "compressed": "Compressing the debug information costs the link its time, and the first "
    "report of a process its decompression.",
    "split-dwarf": "The call-site reader does not read `.dwo` files, so the trace loses its line.",
    "gc-sections": "A program of one check calls nearly all the code it links: the runner's "
    "options, the report, the diff and the stack reader.",
    "no-debug-info": "The package's frames lose their files, lines and inlined calls, by which "
    "the package tells its own frames from the caller's: the trace still names the call, by the "
    "position the call recorded, but the report files name no assertion and a panic report lists "
    "the harness's own frames.",
    "shared": "",
}
JUDGED_BINARIES = ("static", "shared")


def trace_verdict(fig):
    """How the one-check program's trace reads: the check's line alone, none, or what it shows."""
    if fig.get("traced"):
        return "with file and line"
    trace = fig.get("trace")
    if not trace:
        return "**without** the line"
    return "**" + ", ".join(trace) + "**"


def binary_rows(b):
    """The program of one check in each build variant against GoogleTest's: size and link time,
    each at most 2x, with the trace still naming the check's file and line."""
    figures = b.get("figures", {})
    if not figures:
        return []
    gtest = figures.get("gtest", {})
    rows = []
    for name, label in BINARY_LABELS.items():
        fig = figures.get(name, {})
        figure = f"a test program of one check, RelWithDebInfo, {label}: size and link time"
        if "size_bytes" not in fig:
            ours = f"failed: {fig['error'][:80]}" if "error" in fig else "not measured"
            rows.append(Row(figure, ours,
                            goal="≤ 2x GoogleTest's, traces with file and line"))
            continue
        size_r = ratio(fig["size_bytes"], gtest.get("size_bytes"))
        link_r = ratio(fig["link_s"], gtest.get("link_s"))
        ours = f"{fig['size_bytes'] / 1e6:.2f} MB, {fmt_time(fig['link_s'] * 1e9)}"
        if "dwo_bytes" in fig:
            ours += f" (+{fig['dwo_bytes'] / 1e6:.1f} MB of .dwo files)"
        peer = (f"GoogleTest {gtest['size_bytes'] / 1e6:.2f} MB, {fmt_time(gtest['link_s'] * 1e9)}"
                if "size_bytes" in gtest else "—")
        # The link is judged on its instructions where callgrind counted them: the machine's
        # load moves its wall time.
        link_i = ratio(fig.get("link_instructions"), gtest.get("link_instructions"))
        met = None
        judged = "not judged: no GoogleTest figure"
        if size_r is not None and link_r is not None:
            link = f"link {fmt_ratio(link_r)}"
            if link_i is not None:
                link = (f"link by instructions {fmt_ratio(link_i)} (callgrind; by time "
                        f"{fmt_ratio(link_r)})")
            judged = f"size {fmt_ratio(size_r)}, {link} GoogleTest's; trace {trace_verdict(fig)}"
            met = (size_r <= 2 and (link_i if link_i is not None else link_r) <= 2
                   and bool(fig.get("traced")))
        if name not in JUDGED_BINARIES:
            met = None
        rows.append(Row(figure, ours, peer, size_r, goal="≤ 2x GoogleTest's in size and link "
                        "time, traces with file and line", judged=judged, met=met,
                        cause=BINARY_CAUSES[name]))
    return rows


def table(header, rows):
    def cell(text):  # error texts may hold anything
        return str(text).replace("|", "\\|").replace("\n", " ")

    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(cell(c) for c in row) + " |" for row in rows]
    return lines


# ---------------------------------------------------------------------------------------------
# Detail tables


def detail_cell(fig, describe):
    """A detail table's cell: "—" for a figure not measured, the error of a failed one, else
    describe(fig)."""
    if not fig:
        return "—"
    if "error" in fig:
        return f"failed: {fig['error'][:80]}"
    return describe(fig)


def spread(fig, fmt):
    def describe(fig):
        samples = fig.get("samples")
        if samples and len(samples) > 1:
            return f"{fmt(fig['median'])} ({fmt(min(samples))}–{fmt(max(samples))})"
        return fmt(fig["median"])

    return detail_cell(fig, describe)


def runtime_details(s):
    variants = ["ours", *PEER_NAMES, "baseline"]
    head = ["case", "ours", *(f"{PEER_NAMES[p]} {PEER_FORMS[p]}" for p in PEER_NAMES), "baseline"]
    times = s.get("time_ns", {})
    rows = [[case, *(spread(times[case].get(v), fmt_time) for v in variants)]
            for case in side_bench.TIMED_CASES if case in times]
    lines = ["Time per assertion, median of the repetitions (least–most):", ""]
    lines += table(head, rows)
    instr = s.get("instructions", {})
    if "error" in instr:
        lines += ["", f"Instruction counts: {instr['error']}."]
    else:
        rows = [[case, *(spread(instr[case].get(v), fmt_count) for v in variants)]
                for case in side_bench.COUNTED_CASES if case in instr]
        lines += ["", "Instructions per assertion (per element for `contains_vector_1M`), "
                  "callgrind inside `CountLoop`, loop included:", ""]
        lines += table(head, rows)
    faults = s.get("page_faults", {})
    rows = [[case, *(spread(faults[case].get(v), fmt_count) for v in variants)]
            for case in side_bench.TIMED_CASES
            if case in faults and any((value(faults, case, v) or 0) >= 1 for v in variants)]
    if rows:
        lines += ["", "Minor page faults per assertion, where any variant has one or more:", ""]
        lines += table(head, rows)
    return lines


def compile_details(c):
    figures = c.get("figures", {})
    head = ["file", "header alone -O0 -g", "header after the five usual includes -O0 -g",
            "1,000 assertions -O0 -g", "1,000 assertions -O2"]
    rows = []
    for lib in ("ours", *PEER_NAMES, "string", "ours-std", "usual"):
        cells = []
        for kind, level in (("header", "O0g"), ("usual", "O0g"), ("suite", "O0g"), ("suite", "O2")):
            cells.append(detail_cell(
                figures.get(f"{lib}/{kind}/{level}"),
                lambda fig: f"{fig['wall_s']:.2f} s wall, {fig['cpu_s']:.2f} s CPU, "
                f"{fig['peak_mb']:.0f} MB" + (
                    f" (least {fig['cpu_min_s']:.2f} s CPU, {fig['peak_min_mb']:.0f} MB)"
                    if "cpu_min_s" in fig else "")))
        label = {"string": "`<string>` alone",
                 "ours-std": "the standard headers `assert/assert.h` reaches, alone",
                 "usual": "the five usual includes alone"}.get(
                     lib, PEER_NAMES.get(lib, "ours"))
        rows.append([label, *cells])
    lines = table(head, rows)
    reached = c.get("standard_headers_reached")
    if reached:
        lines += ["", f"`assert/assert.h` reaches {len(reached)} standard headers: "
                  + ", ".join(f"`<{h}>`" for h in reached) + "."]
    return lines


# ---------------------------------------------------------------------------------------------
# The machine


def run_text(argv):
    try:
        return subprocess.run(argv, capture_output=True, text=True, timeout=30).stdout.strip()
    except (OSError, subprocess.SubprocessError):
        return ""


def machine(load_before, compiler):
    info = {}
    try:
        for line in open("/proc/cpuinfo"):
            key, _, text = line.partition(":")
            info.setdefault(key.strip(), text.strip())
    except OSError:
        pass
    cpu = info.get("model name", "unknown")
    if "cpu family" in info:
        cpu += f" (family {info['cpu family']}, model {info.get('model', '?')})"
    if "hypervisor" in info.get("flags", "").split():
        cpu += ", a virtual machine"
    cores = os.cpu_count()
    memory = ""
    try:
        for line in open("/proc/meminfo"):
            if line.startswith("MemTotal:"):
                memory = f"{int(line.split()[1]) / 1024 / 1024:.0f} GiB"
    except OSError:
        pass
    versions = {}
    for peer, package in {"benchmark": "libbenchmark-dev", **PEER_PACKAGES}.items():
        versions[peer] = run_text(["dpkg-query", "-W", "-f=${Version}", package]) or "not installed"
    load_after = os.getloadavg()
    loaded = max(load_before[0], load_after[0]) > 0.25 * (cores or 1)
    version = run_text([compiler, "--version"]).splitlines()
    lines = [
        f"- CPU: {cpu}; {cores} cores online; {memory} memory",
        f"- compiler: `{compiler}`, {version[0] if version else 'version unknown'}",
        f"- Google Benchmark {versions['benchmark']}, "
        + ", ".join(f"{PEER_NAMES[p]} {versions[p]}" for p in PEER_NAMES) + " (Debian packages)",
        f"- date: {datetime.datetime.now().astimezone().strftime('%Y-%m-%d %H:%M %Z')}",
        f"- load average (1 min) {load_before[0]:.1f} before the run and {load_after[0]:.1f} after",
    ]
    if loaded:
        lines.append("- **The machine was shared and loaded while this ran**: times are noisy "
                     "(compare the ranges below); instruction counts are not affected.")
    return lines


# ---------------------------------------------------------------------------------------------


NOTES = """\
## How it was measured

- Runtime: one Google Benchmark binary per variant (`bench/side/`: ours, each peer, and the raw
  baseline), the same cases registered under the same names in each. Every figure is a process of
  its own; within each repetition the variants of a case take turns, their order rotating between
  repetitions; the figure is the median CPU time per iteration. Each case runs once untimed
  before it is measured, so the figures are of a warm process; the first report is measured apart.
- Catch2 and doctest run their assertions inside a running test case (a `TEST_CASE` that runs the
  benchmarks), as users' assertions run; GoogleTest's `EXPECT_EQ` needs no running test. Every
  framework reports to a reporter that builds the failure's text and drops it; ours reports to a
  handle that formats the whole report, as the harness's handle does, and drops it.
- Instructions: callgrind, collecting only inside `CountLoop` (`--toggle-collect=*CountLoop*`),
  which runs one case N times; the count includes the loop and the operand loads.
- Compile: `bench/compile/generate.py` writes the files, `bench/compile/compile_bench.py`
  compiles each alone (`-c`) with the project's compiler, `-std=c++20` and include paths, median
  of the repetitions; peak memory is the compiler's largest resident set (wait4's rusage). What
  a header adds to the five usual includes is the difference of the least CPU time and the least
  peak memory of the repetitions, with and without the header.
- The self-check's whole run and the empty GoogleTest binary: whole processes, wall time, taking
  turns.
- The 50-file suites: `bench/compile/generate.py` writes them, each file compiled alone at -O0 -g,
  without and then with a precompiled header of the includes its files open with (g++'s
  `-include` of a header compiled beside it, as `assert_precompile_headers` and CMake do).
- The one-check programs: `bench/binary/binary_bench.py` builds a small CMake project over the
  source tree once per variant (under `<build>/bench/binary/`), reruns CMake's link command of the
  program and takes the median, counts the link's instructions under callgrind (the compiler
  driver and the linker it runs), on which the link is judged, and runs the program to see that
  its trace is the check's file and line and nothing else.

## What the failure rows compare

The peers' failure messages hold less than ours, so the failure rows' peer ratios compare unequal
work: GoogleTest prints each vector's first 32 elements; Catch2 prints every element of both;
doctest prints `{?}` for a type without `operator<<`, such as `std::vector` (and reads
`/proc/self/status` on each failure to look for a debugger). Ours builds the whole report: the
call-site trace, both values in full and, where `Equal` has it, the diff of their dumps.

Debian's Google Benchmark library warns that it was built as a debug build; that concerns its own
bookkeeping between the timed loops, not the code they time.
"""


def goal_paragraphs(rows):
    """One paragraph per figure that a goal judges: met or missed, and what its cost is made of."""
    return [f"- {row.figure}: {'met' if row.met else 'missed'} ({row.judged}). {row.cause}".rstrip()
            for row in rows if row.met is not None]


def write_results(out, s, c, p, load_before):
    rows = summary_rows(s, c)
    missing = [(what, ", ".join(names)) for what, names in (
        ("runtime", [v for v in side_bench.VARIANTS if v in s.get("missing", [])]),
        ("compile", list(c.get("missing", {}))),
    ) if names]
    lines = [
        "# Benchmark results",
        "",
        "Written by `make bench` (`bench/results.py`); do not edit by hand. Our package against "
        "GoogleTest, Catch2 and doctest, and against the raw baseline, with the goal the design "
        "holds each figure to.",
        "",
        "## Machine",
        "",
        *machine(load_before, c.get("compiler", "c++")),
        "",
        "## Against the fastest peer and the baseline",
        "",
        *table(["figure", "ours", "fastest peer", "ours ÷ peer", "baseline", "ours ÷ baseline",
                "goal", "against the goal", "met"], [row.cells for row in rows]),
        "",
    ]
    if missing:
        lines += ["Missing (not installed or not built): "
                  + "; ".join(f"{names} from the {what} figures" for what, names in missing)
                  + ". `scripts/install-deps --bench` installs the peers.", ""]
    failed = [part["error"] for part in (s, c) if "error" in part]
    if failed:
        lines += [f"Failed: {'; '.join(failed)}.", ""]
    goals = goal_paragraphs(rows)
    if goals:
        lines += ["### The goals, met or missed", "", *goals, ""]
    lines += ["## All variants", "", *runtime_details(s), "", "### Compile time", "",
              *compile_details(c), *suite_files_details(c.get("suite_files", {})), "",
              NOTES.rstrip(), "",
              "## The package's own benchmarks", "",
              "One run of `build/bench/assert_bench` (the benchmarks in `bench/*.cpp`), "
              "as Google Benchmark prints it:", "", "```",
              p.get("table", p.get("error", "")), "```"]
    with open(out, "w") as f:
        f.write("\n".join(lines).rstrip() + "\n")


def package_benchmarks(build):
    """The console table of one run of the package's own benchmarks (bench/*.cpp)."""
    path = os.path.join(build, "bench", "assert_bench")
    done = subprocess.run([path, "--benchmark_min_time=0.1", "--benchmark_color=false"],
                          capture_output=True, text=True, timeout=600, check=True)
    lines = done.stdout.splitlines()
    start = next((i for i, line in enumerate(lines) if line.startswith("Benchmark")), 0)
    return {"table": "\n".join(lines[max(start - 1, 0):])}


def throw_loops(build, reps):
    """A million throws and catches one call down: inside NotPanics (its throw sites recorded, in
    build/bench/assert_bench) and in a program that does not link the package
    (build/bench/throw_baseline_bench), taking turns, median CPU milliseconds of `reps` runs."""
    runs = {"ours": [], "baseline": []}
    programs = {"ours": ("assert_bench", "BM_ThrowCatchMillionInsideNotPanics$"),
                "baseline": ("throw_baseline_bench", "BM_ThrowCatchMillionWithoutThePackage$")}
    for _ in range(max(reps, 3)):
        for variant, (program, name) in programs.items():
            done = subprocess.run([os.path.join(build, "bench", program),
                                   f"--benchmark_filter={name}", "--benchmark_format=json"],
                                  capture_output=True, text=True, timeout=600, check=True)
            runs[variant] += [b["cpu_time"] for b in json.loads(done.stdout)["benchmarks"]]
    return {variant: {"ms": statistics.median(times)} for variant, times in runs.items()}


def throw_row(loops):
    ours, base = value(loops, "ours", "ms"), value(loops, "baseline", "ms")
    figure = ("a million exceptions thrown and caught one call down, inside `NotPanics` (its "
              "throw sites recorded)")
    if ours is None or base is None:
        return Row(figure, "not measured", goal="≤ 2x the loop without the package")
    judged, met = at_most(2, ratio(ours, base), "the loop without the package")
    return Row(figure, f"{ours:.0f} ms", baseline=f"the same loop without the package {base:.0f} ms",
               base_ratio=ratio(ours, base), goal="≤ 2x the loop without the package",
               judged=judged, met=met)


def guarded(what, run):
    try:
        return run()
    except Exception:  # a failed measurement is reported in the file, never a lost run
        log(f"{what} failed:\n{traceback.format_exc()}")
        return {"error": f"{what} failed (see the run's output)"}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--compile-reps", type=int, default=3)
    parser.add_argument("--suite-reps", type=int, default=1,
                        help="repetitions of the multi-file suites (minutes each)")
    parser.add_argument("--out", default=os.path.join(HERE, "RESULTS.md"))
    parser.add_argument("--json", help="also write the raw figures here")
    args = parser.parse_args()
    load_before = os.getloadavg()
    s = guarded("side-by-side", lambda: side_bench.measure(args.build, args.reps, log=log))
    if "error" not in s:
        log("a million exceptions, with the package and without it")
        s["throw_loops"] = guarded("the exception loops",
                                   lambda: throw_loops(args.build, args.reps))
    c = guarded("compile", lambda: compile_bench.measure(args.build, args.compile_reps, log=log))
    if "error" not in c:
        c["binary"] = guarded("the one-check programs", lambda: binary_bench.measure(
            args.build, args.reps, log=log))
        c["suite_files"] = guarded("the multi-file suites", lambda: compile_bench.measure_suite_files(
            args.build, args.suite_reps, log=log))
    log("the package's own benchmarks")
    p = guarded("the package's own benchmarks", lambda: package_benchmarks(args.build))
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"side": s, "compile": c, "package": p}, f, indent=1)
    write_results(args.out, s, c, p, load_before)
    log(f"wrote {args.out}")


if __name__ == "__main__":
    main()

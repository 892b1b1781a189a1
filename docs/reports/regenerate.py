#!/usr/bin/env python3
"""Copies the failure reports of docs/reports/reports.cpp into the pages under docs/.

A page asks for a report with a pair of marker lines:

    <!-- report: TestEqual -->
    <!-- end -->

and gets between them the body of the check TestEqual (reports.cpp) as a C++ block and what the
harness printed for it as a text block. `<!-- code: NAME -->` ... `<!-- end -->` gets the lines of
reports.cpp between `// docs-begin: NAME` and `// docs-end`. The text is shown as a terminal shows it: a report's
carriage returns move back to the start of the line and what follows overwrites what was there,
tabs stop every 8 columns. Two things vary from run to run and are shown in a fixed form: the
elapsed time reads 0.00s and an address (a function's, in the panic reports) reads 0x....

    regenerate.py --program build/docs/reports/docs_reports          # rewrites the pages
    regenerate.py --program build/docs/reports/docs_reports --check  # fails when one is stale

Either way the script fails when a page asks for a report the program does not print, when a
marker has no end of its own, or when a report is shown on no page.
"""

import argparse
import difflib
import pathlib
import re
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
DOCS = HERE.parent
SOURCE = HERE / "reports.cpp"
MARKER = re.compile(r"^<!-- (report|code): (\w+) -->\n(.*?)^<!-- end -->\n", re.M | re.S)
CODE = re.compile(r"^// docs-begin: (\w+).*\n((?:.*\n)*?)// docs-end$", re.M)
ADDRESS = re.compile(r"\b0x[0-9a-f]{8,}\b")
RESULT_LINE = re.compile(r"^--- FAIL: (\w+) \([0-9.]+s\)$")


def terminal_line(raw):
    """The line as a terminal leaves it on the screen: \\r returns, \\t moves to a tab stop."""
    cells = []
    col = 0
    for ch in raw:
        if ch == "\r":
            col = 0
        elif ch == "\t":
            col = (col // 8 + 1) * 8
            cells.extend(" " * (col - len(cells)))
        else:
            if col < len(cells):
                cells[col] = ch
            else:
                cells.extend(" " * (col - len(cells)))
                cells.append(ch)
            col += 1
    return "".join(cells).rstrip()


def run_reports(program):
    """The program's reports: check name -> the lines a terminal shows, result line first."""
    # Bytes, not text mode: its newline translation would turn the reports' \r into line ends.
    done = subprocess.run([program], capture_output=True)
    out = done.stdout.decode("utf-8", "replace")
    if done.returncode != 1 or not out.endswith("\nFAIL\n"):
        sys.exit(f"{program}: expected every check to fail and the verdict FAIL (status 1), got "
                 f"status {done.returncode}\n{out}{done.stderr.decode('utf-8', 'replace')}")
    reports = {}
    name = None
    for raw in out.split("\n")[:-2]:  # the verdict and the empty text after it last
        match = RESULT_LINE.match(raw)
        if match:
            name = match.group(1)
            reports[name] = [f"--- FAIL: {name} (0.00s)"]
        elif name is None:
            sys.exit(f"{program}: output before the first result line: {raw!r}")
        else:
            reports[name].append(ADDRESS.sub("0x...", terminal_line(raw)))
    return reports


def check_bodies():
    """Check name -> its body in reports.cpp, dedented, without the braces."""
    bodies = {}
    lines = SOURCE.read_text().splitlines()
    start = re.compile(r"^ASSERT_CHECK\((\w+)\) \{(.*)$")
    i = 0
    while i < len(lines):
        match = start.match(lines[i])
        i += 1
        if not match:
            continue
        name, rest = match.groups()
        if rest.endswith("}"):  # the whole check on one line
            bodies[name] = rest[:-1].strip()
            continue
        body = []
        while lines[i] != "}":
            body.append(lines[i][2:] if lines[i].startswith("  ") else lines[i])
            i += 1
        i += 1
        bodies[name] = "\n".join(body)
    return bodies


def code_regions():
    """Region name -> the lines of reports.cpp between its docs-begin and docs-end comments."""
    return {m.group(1): m.group(2).rstrip("\n") for m in CODE.finditer(SOURCE.read_text())}


def block(name, reports, bodies):
    lines = reports[name]
    while lines and not lines[-1]:  # the empty line that ends every report
        lines = lines[:-1]
    return (f"<!-- report: {name} -->\n```cpp\n{bodies[name]}\n```\n\n```\n" +
            "\n".join(lines) + "\n```\n<!-- end -->\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", required=True, help="the built docs_reports executable")
    parser.add_argument("--check", action="store_true", help="change nothing; fail when stale")
    args = parser.parse_args()

    reports = run_reports(args.program)
    bodies = check_bodies()
    regions = code_regions()
    problems = []
    shown = set()
    for page in sorted(DOCS.rglob("*.md")):
        text = page.read_text()

        def replace(match):
            kind, name, content = match.groups()
            if "<!-- report:" in content or "<!-- code:" in content:
                problems.append(f"{page}: the marker of {name} has no <!-- end --> of its own")
                return match.group(0)
            if kind == "code":
                if name not in regions:
                    problems.append(f"{page}: no region {name} in {SOURCE.name}")
                    return match.group(0)
                return f"<!-- code: {name} -->\n```cpp\n{regions[name]}\n```\n<!-- end -->\n"
            if name not in reports or name not in bodies:
                problems.append(f"{page}: no check {name} in {SOURCE.name}")
                return match.group(0)
            shown.add(name)
            return block(name, reports, bodies)

        fresh = MARKER.sub(replace, text)
        if fresh == text:
            continue
        if args.check:
            diff = difflib.unified_diff(text.splitlines(True), fresh.splitlines(True),
                                        str(page), "what the program prints now")
            problems.append("".join(diff))
        else:
            page.write_text(fresh)
            print(f"updated {page.relative_to(DOCS.parent)}")
    for name in sorted(set(reports) - shown):
        problems.append(f"the report of {name} is shown on no page")
    if problems:
        print("\n".join(problems), file=sys.stderr)
        if args.check:
            print(f"\nThe pages under docs/ are out of date. Regenerate them with:\n"
                  f"  python3 docs/reports/regenerate.py --program {args.program}",
                  file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()

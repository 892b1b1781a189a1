#!/usr/bin/env python3
"""Compiles the C++ code blocks of README.md and docs/ as they are shown.

Each ```cpp block is one of:
  - a whole source file (it has an #include): compiled as it is;
  - a synopsis (every line declares a function, `bool Equal(TestingT& t, ...);`): each function it
    names must be one the headers declare, in namespace assert unless the line names another;
  - statements: compiled as the body of a check whose handle is `t`, with the public headers and
    the definitions the assertion pages share (docs/reports/reports.cpp) in scope.
Blocks between <!-- report: Name --> and <!-- end -->, or <!-- code: Name --> and <!-- end -->,
are copied from docs/reports/reports.cpp, which the build compiles and the docs_reports test keeps
in step with the pages; they are left to that test. A block led by <!-- fragment --> is a part
of something larger on purpose, and is left out.

Every block is compiled under #line directives naming its page, so an error names the page and
line of the block. Exits 0 when every block compiles; otherwise prints the compiler's errors and
exits 1.
"""
import argparse
import concurrent.futures
import os
import pathlib
import re
import subprocess
import sys
import tempfile

PREAMBLE_HEADERS = [
    "<chrono>", "<cmath>", "<map>", "<memory>", "<stdexcept>", "<string>", "<thread>", "<vector>",
    '"assert/assert.h"', '"dyn/regexp.h"', '"dyn/register.h"', '"harness/registry.h"',
    '"http/http.h"', '"require/require.h"',
]
# A function declaration: a return type, blanks, the name (qualified or not), the parameters.
DECLARATION = re.compile(r"^(?!return\b|throw\b|delete\b)(?:template\s*<[^>]*>\s*)?"
                         r"[\w:<>,*&]+(?:\s+[\w:<>,*&]+)*\s+[*&]*((?:\w+::)*)(\w+)\(.*\);$")


class Block:
    def __init__(self, page, line, text):
        self.page, self.line, self.text = page, line, text

    def where(self):
        return f'#line {self.line} "{self.page}"\n'


def blocks(root, page):
    """The cpp blocks of `page` that this test compiles."""
    lines = (root / page).read_text().split("\n")
    found, copied, fragment = [], False, False
    i = 0
    while i < len(lines):
        line = lines[i].strip()
        if re.match(r"<!-- (report|code): \S+ -->", line):
            copied = True
        elif line == "<!-- end -->":
            copied = False
        elif line == "<!-- fragment -->":
            fragment = True
        elif line.startswith("```"):
            end = next(j for j in range(i + 1, len(lines)) if lines[j].strip().startswith("```"))
            if line == "```cpp" and not copied and not fragment:
                found.append(Block(page, i + 2, "\n".join(lines[i + 1:end]) + "\n"))
            fragment = False
            i = end
        elif line:
            fragment = False
        i += 1
    return found


def shared_definitions(root):
    text = (root / "docs/reports/reports.cpp").read_text()
    body = text.split("// docs-begin: definitions", 1)[1].split("// docs-end", 1)[0]
    return "namespace shop {\n" + body.split("\n", 1)[1] + "}  // namespace shop\n"


def source_of(block, definitions, index):
    lines = [l for l in block.text.split("\n") if l.strip() and not l.strip().startswith("//")]
    if any(l.startswith("#include") for l in lines):
        return block.where() + block.text
    preamble = "".join(f"#include {h}\n" for h in PREAMBLE_HEADERS)
    # A declaration may span lines: the synopsis is read one statement at a time.
    code = re.sub(r"/\*.*?\*/", "", re.sub(r"//[^\n]*", "", block.text), flags=re.S).strip()
    statements = [" ".join(part.split()) + ";" for part in code.split(";")[:-1]]
    declared = [DECLARATION.match(statement) for statement in statements]
    if statements and code.endswith(";") and all(declared):
        names = [f"using {m.group(1) or 'assert::'}{m.group(2)};" for m in declared]
        return preamble + block.where() + "\n".join(names) + "\n"
    return (preamble + definitions + "namespace shop {\nusing namespace std::chrono_literals;\n" +
            f"ASSERT_CHECK(TestDocBlock{index}) {{\n" + block.where() + block.text +
            "}\n}  // namespace shop\n")


def compile_one(compiler, root, source):
    with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False) as f:
        f.write(source)
        path = f.name
    try:
        run = subprocess.run([compiler, "-std=c++20", "-fsyntax-only", "-I", str(root), "-I",
                              str(root / "examples"), path],
                             capture_output=True, text=True, cwd=root)
        return run.returncode, run.stderr
    finally:
        os.unlink(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--compiler", required=True)
    parser.add_argument("--root", required=True, type=pathlib.Path)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args()
    root = args.root.resolve()
    pages = ["README.md"] + sorted(str(p.relative_to(root)) for p in (root / "docs").rglob("*.md"))
    found = [b for page in pages for b in blocks(root, page)]
    definitions = shared_definitions(root)
    sources = [source_of(b, definitions, i) for i, b in enumerate(found)]
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda s: compile_one(args.compiler, root, s), sources))
    failed = [(b, err) for b, (status, err) in zip(found, results) if status != 0]
    for block, err in failed:
        print(f"--- {block.page}:{block.line - 1}: the block does not compile\n{err}")
    print(f"{len(found)} code blocks, {len(failed)} that do not compile")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

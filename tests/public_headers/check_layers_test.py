#!/usr/bin/env python3
"""Tests of check_layers.py on small trees: a wrong edge fails with the file, line and edge."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

TABLE = """\
# Layers

<!-- layers -->
| layer | what it is for | sources | targets | may use |
|---|---|---|---|---|
| `low` | the bottom, `with` code in its description | `low/` | `low_t` | |
| `iface` | one header of high's directory, usable from low's neighbours | `high/iface.h` | `iface_t` | `low` |
| `high` | the top | `high/` | `high_t` | `low`, `iface` |
<!-- /layers -->
"""

# The tree every case starts from: it passes.
BASE = {
    "low/a.h": "#pragma once\n",
    "low/a.cpp": '#include "low/a.h"\n\n#include <vector>\n',
    "high/iface.h": '#pragma once\n#include "low/a.h"\n',
    "high/b.cpp": '#include "high/iface.h"\n#include "low/a.h"\n#include "gtest/gtest.h"\n',
    "tests/helper.h": "#pragma once\n",
}
LINKS = "low_t low\niface_t high low_t\nhigh_t high low_t iface_t Threads::Threads\n"


class LayerCheckTest(unittest.TestCase):
    def run_checker(self, files=None, table=TABLE, links=LINKS):
        with tempfile.TemporaryDirectory() as root:
            for path, text in {**BASE, **(files or {})}.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            with open(os.path.join(root, "layers.md"), "w", encoding="utf-8") as f:
                f.write(table)
            with open(os.path.join(root, "links.txt"), "w", encoding="utf-8") as f:
                f.write(links)
            done = subprocess.run(
                [sys.executable, CHECKER, "--root", root, "--table",
                 os.path.join(root, "layers.md"), "--links", os.path.join(root, "links.txt")],
                capture_output=True, text=True, check=False)
            return done.returncode, done.stderr.replace(root + "/", "")

    def test_the_base_tree_passes(self):
        self.assertEqual(self.run_checker(), (0, ""))

    def test_edges_outside_the_table_are_named(self):
        cases = [
            ("an include upwards",
             {"low/a.cpp": '#include "low/a.h"\n\n#include "high/b.h"\n'}, LINKS,
             'low/a.cpp:3: low includes "high/b.h" of layer high; low may use nothing'),
            ("an include that skips the one header allowed",
             {"high/iface.h": '#pragma once\n  #  include "high/b.h"\n'}, LINKS,
             'high/iface.h:2: iface includes "high/b.h" of layer high; iface may use low'),
            ("an include of the repository's outside every layer",
             {"low/c.cpp": '#include "tests/helper.h"\n'}, LINKS,
             'low/c.cpp:1: low includes "tests/helper.h", which is in no layer'),
            ("a link upwards", {}, LINKS + "low_t low high_t\n",
             "low/CMakeLists.txt: low_t (low) links high_t of layer high; low may use nothing"),
            ("a target of no layer", {}, LINKS + "extra_t extra low_t\n",
             "extra/CMakeLists.txt: target extra_t is in no layer"),
        ]
        for name, files, links, fault in cases:
            with self.subTest(name):
                status, out = self.run_checker(files, links=links)
                self.assertEqual(status, 1)
                self.assertEqual(out.splitlines()[1:], [fault])
                self.assertIn("1 edge(s) outside the layer table", out)

    def test_test_sources_belong_to_no_layer(self):
        files = {"low/a_test.cpp": '#include "high/b.h"\n', "low/_test/x.h": '#include "high/b.h"\n'}
        self.assertEqual(self.run_checker(files), (0, ""))

    def test_a_wrong_table_is_refused(self):
        row = "| `high` | the top | `high/` | `high_t` | `low`, `iface` |"
        cases = [
            ("a cycle", TABLE.replace("| `low/` | `low_t` | |", "| `low/` | `low_t` | `high` |"),
             "the layers use each other: low -> high -> low"),
            ("an unknown layer", TABLE.replace(row, row.replace("`iface` |", "`mid` |")),
             "layer high may use mid, which is no layer"),
            ("a source in two rows", TABLE.replace("`high/iface.h`", "`low/`"),
             "source low/ is in layers low and iface"),
            ("no table", "# Layers\n", "no table between"),
        ]
        for name, table, message in cases:
            with self.subTest(name):
                status, out = self.run_checker(table=table)
                self.assertEqual(status, 2)
                self.assertIn(message, out)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""Tests of check_installed_headers.py on small include trees."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_installed_headers.py")

# The tree every case starts from: it passes. lib/internal/deep.h is reached through another
# internal header only; <vector> and "other/dep.h" belong to no directory of the tree.
BASE = {
    "lib/api.h": '#pragma once\n#include "lib/internal/near.h"\n#include <vector>\n',
    "lib/internal/near.h": '#pragma once\n#include "lib/internal/deep.h"\n',
    "lib/internal/deep.h": '#pragma once\n#include "gtest/gtest.h"\n',
    "top/use.h": '#pragma once\n  #  include "lib/api.h"\n',
}


UNREACHED = ": an internal header that no public header includes is installed"
STRAY = "lib/internal/stray.h" + UNREACHED


class InstalledHeadersCheckTest(unittest.TestCase):
    def run_checker(self, files):
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True,
                                  check=False)
            return done.returncode, done.stderr

    def test_the_base_tree_passes(self):
        self.assertEqual(self.run_checker(BASE), (0, ""))

    def test_faults_are_named(self):
        cases = [
            ("an internal header nothing includes", {"lib/internal/stray.h": "#pragma once\n"},
             [STRAY]),
            ("an internal header only a stray one includes",
             {"lib/internal/stray.h": '#include "lib/internal/lone.h"\n',
              "lib/internal/lone.h": "#pragma once\n"},
             ["lib/internal/lone.h" + UNREACHED, STRAY]),
            ("a check source by its name", {"lib/api_test.h": "#pragma once\n"},
             ["lib/api_test.h: a check source is installed"]),
            ("a check source by its folder", {"lib/_test/cases.h": "#pragma once\n"},
             ["lib/_test/cases.h: a check source is installed"]),
            ("a header of the tree left out", {"top/use.h": '#include "lib/missing.h"\n'},
             ['top/use.h: includes "lib/missing.h", which is not installed']),
        ]
        for name, files, faults in cases:
            with self.subTest(name):
                code, err = self.run_checker({**BASE, **files})
                self.assertEqual((code, err.splitlines()), (1, faults))

    def test_a_missing_directory_is_a_usage_error(self):
        done = subprocess.run([sys.executable, CHECKER, "/nonexistent/include"],
                              capture_output=True, text=True, check=False)
        self.assertEqual(done.returncode, 2)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The format check (tools/checkformat.sh) on scratch git trees with the project's .clang-format."""
import os
import shutil
import subprocess
import tempfile
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(SOURCE, "tools", "checkformat.sh")

FORMATTED = "#pragma once\n\nnamespace rules {\n\nint Twice(int value);\n\n}  // namespace rules\n"
FORMATTED_SOURCE = "int Twice(int value) {\n    return 2 * value;\n}\n"
MISFORMATTED = "#pragma once\n\nnamespace rules {\n\nint   Twice( int value );\n\n}  // namespace rules\n"


class CheckFormatTest(unittest.TestCase):
    def tree(self, files, tracked=True, ignore=""):
        root = tempfile.mkdtemp(prefix="format-")
        self.addCleanup(shutil.rmtree, root)
        shutil.copy(os.path.join(SOURCE, ".clang-format"), root)
        if ignore:
            with open(os.path.join(root, ".gitignore"), "w") as f:
                f.write(ignore)
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        subprocess.run(["git", "init", "-q", root], check=True)
        if tracked:
            subprocess.run(["git", "-C", root, "add", "-A"], check=True)
        return root

    def check(self, root):
        return subprocess.run(["bash", SCRIPT, "--root", root], capture_output=True, text=True)

    def test_trees(self):
        # (what, files, tracked, ignore patterns, exit code, file named in the complaint)
        cases = [
            ("formatted", {"rules/A.h": FORMATTED, "rules/A.cpp": FORMATTED_SOURCE}, True, "", 0, None),
            ("one misformatted line", {"rules/A.h": FORMATTED, "ai/B.h": MISFORMATTED}, True, "", 1, "ai/B.h"),
            ("a new file not yet added", {"rules/A.h": FORMATTED, "board/C.h": MISFORMATTED}, False, "", 1,
             "board/C.h"),
            ("an ignored build folder", {"rules/A.h": FORMATTED, "build/gen/D.h": MISFORMATTED}, False,
             "/build/\n", 0, None),
        ]
        for what, files, tracked, ignore, code, named in cases:
            with self.subTest(what):
                done = self.check(self.tree(files, tracked, ignore))
                self.assertEqual(done.returncode, code, done.stdout + done.stderr)
                if named:
                    self.assertIn(named + ":5:", done.stderr)

    def test_arguments(self):
        self.assertEqual(subprocess.run(["bash", SCRIPT, "--help"], capture_output=True).returncode, 0)
        for args in (["--bogus"], ["--root"], ["--root", "--help"]):
            with self.subTest(args):
                done = subprocess.run(["bash", SCRIPT] + args, capture_output=True, text=True)
                self.assertEqual(done.returncode, 2)
                self.assertIn("usage", done.stderr)


if __name__ == "__main__":
    unittest.main()

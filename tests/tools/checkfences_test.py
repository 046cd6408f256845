#!/usr/bin/env python3
"""The layer fence check (tools/checkfences.py) on scratch trees laid out with the project's own table, and
on the project itself."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(SOURCE, "tools", "checkfences.py")

# Files every scratch tree holds; on their own they keep to the table.
BASE = {
    "engine/Log.h": "#pragma once\n#include <string>\n",
    "engine/Sprite.h": "#pragma once\n#include <SDL.h>\n#include \"engine/Log.h\"\n",
    "platform/FileStore.h": "#pragma once\n#include \"engine/Log.h\"\n",
    "rules/Board.h": "#pragma once\n#include \"engine/Log.h\"\n#include \"platform/FileStore.h\"\n",
    "match/Driver.h": "#pragma once\n#include \"rules/Board.h\"\n",
}

# (what is planted, files, the problem lines expected; none: the check passes)
CASES = [
    ("rules includes an engine file", {"rules/Planted.cpp": "#include \"rules/Board.h\"\n"
                                                           "#include \"engine/Sprite.h\"\n"},
     ['rules/Planted.cpp:2: includes "engine/Sprite.h" (part engine)']),
    ("board includes the match", {"board/RegionView.cpp": "#include \"rules/Board.h\"\n\n"
                                                         "#include \"match/Driver.h\"\n"},
     ['board/RegionView.cpp:3: includes "match/Driver.h" (part match), but board may use only']),
    ("rules include SDL", {"rules/Planted.h": "#pragma once\n#include <SDL2/SDL_image.h>\n"},
     ["rules/Planted.h:2: includes <SDL2/SDL_image.h>, but rules includes no SDL header"]),
    ("server includes the engine", {"server/Rooms.cpp": "#include \"engine/Sprite.h\"\n"},
     ['server/Rooms.cpp:1: includes "engine/Sprite.h" (part engine), but server may use only']),
    ("an engine_core file includes the engine", {"engine/Event.h": "#pragma once\n#include \"engine/Sprite.h\"\n"},
     ['engine/Event.h:2: includes "engine/Sprite.h" (part engine), but engine_core may use only']),
    ("ai includes the match", {"ai/Planted.cpp": "  #  include \"match/Driver.h\"\n"},
     ['ai/Planted.cpp:1: includes "match/Driver.h" (part match)']),
    ("a tool includes the tests", {"tools/bench.cpp": "#include \"tests/support/Maps.h\"\n",
                                   "tests/support/Maps.h": "#pragma once\n"},
     ['tools/bench.cpp:1: includes "tests/support/Maps.h" (part tests)']),
    ("a folder the table does not know", {"gadgets/Gadget.cpp": "#include \"rules/Board.h\"\n"},
     ["the folder gadgets/ is not in tools/layers.txt; add it to the table"]),
    ("an include from a folder the table does not know", {"rules/Art.cpp": "#include \"art/Logo.h\"\n",
                                                          "art/Logo.h": "#pragma once\n"},
     ['rules/Art.cpp:1: includes "art/Logo.h" from art/, a folder not in tools/layers.txt',
      "the folder art/ is not in tools/layers.txt"]),
    ("allowed: subfolders, libraries, a header beside the file, tests and commented lines",
     {"platform/wire/Frames.cpp": "#include <boost/asio.hpp>\n#include \"platform/FileStore.h\"\n"
                                  "#include \"Frames.h\"\n",
      "platform/wire/Frames.h": "#pragma once\n#include <google/protobuf/message.h>\n",
      "match/hud/Panel.cpp": "#include \"match/Driver.h\"\n#include \"rules/Board.h\"\n",
      "tests/rules/BoardTest.cpp": "#include <SDL.h>\n#include \"engine/Sprite.h\"\n#include \"match/Driver.h\"\n",
      "rules/Quiet.cpp": "// #include \"engine/Sprite.h\"\n#include <nlohmann/json.hpp>\n"},
     None),
]


class CheckFencesTest(unittest.TestCase):
    def run_check(self, root):
        return subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True)

    def scratch_tree(self, files):
        root = tempfile.mkdtemp(prefix="fences-")
        self.addCleanup(shutil.rmtree, root)
        os.makedirs(os.path.join(root, "tools"))
        shutil.copy(os.path.join(SOURCE, "tools", "layers.txt"), os.path.join(root, "tools", "layers.txt"))
        for path, text in {**BASE, **files}.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        return root

    def test_planted_includes(self):
        for what, files, expected in CASES:
            with self.subTest(what):
                done = self.run_check(self.scratch_tree(files))
                if expected is None:
                    self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                    self.assertEqual(done.stdout.count("\n"), 1, done.stdout)
                else:
                    self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
                    problems = done.stdout.splitlines()
                    self.assertEqual(len(problems), len(expected), done.stdout)
                    for line in expected:
                        self.assertTrue(any(line in p for p in problems), "%r not in\n%s" % (line, done.stdout))

    def test_table_errors_are_refused(self):
        bad_tables = ["part rules rules\n",  # no uses line
                      "part rules rules\nuses rules frame\n",  # frame is no part
                      "part rules rules\npart ai rules\nuses rules\nuses ai\n",  # one path, two parts
                      "fence rules\n"]
        for text in bad_tables:
            with self.subTest(text):
                root = self.scratch_tree({})
                with open(os.path.join(root, "tools", "layers.txt"), "w") as f:
                    f.write(text)
                done = self.run_check(root)
                self.assertEqual(done.returncode, 2, done.stdout + done.stderr)
                self.assertIn("layers.txt", done.stderr)

    def test_the_project_keeps_to_its_table(self):
        done = self.run_check(SOURCE)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)


if __name__ == "__main__":
    unittest.main()

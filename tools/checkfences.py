#!/usr/bin/env python3
"""Checks every #include of every source file of the tree against the layer table (tools/layers.txt).

usage: checkfences.py [--root DIR] [--table FILE]

Prints one line per include the table does not allow (file:line, what it includes, the rule broken) and
exits 1; exits 0 when every include keeps to the table, 2 on bad arguments or a bad table.
"""
import argparse
import os
import re
import subprocess
import sys

SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SDL_HEADER = re.compile(r'^(SDL2/)?SDL[^/]*\.h$')


class TableError(Exception):
    pass


class Table:
    """The parts of the tree, what each may include and which include no SDL header."""

    def __init__(self, path):
        self.path = path
        self.paths = {}  # path in the tree -> part
        self.uses = {}  # part -> set of parts, or None for every part
        self.nosdl = set()
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                words = line.split("#", 1)[0].split()
                if not words:
                    continue
                where = "%s:%d" % (path, number)
                kind, rest = words[0], words[1:]
                if kind == "part" and len(rest) >= 2:
                    for p in rest[1:]:
                        p = p.strip("/")
                        if p in self.paths:
                            raise TableError("%s: %s is already in part %s" % (where, p, self.paths[p]))
                        self.paths[p] = rest[0]
                elif kind == "uses" and rest:
                    if rest[0] in self.uses:
                        raise TableError("%s: a second uses line for %s" % (where, rest[0]))
                    self.uses[rest[0]] = None if rest[1:] == ["*"] else set(rest[1:])
                elif kind == "nosdl":
                    self.nosdl.update(rest)
                else:
                    raise TableError("%s: cannot read %r" % (where, line.strip()))
        parts = set(self.paths.values())
        for part in parts - set(self.uses):
            raise TableError("%s: part %s has no uses line" % (path, part))
        for part, used in self.uses.items():
            for p in ({part} | (used or set()) | self.nosdl) - parts:
                raise TableError("%s: %s is not a part" % (path, p))
        self.top_folders = {p.split("/")[0] for p in self.paths}

    def part_of(self, path):
        """The part of a path in the tree (longest matching table path), or None."""
        best = None
        for p, part in self.paths.items():
            if path == p or path.startswith(p + "/"):
                if best is None or len(p) > len(best[0]):
                    best = (p, part)
        return best[1] if best else None

    def allows(self, part, other):
        used = self.uses[part]
        return part == other or used is None or other in used

    def allowed_text(self, part):
        used = self.uses[part]
        return "anything" if used is None else ", ".join(sorted(used)) or "nothing outside itself"


def source_files(root):
    """Tracked files and new files git does not ignore; every file below root when it is no git tree."""
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "--cached", "--others", "--exclude-standard", "-z"],
                             check=True, capture_output=True).stdout.decode()
        files = [f for f in out.split("\0") if f]
    except (OSError, subprocess.CalledProcessError):
        files = []
        for folder, dirs, names in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith(".") and not d.startswith("build")]
            rel = os.path.relpath(folder, root)
            files += [os.path.normpath(os.path.join(rel, n)) for n in names]
    return sorted(f for f in files if f.endswith(SOURCE_SUFFIXES) and os.path.isfile(os.path.join(root, f)))


def resolve(root, table, including, written):
    """The tree path an include names, or None for a header from outside the tree. Includes are written
    from the root; one that exists beside the including file is that file."""
    first = written.split("/")[0]
    if first in table.top_folders or os.path.isdir(os.path.join(root, first)):
        return os.path.normpath(written)
    beside = os.path.normpath(os.path.join(os.path.dirname(including), written))
    if os.path.isfile(os.path.join(root, beside)):
        return beside
    return None


def check(root, table):
    problems = []
    unknown_folders = {}
    table_name = os.path.relpath(table.path, root)
    for f in source_files(root):
        part = table.part_of(f)
        if part is None:
            folder = f.split("/")[0] + "/" if "/" in f else f
            unknown_folders.setdefault(folder, f)
            continue
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as text:
            lines = text.readlines()
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            shown = m.group(1) + m.group(2) + (">" if m.group(1) == "<" else '"')
            written = m.group(2).strip()
            where = "%s:%d" % (f, number)
            if SDL_HEADER.match(written) and part in table.nosdl:
                problems.append("%s: includes %s, but %s includes no SDL header" % (where, shown, part))
                continue
            target = resolve(root, table, f, written)
            if target is None:
                continue
            other = table.part_of(target)
            if other is None:
                problems.append("%s: includes %s from %s/, a folder not in %s; add it to the table" % (
                    where, shown, target.split("/")[0], table_name))
            elif not table.allows(part, other):
                problems.append("%s: includes %s (part %s), but %s may use only %s" % (
                    where, shown, other, part, table.allowed_text(part)))
    for folder, example in sorted(unknown_folders.items()):
        problems.append("%s: the folder %s is not in %s; add it to the table with the parts it may use" % (
            example, folder, table_name))
    return problems


def main():
    parser = argparse.ArgumentParser(description="Checks every #include against the layer table.")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="the tree to check (default: this script's project)")
    parser.add_argument("--table", help="the layer table (default: ROOT/tools/layers.txt)")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    try:
        table = Table(args.table or os.path.join(root, "tools", "layers.txt"))
    except (OSError, TableError) as e:
        print("checkfences: %s" % e, file=sys.stderr)
        return 2
    problems = check(root, table)
    for p in problems:
        print(p)
    if problems:
        print("checkfences: %d include(s) break the layer table %s" % (len(problems), table.path),
              file=sys.stderr)
        return 1
    print("checkfences: every include keeps to %s" % os.path.relpath(table.path, root))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks who includes whom among the interpreter's folders.

Calls go down the floors: the front ends (app, cli) on top, then toplevel,
interactive, builtins, then graphics, reader and console side by side, and
core at the bottom. A file may include headers of its own floor and of the
floors below. The crossings that come with the language are listed in
CROSSINGS with the reason for each. Any source file may include the
interpreter object's header, toplevel/interp.h, which holds data only; no
header outside toplevel/ includes it.

Prints each forbidden pair as "file -> header" and exits 1 when there is one.
"""
import pathlib
import re
import sys

FLOORS = {
    "core": 0,
    "console": 1, "reader": 1, "graphics": 1,
    "builtins": 2,
    "interactive": 3,
    "toplevel": 4,
    "app": 5, "cli": 5,
}

INTERP_HEADER = "toplevel/interp.h"

# (including file or folder, included header or folder, why)
CROSSINGS = [
    ("*", "builtins/registry.h",
     "the engine calls built-ins through the registry table, and every floor names atoms through it"),
    ("*", "console/conprint.h",
     "every floor writes its messages to the console through conprint"),
    ("builtins/registry.cpp", "*",
     "the registry's tables name every built-in's handler, wherever it lives"),
    ("core/solve.cpp", "builtins/run_actions.h",
     "the engine runs the arguments of a taught predicate as action lists"),
    ("builtins", "interactive/evaluator.h",
     "built-ins and the evaluator call each other (makeTerm, assertEq)"),
    ("reader/char_input.cpp", "toplevel",
     "the reader's wait for a line hands window events and the str hook to toplevel"),
    ("interactive/evaluator.cpp", "toplevel/system_queries.h",
     "the evaluator's #point command runs the click step"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(path):
    return path.split("/", 1)[0]


def matches(pattern, path):
    return pattern == "*" or path == pattern or folder_of(path) == pattern


def crossing_for(source, header):
    for who, whom, why in CROSSINGS:
        if matches(who, source) and matches(whom, header):
            return why
    return None


def forbidden_pairs(root):
    pairs = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        source = path.relative_to(root).as_posix()
        if folder_of(source) not in FLOORS:
            continue
        for header in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            if folder_of(header) not in FLOORS:
                continue
            if header == INTERP_HEADER:
                if path.suffix == ".h" and folder_of(source) != "toplevel":
                    pairs.append((source, header, "a header outside toplevel/ includes the interpreter object"))
                continue
            if FLOORS[folder_of(header)] <= FLOORS[folder_of(source)]:
                continue
            if crossing_for(source, header):
                continue
            pairs.append((source, header, "calls go down the floors"))
    return pairs


def main():
    root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2]
    pairs = forbidden_pairs(root)
    for source, header, why in pairs:
        print(f"{source} -> {header}: {why}")
    return 1 if pairs else 0


if __name__ == "__main__":
    sys.exit(main())

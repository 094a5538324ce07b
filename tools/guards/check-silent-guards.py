#!/usr/bin/env python3
"""Refuses new silent guards in production code.

A silent guard is a line such as `if (p == nullptr) return;` that says nothing
of why the object may be missing: no comment on the line or on the line above.
A contract is asserted instead (PROJECT_ASSERT), outside data or a truly
optional object gets PROJECT_GUARD or a one-line comment saying why.

The guards that exist are listed per file in silent-guards.txt beside this
script; a file may keep at most its listed number. With --update the list is
written anew from the tree (counts only go down: a file is never given more
than it had).

    python3 tools/guards/check-silent-guards.py [--update] [--list FILE] [root]
"""
import os
import re
import sys

FOLDERS = ("base", "platform", "window", "graphics", "engine", "game", "services", "gui", "script", "app")
GUARD = re.compile(r"== nullptr\)+\s*return\b[^;]*;")
BASELINE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "silent-guards.txt")


def silent_guards(path):
    lines = []
    with open(path, encoding="utf-8", errors="replace") as f:
        previous = ""
        for number, line in enumerate(f, 1):
            match = GUARD.search(line)
            if match and "//" not in line[match.end():] and not previous.lstrip().startswith("//"):
                lines.append(number)
            previous = line
    return lines


def scan(root):
    found = {}
    for top in FOLDERS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(folder, name)
                lines = silent_guards(path)
                if lines:
                    found[os.path.relpath(path, root)] = lines
    return found


def read_baseline(baseline):
    allowed = {}
    if os.path.exists(baseline):
        with open(baseline, encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if line and not line.startswith("#"):
                    name, count = line.rsplit(" ", 1)
                    allowed[name] = int(count)
    return allowed


def main(argv):
    update = "--update" in argv
    args = [a for a in argv if a != "--update"]
    baseline = BASELINE
    if "--list" in args:
        i = args.index("--list")
        baseline = args[i + 1]
        del args[i:i + 2]
    root = args[0] if args else "."
    found = scan(root)
    allowed = read_baseline(baseline)
    if update:
        with open(baseline, "w", encoding="utf-8") as f:
            f.write("# Silent guards each file may keep (tools/guards/check-silent-guards.py); the number only goes down.\n")
            for name in sorted(found):
                count = len(found[name])
                if name in allowed:
                    count = min(count, allowed[name])
                f.write(f"{name} {count}\n")
        print(f"guards: list written, {sum(len(v) for v in found.values())} silent guards in {len(found)} files")
        return 0
    problems = []
    for name, lines in sorted(found.items()):
        limit = allowed.get(name, 0)
        if len(lines) > limit:
            where = ", ".join(str(n) for n in lines)
            problems.append(f"  {name}: {len(lines)} silent guards (at most {limit}); lines {where}")
    if problems:
        print("guards: a change adds a silent `== nullptr) return` guard. Assert a contract (PROJECT_ASSERT),", file=sys.stderr)
        print("guards: report outside data (PROJECT_GUARD), or say in a comment why the object may be missing:", file=sys.stderr)
        print("\n".join(problems), file=sys.stderr)
        return 1
    print(f"guards: {sum(len(v) for v in found.values())} silent guards, none beyond the list")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

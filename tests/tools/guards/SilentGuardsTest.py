#!/usr/bin/env python3
"""The silent-guard check: a listed guard passes, a new one, in a listed file or
a new file, fails and is named; a commented or reported one passes; tests are
not counted."""
import os
import subprocess
import sys
import tempfile

SCRIPT = sys.argv[1]


def run(root, *extra):
    result = subprocess.run([sys.executable, SCRIPT, "--list", os.path.join(root, "list.txt"), *extra, root],
                            capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def put(root, name, text):
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def check(condition, message):
    if not condition:
        print("FAILED:", message)
        sys.exit(1)


with tempfile.TemporaryDirectory() as root:
    put(root, "game/A.cpp", "void F(int* p) {\n    if (p == nullptr) return;\n}\n")
    put(root, "tests/B.cpp", "void G(int* p) {\n    if (p == nullptr) return;\n}\n")
    code, out = run(root, "--update")
    check(code == 0, "the list is written: " + out)
    with open(os.path.join(root, "list.txt")) as f:
        listed = f.read()
    check("game/A.cpp 1" in listed and "tests/" not in listed, "the list holds production files only: " + listed)
    code, out = run(root)
    check(code == 0, "a listed guard passes: " + out)

    put(root, "game/A.cpp", "void F(int* p, int* q) {\n    if (p == nullptr) return;\n    if (q == nullptr) return;\n}\n")
    code, out = run(root)
    check(code == 1 and "game/A.cpp" in out and "lines 2, 3" in out, "a second guard in a listed file fails: " + out)

    put(root, "game/A.cpp", "void F(int* p, int* q) {\n    if (p == nullptr) return;\n"
         "    if (q == nullptr) return;  // q is optional: only the editor sets it\n"
         "    // The sound may be off.\n    if (q == nullptr) return;\n}\n")
    code, out = run(root)
    check(code == 0, "commented guards pass: " + out)

    put(root, "gui/C.h", "inline int H(int* p) {\n    if (p == nullptr) return 0;\n    return *p;\n}\n")
    code, out = run(root)
    check(code == 1 and "gui/C.h" in out, "a guard in a new file fails: " + out)

    put(root, "gui/C.h", "inline int H(int* p) {\n    PROJECT_GUARD(p != nullptr, \"gui\", 0);\n    return *p;\n}\n")
    code, out = run(root)
    check(code == 0, "a reported guard passes: " + out)

    put(root, "game/A.cpp", "void F() {}\n")
    code, out = run(root, "--update")
    put(root, "game/A.cpp", "void F(int* p) {\n    if (p == nullptr) return;\n}\n")
    code, out = run(root)
    check(code == 1, "a file whose guards went away may not get one back: " + out)
print("silent guard check: all cases passed")

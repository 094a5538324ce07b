#!/usr/bin/env bash
# Fails, naming each file, when clang-format would change a C++ source of the
# tree given (the current folder by default). The tree's files are git's list
# where the tree is a git work tree, else every C++ source under it.
set -euo pipefail
root="${1:-.}"
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc' '*.inl'; }
else
  list() { find . \( -name build -o -name .git \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \
    -o -name '*.cc' -o -name '*.inl' \) -print0; }
fi
bad="$(list | xargs -0 -r -n 50 -P "$(nproc 2>/dev/null || echo 2)" clang-format --dry-run 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)"
if [ -n "$bad" ]; then
  echo "format: clang-format would change these files (run clang-format -i on them):" >&2
  echo "$bad" >&2
  exit 1
fi
echo "format: $(list | tr -cd '\0' | wc -c) files as clang-format lays them out"

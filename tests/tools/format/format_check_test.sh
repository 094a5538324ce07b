#!/usr/bin/env bash
# Usage: format_check_test.sh <source root>
# The scratch tree lies outside the source tree, which is a git work tree.
set -euo pipefail
root="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tree/src"
cp "$root/.clang-format" "$scratch/tree/"
check="$root/tools/format/check-format.sh"

cat >"$scratch/tree/src/Good.cpp" <<'CPP'
int Add(int a, int b) { return a + b; }
CPP
# Outside a git work tree the check lists the files itself.
(cd "$scratch/tree" && ! git rev-parse --is-inside-work-tree >/dev/null 2>&1) || {
  echo "the scratch tree must not lie in a git work tree" >&2
  exit 1
}
bash "$check" "$scratch/tree" >"$scratch/good.txt" 2>&1 || {
  cat "$scratch/good.txt"
  echo "a well laid-out tree failed the check" >&2
  exit 1
}

printf 'int  Sub( int a,int b ){\nreturn a-b;}\n' >"$scratch/tree/src/Bad.cpp"
if bash "$check" "$scratch/tree" >"$scratch/bad.txt" 2>&1; then
  cat "$scratch/bad.txt"
  echo "a misformatted file passed the check" >&2
  exit 1
fi
grep -q "src/Bad.cpp" "$scratch/bad.txt" || {
  cat "$scratch/bad.txt"
  echo "the check did not name the misformatted file" >&2
  exit 1
}
if grep -q "src/Good.cpp" "$scratch/bad.txt"; then
  cat "$scratch/bad.txt"
  echo "the check named a well laid-out file" >&2
  exit 1
fi
echo "format check: passes a laid-out tree, names the misformatted file"

#!/usr/bin/env bash
# Set-up, build and run on a Debian machine.
#   bash build.sh test   install what is missing, check every C++ source's layout against .clang-format,
#                        refuse new silent null guards (tools/guards),
#                        build the sanitizer configuration, run every test, then compile every source
#                        once more with clang (syntax only, warnings as errors)
#   bash build.sh run    install what is missing, build the program and its demo data, run it
#                        headless on a recorded route (DUSKMERE_REPLAY, data/replays/attract.replay
#                        by default) checked against its references; HEADLESS_FRAMES caps the frames
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          liblua5.1-0-dev lua5.1 lua-socket-dev ccache
          libsdl2-dev libgl1-mesa-dri libegl-dev libgl-dev libopengl-dev libmojoshader-dev
          libvorbis-dev libogg-dev libpng-dev clang clang-format jq lld libabsl-dev libjemalloc-dev libmimalloc-dev
          python3)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# Headless runs: offscreen window, no sound card, Mesa's software renderer.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export MESA_SHADER_CACHE_DISABLE=true LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
# ccache: paths below the clone are relative and the build folder is not hashed, so a clone at
# another path reuses the objects of an earlier one.
export CCACHE_NOHASHDIR=true CCACHE_BASEDIR="$(pwd)" CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"

jobs() { nproc 2>/dev/null || echo 2; }

# Runs a stage and prints its elapsed time ("time: <stage> 3m07s"), failed or
# not, so a slow stage shows.
timed() {
  local name="$1" start="$SECONDS" rc=0
  shift
  "$@" || rc=$?
  local took=$((SECONDS - start))
  printf 'time: %s %dm%02ds%s\n' "$name" $((took / 60)) $((took % 60)) "$([ "$rc" -eq 0 ] || echo " (failed: $rc)")"
  return "$rc"
}

run_tests() (
  cd "$1"
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$(jobs)"
)

# Compiles every source of a configured build tree with clang, syntax only and
# warnings as errors, from the tree's compile_commands.json (each source once;
# the unity build's batches hold every source). GCC's precompiled header and
# its GCC-only warning switch are left out: clang reads the headers themselves.
clang_syntax_pass() {
  echo "clang: syntax pass over $(jq 'unique_by(.file) | length' "$1/compile_commands.json") sources"
  jq -r 'unique_by(.file) | .[] | "cd \(.directory | @sh) && \(.command)"' "$1/compile_commands.json" |
    sed -E 's#^(cd [^&]+&& )[^ ]+#\1clang++ -fsyntax-only -Werror -Wno-unused-command-line-argument#; s# -o [^ ]+# #' |
    sed -E 's# -Winvalid-pch##; s# -include [^ ]*cmake_pch\.hxx##; s# -Wno-subobject-linkage##' |
    tr '\n' '\0' | xargs -0 -P "$(jobs)" -n 1 bash -c
}

case "${1:-}" in
  test)
    install_missing
    timed "format check" bash tools/format/check-format.sh .
    timed "guard check" python3 tools/guards/check-silent-guards.py .
    timed configure cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPROJECT_SANITIZE=ON
    timed build cmake --build build/asan -j "$(jobs)"
    timed tests run_tests build/asan
    # CI names its start (CI_START, seconds since the epoch) and a budget: on a
    # machine where CI has already run CI_CLANG_BUDGET_MIN minutes the pass is
    # left out, so a cold run on two cores stays inside CI's time. By hand it
    # always runs.
    ran=$(( ($(date +%s) - ${CI_START:-$(date +%s)}) / 60 ))
    if [ -n "${CI_CLANG_BUDGET_MIN:-}" ] && [ "$ran" -ge "$CI_CLANG_BUDGET_MIN" ]; then
      echo "clang: skipped (CI has run $ran min, the clang pass starts only before $CI_CLANG_BUDGET_MIN)"
    else
      timed "clang pass" clang_syntax_pass build/asan
    fi
    ;;
  run)
    install_missing
    # RUN_TREE names a tree already built (CI runs the sanitizer build's program
    # and data, so nothing is compiled twice); by default the release build.
    tree="${RUN_TREE:-build/release}"
    if [ "$tree" = build/release ]; then
      cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPROJECT_TESTS=OFF
      cmake --build build/release -j "$(jobs)"
    fi
    if [ -x "$tree/app/duskmere" ]; then
      # Nobody plays a headless run: it plays the attract route unless a recording is asked for.
      if [ -z "${DUSKMERE_RECORD:-}" ]; then
        export DUSKMERE_REPLAY="${DUSKMERE_REPLAY:-$(pwd)/data/replays/attract.replay}"
      fi
      cd "$tree/demo"
      export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
      ../app/duskmere "${@:2}"
    else
      echo "The program is not built yet: only the test command runs."
    fi
    ;;
  *)
    echo "usage: bash build.sh test|run" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# Runs the program on damaged copies of the demo data, one file and one kind
# of damage at a time, and flags the runs that crash, hang, or end in another
# state than the undamaged run's without a warning or error line naming the
# damaged file.
#   usage: bash tools/damage/damaged-data.sh [<build folder>]
#   (a release or a sanitizer build; about 630 runs, an hour or more)
#   DAMAGE_REPLAY   the route each run plays (default data/replays/attract.replay:
#                   intro, title, main menu, room); its state at each mark is
#                   compared with the references beside it. "none": no replay,
#                   DAMAGE_FRAMES frames of the program's own start
#   DAMAGE_FRAMES   frames of a run without a replay (default 1400)
#   DAMAGE_JOBS     runs at once (default 4)
#   DAMAGE_TIMEOUT  seconds before a run counts as hung (default 240)
#   DAMAGE_FILES    extended regular expression the file's path must match
#                   (default: every file of the demo's package and room)
#   DAMAGE_KINDS    kinds of damage (default "missing empty half flipped garbage")
#   DAMAGE_CASES    runs to make instead, "<kind> <path>" separated by ";"
#                   (a path as the summary shows it)
#   DAMAGE_OUT      work folder (default <build>/damaged-data)
#   DAMAGE_START    a start-up script (Lua source) in place of the demo's, for
#                   short runs: tests/app/main/data/to_room/system/scripts/init.lua
#                   goes to the room at once (a damaged "init.lc" still wins)
# Each file is damaged in a copy of the staged data (the package's folder or
# the room's loose files), the package and the file list are written again by
# pkg_tool, and the program runs headless in a copy of the demo folder with
# DUSKMERE_LOG=info. The summary has one line per run:
#   named    a warn or error line names the file
#   same     no such line, and every state of the route matches its reference
#            (without a replay: the same "demo:" lines as the undamaged run);
#            the file was not read, or its damage left it usable
#   silent   no such line, and a state differs (the first difference follows)
#   crash    the program ended with a signal, a sanitizer report or an exit
#            code other than 0 and 1 (1: the game ended on an error it names)
#   hang     the run took longer than DAMAGE_TIMEOUT
# The script ends with 1 when a run is a crash, a hang or silent. The summary
# is sorted by verdict and ends with the count of each.
set -uo pipefail
cd "$(dirname "$0")/../.."

BUILD="$(realpath "${1:-build/release}")"
FRAMES="${DAMAGE_FRAMES:-1400}"
REPLAY="${DAMAGE_REPLAY:-data/replays/attract.replay}"
[ "$REPLAY" = none ] || REPLAY="$(realpath "$REPLAY")"
JOBS="${DAMAGE_JOBS:-4}"
TIMEOUT="${DAMAGE_TIMEOUT:-240}"
FILTER="${DAMAGE_FILES:-.}"
KINDS="${DAMAGE_KINDS:-missing empty half flipped garbage}"
OUT="$(realpath -m "${DAMAGE_OUT:-$BUILD/damaged-data}")"

APP="$BUILD/app/duskmere"
DEMO="$BUILD/demo"
PKG_STAGE="$BUILD/tools/demo/system_pkg"
LOOSE_STAGE="$BUILD/tools/demo/loose"
PKG_TOOL="$(find "$BUILD/tools" -name pkg_tool -type f -perm -u+x | head -1)"
for need in "$APP" "$DEMO/system.pkg" "$PKG_STAGE" "$LOOSE_STAGE" "$PKG_TOOL"; do
  [ -e "$need" ] || { echo "damaged-data: '$need' is missing; build the release program first" >&2; exit 2; }
done

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true LP_NUM_THREADS=2
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"

rm -rf "$OUT"
mkdir -p "$OUT"

# With a start-up script of its own the package is written again from a copy
# of the staged data that holds it.
if [ -n "${DAMAGE_START:-}" ]; then
  CHUNK_TOOL="$(find "$BUILD/tools" -name lua_chunk_tool -type f -perm -u+x | head -1)"
  cp -r "$PKG_STAGE" "$OUT/start_stage"
  luac5.1 -o "$OUT/start_stage/system/scripts/init.lc" "$DAMAGE_START" &&
    "$CHUNK_TOOL" le32 "$OUT/start_stage/system/scripts/init.lc" "$OUT/start_stage/system/scripts/init.lc" || exit 2
  cp -r "$DEMO" "$OUT/start_demo"
  "$PKG_TOOL" pkg "$OUT/start_demo/system.pkg" "$OUT/start_stage" >/dev/null || exit 2
  "$PKG_TOOL" toc "$OUT/start_demo/system/files.toc" "$LOOSE_STAGE" "$OUT/start_demo/system.pkg" \
    "$OUT/start_demo/data.pack" >/dev/null || exit 2
  PKG_STAGE="$OUT/start_stage"
  DEMO="$OUT/start_demo"
fi

# The files: "pkg <path>" for the package's entries, "loose <path>" for the room's.
mapfile -t FILES < <(
  (cd "$PKG_STAGE" && find . -type f | sed 's|^\./|pkg |')
  (cd "$LOOSE_STAGE" && find . -type f | sed 's|^\./|loose |')
)
CASES=()
if [ -n "${DAMAGE_CASES:-}" ]; then
  IFS=';' read -r -a wanted <<<"$DAMAGE_CASES"
  for item in "${wanted[@]}"; do
    read -r kind path <<<"$item"
    [ -n "${kind:-}" ] || continue
    for entry in "${FILES[@]}"; do
      [ "${entry#* }" = "$path" ] && CASES+=("$kind $entry")
    done
  done
else
  for entry in "${FILES[@]}"; do
    path="${entry#* }"
    [[ "$path" =~ $FILTER ]] || continue
    for kind in $KINDS; do CASES+=("$kind $entry"); done
  done
fi
if [ "$REPLAY" = none ]; then
  echo "damaged-data: ${#CASES[@]} runs of $FRAMES frames, $JOBS at once"
else
  echo "damaged-data: ${#CASES[@]} runs of the route $REPLAY, $JOBS at once"
fi

# Flips one byte in eight spread over the file (the first four included).
flip_bytes() {
  local file="$1" size pos k value
  size=$(stat -c %s "$file")
  [ "$size" -gt 0 ] || return 0
  for k in 0 1 2 3 4 5 6 7; do
    pos=$(( k < 4 ? k : (k * size) / 8 ))
    [ "$pos" -lt "$size" ] || continue
    value=$(od -An -tu1 -j "$pos" -N1 "$file" | tr -d ' ')
    printf "\\$(printf '%03o' $(( value ^ 0xA5 )))" | dd of="$file" bs=1 seek="$pos" conv=notrunc status=none
  done
}

damage() {
  local kind="$1" file="$2" size
  size=$(stat -c %s "$file")
  case "$kind" in
    missing) rm -f "$file" ;;
    empty) : >"$file" ;;
    half) truncate -s $(( size / 2 )) "$file" ;;
    flipped) flip_bytes "$file" ;;
    garbage) head -c "$size" /dev/urandom >"$file" ;;
    *) echo "damaged-data: unknown damage '$kind'" >&2; return 1 ;;
  esac
}

# One run in its own folder: <dir>/demo, <dir>/log, <dir>/rc.
run_case() {
  local dir="$1" kind="$2" where="$3" path="$4"
  mkdir -p "$dir"
  cp -r "$DEMO" "$dir/demo"
  if [ "$kind" != none ]; then
    if [ "$where" = pkg ]; then
      cp -r "$PKG_STAGE" "$dir/pkg"
      damage "$kind" "$dir/pkg/$path"
      "$PKG_TOOL" pkg "$dir/demo/system.pkg" "$dir/pkg" >/dev/null
      cp -r "$LOOSE_STAGE" "$dir/loose"
    else
      cp -r "$LOOSE_STAGE" "$dir/loose"
      damage "$kind" "$dir/loose/$path"
      if [ -e "$dir/loose/$path" ]; then cp "$dir/loose/$path" "$dir/demo/$path"; else rm -f "$dir/demo/$path"; fi
    fi
    "$PKG_TOOL" toc "$dir/demo/system/files.toc" "$dir/loose" "$dir/demo/system.pkg" "$dir/demo/data.pack" >/dev/null
  fi
  # A fresh home: no settings or saves of an earlier run.
  mkdir -p "$dir/home"
  if [ "$REPLAY" = none ]; then
    (cd "$dir/demo" && HOME="$dir/home" HEADLESS_FRAMES="$FRAMES" DUSKMERE_LOG=info \
      timeout "$TIMEOUT" "$APP" >"$dir/log" 2>&1)
  else
    (cd "$dir/demo" && HOME="$dir/home" DUSKMERE_REPLAY="$REPLAY" DUSKMERE_REPLAY_OUT="$dir" DUSKMERE_LOG=info \
      timeout "$TIMEOUT" "$APP" >"$dir/log" 2>&1)
  fi
  echo $? >"$dir/rc"
  rm -rf "$dir/demo" "$dir/pkg" "$dir/loose" "$dir/home"
}

verdict() {
  local dir="$1" path="$2" rc name
  rc=$(cat "$dir/rc")
  name="$(basename "$path")"
  if [ "$rc" -eq 124 ]; then echo hang; return; fi
  # Exit code 1 is the game's own end on an error; a signal or a sanitizer report is a crash.
  if [ "$rc" -gt 1 ] || grep -aqE "AddressSanitizer|runtime error:" "$dir/log"; then echo crash; return; fi
  # A compiled script may be named by its source's name.
  if grep -aE '^\[(warn|error)\]' "$dir/log" | grep -qiF -e "$name" -e "${name%.lc}.lua"; then
    echo named
    return
  fi
  if [ "$REPLAY" != none ]; then
    local differs
    differs="$(grep -aoE "the state at [^ ]+ .*differs from its reference '[^']*' in .*|the replay is refused.*" "$dir/log" | head -1)"
    if [ -z "$differs" ] && [ "$rc" -eq 0 ]; then echo same; return; fi
    [ -n "$differs" ] || differs="ended with $rc before the route's end"
    echo "silent: ${differs//\'/}"
    return
  fi
  if diff -q <(grep -F "demo:" "$OUT/baseline/log") <(grep -aF "demo:" "$dir/log") >/dev/null; then
    echo same
  else
    echo "silent: the demo lines differ"
  fi
}

run_case "$OUT/baseline" none - -
if [ "$(cat "$OUT/baseline/rc")" -ne 0 ]; then
  tail -n 30 "$OUT/baseline/log" >&2
  echo "damaged-data: the undamaged run failed" >&2
  exit 2
fi

pids=()
for i in "${!CASES[@]}"; do
  read -r kind where path <<<"${CASES[$i]}"
  run_case "$OUT/$i" "$kind" "$where" "$path" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$JOBS" ]; then
    wait "${pids[0]}"
    pids=("${pids[@]:1}")
  fi
done
wait

status=0
: >"$OUT/summary"
for i in "${!CASES[@]}"; do
  read -r kind where path <<<"${CASES[$i]}"
  v="$(verdict "$OUT/$i" "$path")"
  printf '%-7s %-8s %-58s %s/log\n' "${v%%:*}" "$kind" "$path" "$OUT/$i" >>"$OUT/summary"
  case "$v" in
    silent:*) echo "        ${v#silent: }" >>"$OUT/summary" ;;
  esac
  case "$v" in named | same) ;; *) status=1 ;; esac
done
# Sorted by verdict; a silent run's difference stays under it.
awk '/^ /{ print key "\t" NR "\t" $0; next } { key = $1 " " $3 " " $2; print key "\t" NR "\t" $0 }' "$OUT/summary" |
  sort -t$'\t' -k1,1 -k2,2n | cut -f3- >"$OUT/summary.sorted"
mv "$OUT/summary.sorted" "$OUT/summary"
{
  echo
  for v in named same silent crash hang; do printf '%-7s %d\n' "$v" "$(grep -c "^$v " "$OUT/summary")"; done
  echo "runs    ${#CASES[@]}"
} >>"$OUT/summary"
cat "$OUT/summary"
echo "damaged-data: summary in $OUT/summary"
exit $status

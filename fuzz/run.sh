#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each briefly on a fixed seed corpus.
#   bash fuzz/run.sh <repo root> <build dir>
# Exits non-zero when a target does not build or a fuzzer finds a crash.
set -euo pipefail
ROOT=$(cd "${1:?repo root}" && pwd)
BUILD=${2:?build dir}
case "$BUILD" in /*) ;; *) BUILD="$ROOT/$BUILD" ;; esac
SECONDS_PER_TARGET=${FUZZ_SECONDS:-20}
TARGETS=(fuzz_datafile fuzz_page)

CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja \
  -DAXO_BUILD_FUZZ=ON -DAXO_BUILD_TESTS=OFF -DAXO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
  -DAXO_SANITIZE=ON >/dev/null
cmake --build "$BUILD" -j "${JOBS:-4}" --target "${TARGETS[@]}"

# Seeds: byte 0 selects raw file bytes (0) or content compressed by the target (1: whole stream,
# 2..254: cut by byte-1 bytes).
SEEDS="$BUILD/fuzz-seeds"
rm -rf "$SEEDS"
mkdir -p "$SEEDS/fuzz_datafile" "$SEEDS/fuzz_page"
header='\x00\x00\x0f\x00\x09\x00BREVALUND\x01\x00\x00\x00'
program='\x01\x00\x0b\x00\x07\x00axo_gen\x01\x00\x02\x00'
start='\x02\x00\x08\x00\x00\x00\x00\x00\x00\x20\xc1\x40'
names='\x06\x00\x08\x00\x02\x00p1\x02\x00RH'
rows='\x08\x00\x10\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80\x3f\xff\xff\xff\xff'
empty='\x08\x00\x00\x00'
printf "\x01${header}${program}${start}${names}${rows}${empty}" >"$SEEDS/fuzz_datafile/valid"
printf "\x05${header}${program}${start}${names}${rows}" >"$SEEDS/fuzz_datafile/cut"
printf "\x01${header}\x63\x00\x03\x00abc${rows}" >"$SEEDS/fuzz_datafile/unknown-block"
printf '\x00Time;p1\n0;1\n' >"$SEEDS/fuzz_datafile/text"
# A start page with 15 limit entries, and a plain page with samples, a time delta and an end entry.
limits=''
for c in 0 1 2 3 4 5 6 7 8 9 a b c d e; do limits+="\\x0$c\\x2a\\x10\\x00\\x20\\x00"; done
printf "\x21\x00\x00\x10\x00\x00\x05\x00${limits}\x00\x00\x05\x00\x34\x12\x01\x18\x00\x01\x00\xf0\x10\x00\xff\xff\xff\xff" \
  >"$SEEDS/fuzz_page/start"
printf '\x01\x01\x02\x03\x04\x05\x06\x07\x03\x12\x02\x01\xfe\xff\x00\x00\xff\x07\x00\x00\x01\x28\x00\x00\xff\xf0\xff\xff\xff\x0f\x00\x00' \
  >"$SEEDS/fuzz_page/plain"
# Content longer than one page: the parse takes its entries to the end.
long=''
for _ in $(seq 300); do long+='\x05\x00\x34\x12'; done
printf "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00${long}" >"$SEEDS/fuzz_page/long"

# The data-file target writes each input to a file: keep it in memory where the machine allows.
FUZZ_TMP=/dev/shm
[ -d "$FUZZ_TMP" ] && [ -w "$FUZZ_TMP" ] || FUZZ_TMP=

# The targets run side by side: a libFuzzer run keeps to one thread.
fuzz_one() {  # fuzz_one <target>: its log in its work folder
  local t=$1 work="$BUILD/fuzz-run/$1"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp "$SEEDS/$t"/* "$work/corpus/"
  (cd "$work" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 TMPDIR="${FUZZ_TMP:-$work}" \
    "$BUILD/fuzz/$t" -seed=1 -max_total_time="$SECONDS_PER_TARGET" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log.txt" 2>&1)
}
pids=()
for t in "${TARGETS[@]}"; do
  fuzz_one "$t" &
  pids+=($!)
done
status=0
for i in "${!TARGETS[@]}"; do
  t=${TARGETS[i]}
  work="$BUILD/fuzz-run/$t"
  echo "== $t (${SECONDS_PER_TARGET}s)"
  if ! wait "${pids[i]}"; then
    echo "$t: the fuzzer found a failure (see $work/log.txt and $work/artifacts/)" >&2
    tail -n 40 "$work/log.txt" >&2
    status=1
  else
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$work/log.txt" || true
  fi
done
exit $status

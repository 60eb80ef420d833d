#!/usr/bin/env bash
# Starts the output manager's placeholder with two arguments. Without a display it runs on the
# offscreen platform for a moment, its memo is printed and it is ended; with one its window opens.
#   bash scripts/run_axo_output.sh [build folder]      (default build/release)
set -euo pipefail

BUILD=${1:-build/release}
OUTPUT="$BUILD/programs/tools/axo_output/axo_output"
MEMO="$BUILD/sim/axo_output_memo"
if [ ! -x "$OUTPUT" ]; then
  echo "run_axo_output: $OUTPUT is missing; build first (./build.sh build)" >&2
  exit 1
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Opening the placeholder window; close it to end"
  "$OUTPUT" first "second argument"
  exit 0
fi

echo "No display: axo_output runs on the offscreen platform"
QT_QPA_PLATFORM=offscreen "$OUTPUT" first "second argument" > /dev/null 2>&1 &
PID=$!
sleep 1
if ! kill -0 "$PID" 2>/dev/null; then
  wait "$PID" || true
  echo "run_axo_output: axo_output ended by itself" >&2
  exit 1
fi
echo "axo_output is running (pid $PID); its memo:"
if [ -x "$MEMO" ]; then
  QT_QPA_PLATFORM=offscreen "$MEMO" "$(realpath "$OUTPUT")" first "second argument" 2>/dev/null
fi
kill -TERM "$PID" 2>/dev/null || true
wait "$PID" 2>/dev/null || true
echo "axo_output ended"

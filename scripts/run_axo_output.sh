#!/usr/bin/env bash
# Starts the output manager's placeholder with two arguments. Without a display it runs on the
# offscreen platform for a moment, its memo is printed and it is ended; with one its window opens.
#   bash scripts/run_axo_output.sh [build folder]      (default build/release)
set -euo pipefail
. "$(dirname "$0")/lib/demo.sh"

BUILD=${1:-build/release}
OUTPUT="$BUILD/programs/tools/axo_output/axo_output"
MEMO="$BUILD/sim/axo_output_memo"
demo_require "$OUTPUT"

if [ "$HEADLESS" = 0 ]; then
  echo "Opening the placeholder window; close it to end"
  "$OUTPUT" first "second argument"
  exit 0
fi

echo "No display: axo_output runs on the offscreen platform"
demo_start_offscreen /dev/null "$OUTPUT" first "second argument"
sleep 1
if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
  wait "$PROGRAM_PID" || true
  PROGRAM_PID=""
  demo_fail "axo_output ended by itself"
fi
echo "axo_output is running (pid $PROGRAM_PID); its memo:"
if [ -x "$MEMO" ]; then
  QT_QPA_PLATFORM=offscreen "$MEMO" "$(realpath "$OUTPUT")" first "second argument" 2>/dev/null
fi
demo_stop_program
echo "axo_output ended"

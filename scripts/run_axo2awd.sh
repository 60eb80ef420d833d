#!/usr/bin/env bash
# Shows the AWD converter at work without hardware: a small data file is written with the suite's
# own writer (axo_sample_file) and converted by axo2awd from the command line.
#   bash scripts/run_axo2awd.sh [build folder]      (default build/release)
# Without a display axo2awd runs on the offscreen platform; with one, its window opens on the
# sample file's folder afterwards. Settings and files go to a scratch folder.
set -euo pipefail
. "$(dirname "$0")/lib/demo.sh"

BUILD=${1:-build/release}
SAMPLE="$BUILD/sim/axo_sample_file"
AWD="$BUILD/programs/tools/axo2awd/axo2awd"

demo_require "$SAMPLE" "$AWD"
demo_scratch awd documents

"$SAMPLE" "$SCRATCH/sample.axo" 40
echo "Data file written: $SCRATCH/sample.axo ($(stat -c %s "$SCRATCH/sample.axo") bytes)"

echo "axo2awd $SCRATCH/sample.axo $SCRATCH/sample.awd"
RC=0
if [ "$HEADLESS" = 1 ]; then
  QT_QPA_PLATFORM=offscreen "$AWD" "$SCRATCH/sample.axo" "$SCRATCH/sample.awd" > "$SCRATCH/axo2awd.log" 2>&1 || RC=$?
else
  "$AWD" "$SCRATCH/sample.axo" "$SCRATCH/sample.awd" || RC=$?
fi
echo "Exit code: $RC (1: converted to the end of the data file)"
if [ -f "$SCRATCH/sample.awd" ]; then
  echo "Head of $SCRATCH/sample.awd:"
  head -n 16 "$SCRATCH/sample.awd" | tr -d '\r' | sed 's/^/  /'
else
  echo "No AWD file was written." >&2
  [ -s "$SCRATCH/axo2awd.log" ] && sed 's/^/  /' "$SCRATCH/axo2awd.log" >&2
fi

if [ "$HEADLESS" = 0 ]; then
  echo "Opening the converter's window; add files with \"Hinzufügen\" and press Start"
  AWD_PATH=$(realpath "$AWD")
  (cd "$SCRATCH" && "$AWD_PATH") || true
fi
echo "Files of this run stay in $SCRATCH"
[ "$RC" = 1 ]

#!/usr/bin/env bash
# Shows the whole read-out road on this machine: a simulated AXO880 logger holding a few
# recordings (axo_sim) is read by axo880_reader and its data files are written.
#   bash scripts/run_demo.sh [build folder]      (default build/release)
# Without a display the reader runs its start-up read ("r:r") on the offscreen platform and the
# files it wrote are listed; with a display the wizard opens on the simulated logger.
# Settings and data go to a scratch folder, never to the user's own.
set -euo pipefail
. "$(dirname "$0")/lib/demo.sh"

BUILD=${1:-build/release}
SIM="$BUILD/sim/axo_sim"
READER="$BUILD/programs/reader/axo880_reader"
RECORDINGS=3
SERIAL=880123
WAIT_READ_S=60

demo_require "$SIM" "$READER"
demo_scratch demo documents
DATA_DIR="$XDG_DOCUMENTS_DIR/AXO/data"
mkdir -p "$DATA_DIR"

# The reader's settings: without a display nobody picks records, so the newest recording is read
# ("FileMode" 0); no follow-up programs ("OutputMode" 0).
FILE_MODE=1
[ "$HEADLESS" = 1 ] && FILE_MODE=0
demo_write_registry reader "\"FileMode\"=dword:0000000${FILE_MODE}" '"OutputMode"=dword:00000000'

# The simulated logger, with recordings when this axo_sim can hold them.
SIM_ARGS=(--family axo880 --serial "$SERIAL" --name "Demo")
SIM_USAGE=$("$SIM" --help 2>&1 || true)
if [[ "$SIM_USAGE" == *--recordings* ]]; then
  SIM_ARGS+=(--recordings "$RECORDINGS")
else
  echo "$DEMO_NAME: this axo_sim cannot hold recordings; the logger is empty" >&2
fi
demo_start_sim "$SIM" "${SIM_ARGS[@]}"
echo "Simulated AXO880 logger SN$SERIAL on $PORT"

data_file_written() {  # a data file is complete once it has content: it is written under another name and renamed
  [ -n "$(find "$DATA_DIR" -maxdepth 1 -name '*.axo' -size +0c -print -quit)" ]
}

if [ "$HEADLESS" = 1 ]; then
  echo "No display: axo880_reader reads the logger at start (r:r) on the offscreen platform"
  demo_start_offscreen "$SCRATCH/reader.log" "$READER" "r:r" "p:$PORT"
  demo_wait_until "$WAIT_READ_S" data_file_written || true
  demo_stop_program
else
  echo "Opening the read-out wizard; the simulated logger is preselected in the port box"
  "$READER" "p:$PORT" || true
fi
demo_stop_sim

echo "Data files in $DATA_DIR:"
FOUND=0
while IFS= read -r -d '' file; do
  printf '  %-40s %8d bytes\n' "$(basename "$file")" "$(stat -c %s "$file")"
  FOUND=1
done < <(find "$DATA_DIR" -maxdepth 1 -name '*.axo' -size +0c -print0 | sort -z)
if [ "$FOUND" = 0 ]; then
  echo "  (none written)"
  [ -s "$SCRATCH/reader.log" ] && { echo "Reader output:"; sed 's/^/  /' "$SCRATCH/reader.log"; }
  exit 1
fi
echo "Settings and data of this run stay in $SCRATCH"

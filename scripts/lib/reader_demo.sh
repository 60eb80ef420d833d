#!/usr/bin/env bash
# The read-out road of one logger family on this machine: a simulated logger of the family holding a
# few recordings (axo_sim) is read by the family's read-out program and its data files are written.
#   bash scripts/lib/reader_demo.sh axo880|axo42|axo40 [build folder]      (default build/release)
# Without a display the reader runs its start-up read ("r:r") on the offscreen platform and the
# files it wrote are listed; with a display the wizard opens on the simulated logger.
# Settings and data go to a scratch folder, never to the user's own.
set -euo pipefail
FAMILY=${1:-}
BUILD=${2:-build/release}
DEMO_NAME=${DEMO_NAME:-run_${FAMILY}_reader}
. "$(dirname "$0")/demo.sh"

# Per family: the settings section of its reader, a serial number and a name the logger can hold.
case "$FAMILY" in
  axo880) SECTION=reader;          SERIAL=880123; NAME=Demo ;;
  axo42)  SECTION=axo7_reader.exe; SERIAL=420123; NAME=Demo ;;
  axo40)  SECTION=axo7_reader.exe; SERIAL=400123; NAME="" ;;
  *) demo_fail "the family must be axo880, axo42 or axo40, not '$FAMILY'" ;;
esac
FAMILY_TITLE=${FAMILY^^}
SIM="$BUILD/sim/axo_sim"
READER="$BUILD/programs/reader/${FAMILY}_reader"
RECORDINGS=3
WAIT_READ_S=60

demo_require "$SIM" "$READER"
demo_scratch "${FAMILY}-reader" documents
DATA_DIR="$XDG_DOCUMENTS_DIR/AXO/data"
mkdir -p "$DATA_DIR"

# The reader's settings: without a display nobody picks records, so the newest recording is read
# ("FileMode" 0); no follow-up programs ("OutputMode" 0).
FILE_MODE=1
[ "$HEADLESS" = 1 ] && FILE_MODE=0
demo_write_registry "$SECTION" "\"FileMode\"=dword:0000000${FILE_MODE}" '"OutputMode"=dword:00000000'

SIM_ARGS=(--family "$FAMILY" --serial "$SERIAL" --recordings "$RECORDINGS")
[ -n "$NAME" ] && SIM_ARGS+=(--name "$NAME")
demo_start_sim "$SIM" "${SIM_ARGS[@]}"
echo "Simulated $FAMILY_TITLE logger SN$SERIAL with $RECORDINGS recordings on $PORT"

data_file_written() {  # a data file is complete once it has content: it is written under another name and renamed
  [ -n "$(find "$DATA_DIR" -maxdepth 1 -name '*.axo' -size +0c -print -quit)" ]
}

if [ "$HEADLESS" = 1 ]; then
  echo "No display: ${FAMILY}_reader reads the logger at start (r:r) on the offscreen platform"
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

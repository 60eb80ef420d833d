#!/usr/bin/env bash
# Sets up a simulated AXO880 logger (axo_sim) with axo880_set_up.
#   bash scripts/run_axo880_set_up.sh [build folder]      (default build/release)
# Without a display the program reads the logger at start ("r:s") on the offscreen platform and
# prints what its window shows; with a display the window opens on the simulated logger.
# Settings go to a scratch folder, never to the user's own.
set -euo pipefail
. "$(dirname "$0")/lib/demo.sh"

BUILD=${1:-build/release}
SIM="$BUILD/sim/axo_sim"
SETUP="$BUILD/programs/setup/axo880_set_up"
SERIAL=880123
WAIT_READ_S=60

demo_require "$SIM" "$SETUP"
demo_scratch setup documents
demo_start_sim "$SIM" --family axo880 --serial "$SERIAL" --name "Demo"
echo "Simulated AXO880 logger SN$SERIAL on $PORT"

if [ "$HEADLESS" = 1 ]; then
  echo "No display: axo880_set_up reads the logger at start (r:s) on the offscreen platform"
  demo_set_up_read_at_start "$SETUP" "$WAIT_READ_S"
else
  echo "Opening the set-up window; the simulated logger is preselected in the port box"
  "$SETUP" "p:$PORT" || true
fi

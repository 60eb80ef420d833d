#!/usr/bin/env bash
# Shows an online viewer on this machine: a simulated logger of its family (axo_sim, moving live
# values) is found, scanned and polled by the viewer.
#   bash scripts/run_axo880_online.sh [build folder]      (default build/release)
# Without a display the viewer scans at start ("r:o") on the offscreen platform, ticks every
# channel and prints the curve titles of ten polls; with a display the window opens.
# Settings go to a scratch folder, never to the user's own.
set -euo pipefail
FAMILY=${AXO_DEMO_FAMILY:-axo880}
DEMO_NAME="run_${FAMILY}_online"
. "$(dirname "$0")/lib/demo.sh"

BUILD=${1:-build/release}
SIM="$BUILD/sim/axo_sim"
VIEWER="$BUILD/programs/online/${FAMILY}_online"
SERIAL=880123
POLLS=10
WAIT_S=120

demo_require "$SIM" "$VIEWER"
demo_scratch online documents
demo_start_sim "$SIM" --family "$FAMILY" --serial "$SERIAL" --name "Demo" --live sine
echo "Simulated ${FAMILY^^} logger SN$SERIAL on $PORT"

if [ "$HEADLESS" = 1 ]; then
  echo "No display: ${FAMILY}_online scans at start (r:o) on the offscreen platform and polls $POLLS times"
  demo_run_offscreen env AXO_ONLINE_DEMO_POLLS="$POLLS" timeout "$WAIT_S" "$VIEWER" "r:o" "p:$PORT" ||
    demo_fail "${FAMILY}_online did not finish its polls"
else
  echo "Opening ${FAMILY}_online; pick the simulated logger, press Search, tick channels and press Next"
  "$VIEWER" "p:$PORT" || true
fi

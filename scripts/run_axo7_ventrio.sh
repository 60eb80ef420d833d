#!/usr/bin/env bash
# Shows axo7_ventrio on this machine against a simulated Ventrio device (axo_sim --family axo7).
#   bash scripts/run_axo7_ventrio.sh [build folder]      (default build/release)
# With a display the tool's window opens on the simulated port; without one the demo driver opens
# the same window on the offscreen platform, reads the device, prints what it read and saves a
# picture of the window. Settings go to a scratch folder, never to the user's own.
set -euo pipefail
. "$(dirname "$0")/lib/demo.sh"

BUILD=${1:-build/release}
SIM="$BUILD/sim/axo_sim"
TOOL="$BUILD/programs/tools/axo7_ventrio/axo7_ventrio"
DEMO="$BUILD/programs/tools/axo7_ventrio/axo7_ventrio_demo"

demo_require "$SIM" "$TOOL" "$DEMO"
demo_scratch ventrio
demo_start_sim "$SIM" --family axo7
echo "Simulated AXO7 Ventrio device on $PORT"

RC=0
if [ "$HEADLESS" = 1 ]; then
  echo "No display: the Ventrio window reads the device on the offscreen platform"
  demo_run_offscreen timeout 120 "$DEMO" "$PORT" "$SCRATCH/axo7_ventrio.png" || RC=$?
else
  echo "Opening axo7_ventrio; the simulated port is preset (p:$PORT)"
  "$TOOL" "p:$PORT" || RC=$?
fi
demo_stop_sim
echo "Settings of this run stay in $SCRATCH"
exit "$RC"

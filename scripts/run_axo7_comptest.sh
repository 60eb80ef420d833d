#!/usr/bin/env bash
# Shows axo7_comptest on this machine against a simulated valve tester (axo_sim --family axo7 --valve-tester).
#   bash scripts/run_axo7_comptest.sh [build folder]      (default build/release)
# With a display the tool's window opens on the simulated port; without one the demo driver opens
# the same window on the offscreen platform, reads the device, prints what it read, writes it back
# and saves a picture of the window. Settings go to a scratch folder, never to the user's own.
set -euo pipefail
. "$(dirname "$0")/lib/demo.sh"

BUILD=${1:-build/release}
SIM="$BUILD/sim/axo_sim"
TOOL="$BUILD/programs/tools/axo7_comptest/axo7_comptest"
DEMO="$BUILD/programs/tools/axo7_comptest/axo7_comptest_demo"

demo_require "$SIM" "$TOOL" "$DEMO"
demo_scratch comptest
demo_start_sim "$SIM" --family axo7 --valve-tester
echo "Simulated AXO7 valve tester on $PORT"
# The tool takes its port from the main key's "Comport" setting.
demo_write_registry "" "\"Comport\"=\"$PORT\""

RC=0
if [ "$HEADLESS" = 1 ]; then
  echo "No display: the valve-tester window reads the device and writes it back on the offscreen platform"
  demo_run_offscreen timeout 120 "$DEMO" "$PORT" "$SCRATCH/axo7_comptest.png" || RC=$?
else
  echo "Opening axo7_comptest; the simulated port is preset"
  "$TOOL" || RC=$?
fi
demo_stop_sim
echo "Settings of this run stay in $SCRATCH"
exit "$RC"

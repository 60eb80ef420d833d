#!/usr/bin/env bash
# The demo of the two compact set-up programs: bash scripts/lib/compact_set_up_demo.sh axo42|axo40 BUILD
# (called by run_axo42_set_up.sh and run_axo40_set_up.sh).
set -euo pipefail
FAMILY=$1
BUILD=$2
DEMO_NAME="run_${FAMILY}_set_up"
. "$(dirname "$0")/demo.sh"

SIM="$BUILD/sim/axo_sim"
PROGRAM="$BUILD/programs/setup/${FAMILY}_set_up"
DEMO="$BUILD/programs/setup/compact_set_up_demo"

demo_require "$SIM" "$PROGRAM" "$DEMO"
demo_scratch "${FAMILY}-set-up"
demo_start_sim "$SIM" --family "$FAMILY" --serial 4711
echo "Simulated ${FAMILY^^} logger SN4711 on $PORT"

RC=0
if [ "$HEADLESS" = 1 ]; then
  echo "No display: the ${FAMILY}_set_up window reads, starts and stops the logger on the offscreen platform"
  demo_run_offscreen timeout 180 "$DEMO" "$FAMILY" "$PORT" || RC=$?
else
  echo "Opening ${FAMILY}_set_up; it reads the simulated logger at once (r:s p:$PORT)"
  "$PROGRAM" "r:s" "p:$PORT" || RC=$?
fi
demo_stop_sim
echo "Settings of this run stay in $SCRATCH"
exit "$RC"

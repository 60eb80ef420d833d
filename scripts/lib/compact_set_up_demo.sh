#!/usr/bin/env bash
# The demo of the two compact set-up programs: bash scripts/lib/compact_set_up_demo.sh axo42|axo40 BUILD
# (called by run_axo42_set_up.sh and run_axo40_set_up.sh).
set -euo pipefail

FAMILY=$1
BUILD=$2
SIM="$BUILD/sim/axo_sim"
PROGRAM="$BUILD/programs/setup/${FAMILY}_set_up"
DEMO="$BUILD/programs/setup/compact_set_up_demo"

for prog in "$SIM" "$PROGRAM" "$DEMO"; do
  if [ ! -x "$prog" ]; then
    echo "run_${FAMILY}_set_up: $prog is missing; build first (./build.sh build)" >&2
    exit 1
  fi
done

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/axo-${FAMILY}-set-up.XXXXXX")
export AXO_REGISTRY_DIR="$SCRATCH/registry"
mkdir -p "$AXO_REGISTRY_DIR"

SIM_PID=""
stop_sim() {
  [ -n "$SIM_PID" ] || return 0
  kill -TERM "$SIM_PID" 2>/dev/null || return 0
  for _ in $(seq 1 100); do
    kill -0 "$SIM_PID" 2>/dev/null || { wait "$SIM_PID" 2>/dev/null || true; SIM_PID=""; return 0; }
    sleep 0.1
  done
  kill -KILL "$SIM_PID" 2>/dev/null || true
  wait "$SIM_PID" 2>/dev/null || true
  SIM_PID=""
}
trap stop_sim EXIT

"$SIM" --family "$FAMILY" --serial 4711 > "$SCRATCH/sim.out" 2> "$SCRATCH/sim.err" &
SIM_PID=$!
PORT=""
for _ in $(seq 1 100); do
  PORT=$(head -n 1 "$SCRATCH/sim.out" 2>/dev/null || true)
  [ -n "$PORT" ] && break
  if ! kill -0 "$SIM_PID" 2>/dev/null; then
    cat "$SCRATCH/sim.err" >&2
    echo "run_${FAMILY}_set_up: axo_sim ended before it served" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$PORT" ]; then
  echo "run_${FAMILY}_set_up: axo_sim gave no port" >&2
  exit 1
fi
echo "Simulated ${FAMILY^^} logger SN4711 on $PORT"

RC=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the ${FAMILY}_set_up window reads, starts and stops the logger on the offscreen platform"
  QT_QPA_PLATFORM=offscreen timeout 180 "$DEMO" "$FAMILY" "$PORT" || RC=$?
else
  echo "Opening ${FAMILY}_set_up; it reads the simulated logger at once (r:s p:$PORT)"
  "$PROGRAM" "r:s" "p:$PORT" || RC=$?
fi
stop_sim
echo "Settings of this run stay in $SCRATCH"
exit "$RC"

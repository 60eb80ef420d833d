#!/usr/bin/env bash
# Shows an online viewer on this machine: a simulated logger of its family (axo_sim, moving live
# values) is found, scanned and polled by the viewer.
#   bash scripts/run_axo880_online.sh [build folder]      (default build/release)
# Without a display the viewer scans at start ("r:o") on the offscreen platform, ticks every
# channel and prints the curve titles of ten polls; with a display the window opens.
# Settings go to a scratch folder, never to the user's own.
set -euo pipefail

BUILD=${1:-build/release}
FAMILY=${AXO_DEMO_FAMILY:-axo880}
SIM="$BUILD/sim/axo_sim"
VIEWER="$BUILD/programs/online/${FAMILY}_online"
SERIAL=880123
POLLS=10
WAIT_S=120

for prog in "$SIM" "$VIEWER"; do
  if [ ! -x "$prog" ]; then
    echo "run_${FAMILY}_online: $prog is missing; build first (./build.sh build)" >&2
    exit 1
  fi
done

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/axo-online.XXXXXX")
export AXO_REGISTRY_DIR="$SCRATCH/registry"
export XDG_DOCUMENTS_DIR="$SCRATCH/Documents"
mkdir -p "$AXO_REGISTRY_DIR" "$XDG_DOCUMENTS_DIR"

SIM_PID=""
VIEWER_PID=""
stop_pid() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
cleanup() {
  stop_pid "$VIEWER_PID"
  stop_pid "$SIM_PID"
}
trap cleanup EXIT

"$SIM" --family "$FAMILY" --serial "$SERIAL" --name "Demo" --live sine > "$SCRATCH/sim.out" 2> "$SCRATCH/sim.err" &
SIM_PID=$!
PORT=""
for _ in $(seq 1 100); do
  PORT=$(head -n 1 "$SCRATCH/sim.out" 2>/dev/null || true)
  [ -n "$PORT" ] && break
  kill -0 "$SIM_PID" 2>/dev/null || { cat "$SCRATCH/sim.err" >&2; echo "axo_sim ended before it served" >&2; exit 1; }
  sleep 0.1
done
[ -n "$PORT" ] || { echo "axo_sim gave no port" >&2; exit 1; }
echo "Simulated ${FAMILY^^} logger SN$SERIAL on $PORT"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: ${FAMILY}_online scans at start (r:o) on the offscreen platform and polls $POLLS times"
  AXO_ONLINE_DEMO_POLLS=$POLLS QT_QPA_PLATFORM=offscreen timeout "$WAIT_S" "$VIEWER" "r:o" "p:$PORT" &
  VIEWER_PID=$!
  wait "$VIEWER_PID" || { echo "${FAMILY}_online did not finish its polls" >&2; exit 1; }
  VIEWER_PID=""
else
  echo "Opening ${FAMILY}_online; pick the simulated logger, press Search, tick channels and press Next"
  "$VIEWER" "p:$PORT" || true
fi

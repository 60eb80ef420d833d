#!/usr/bin/env bash
# Sets up a simulated AXO42 logger (axo_sim) with axo42_set_intern.
#   bash scripts/run_axo42_set_intern.sh [build folder]      (default build/release)
# Without a display the program reads the logger at start ("r:s") on the offscreen platform and
# prints what its window shows; with a display the window opens on the simulated logger.
# Settings go to a scratch folder, never to the user's own.
set -euo pipefail

BUILD=${1:-build/release}
SIM="$BUILD/sim/axo_sim"
SETUP="$BUILD/programs/setup_intern/axo42_set_intern"
SERIAL=42123
WAIT_READ_S=60

for prog in "$SIM" "$SETUP"; do
  if [ ! -x "$prog" ]; then
    echo "run_axo42_set_intern: $prog is missing; build first (./build.sh build)" >&2
    exit 1
  fi
done

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/axo-intern.XXXXXX")
export AXO_REGISTRY_DIR="$SCRATCH/registry"
export XDG_DOCUMENTS_DIR="$SCRATCH/Documents"
mkdir -p "$AXO_REGISTRY_DIR" "$XDG_DOCUMENTS_DIR"

HEADLESS=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  HEADLESS=1
fi

SIM_PID=""
SETUP_PID=""
stop_pid() {  # stop_pid <pid>: asks it to end, then ends it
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
  stop_pid "$SETUP_PID"
  stop_pid "$SIM_PID"
}
trap cleanup EXIT

"$SIM" --family axo42 --serial "$SERIAL" --name "Demo" > "$SCRATCH/sim.out" 2> "$SCRATCH/sim.err" &
SIM_PID=$!
PORT=""
for _ in $(seq 1 100); do
  PORT=$(head -n 1 "$SCRATCH/sim.out" 2>/dev/null || true)
  [ -n "$PORT" ] && break
  if ! kill -0 "$SIM_PID" 2>/dev/null; then
    cat "$SCRATCH/sim.err" >&2
    echo "run_axo42_set_intern: axo_sim ended before it served" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$PORT" ]; then
  echo "run_axo42_set_intern: axo_sim gave no port" >&2
  exit 1
fi
echo "Simulated AXO42 logger SN$SERIAL on $PORT"

if [ "$HEADLESS" = 1 ]; then
  echo "No display: axo42_set_intern reads the logger at start (r:s) on the offscreen platform"
  LOG="$SCRATCH/setup.log"
  AXO_SETUP_TRACE=1 QT_QPA_PLATFORM=offscreen "$SETUP" "r:s" "p:$PORT" > "$LOG" 2>&1 &
  SETUP_PID=$!
  STATUS=1
  for _ in $(seq 1 $((WAIT_READ_S * 10))); do
    # The window's info group is printed once the read has been shown.
    if grep -q '^free: ' "$LOG" 2>/dev/null; then
      sleep 0.2
      STATUS=0
      break
    fi
    kill -0 "$SETUP_PID" 2>/dev/null || break
    sleep 0.1
  done
  stop_pid "$SETUP_PID"
  SETUP_PID=""
  echo "What the window showed:"
  grep -E '^(status|type|SN|state|free): |^  ' "$LOG" | sed 's/^/  /' || true
  if [ "$STATUS" != 0 ]; then
    echo "run_axo42_set_intern: the logger was not read" >&2
    sed 's/^/  /' "$LOG" >&2
    exit 1
  fi
else
  echo "Opening the set-up window; the simulated logger is preselected in the port box"
  "$SETUP" "p:$PORT" || true
fi

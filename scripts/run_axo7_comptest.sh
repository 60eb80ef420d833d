#!/usr/bin/env bash
# Shows axo7_comptest on this machine against a simulated valve tester (axo_sim --family axo7 --valve-tester).
#   bash scripts/run_axo7_comptest.sh [build folder]      (default build/release)
# With a display the tool's window opens on the simulated port; without one the demo driver opens
# the same window on the offscreen platform, reads the device, prints what it read, writes it back
# and saves a picture of the window. Settings go to a scratch folder, never to the user's own.
set -euo pipefail

BUILD=${1:-build/release}
SIM="$BUILD/sim/axo_sim"
TOOL="$BUILD/programs/tools/axo7_comptest/axo7_comptest"
DEMO="$BUILD/programs/tools/axo7_comptest/axo7_comptest_demo"

for prog in "$SIM" "$TOOL" "$DEMO"; do
  if [ ! -x "$prog" ]; then
    echo "run_axo7_comptest: $prog is missing; build first (./build.sh build)" >&2
    exit 1
  fi
done

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/axo-comptest.XXXXXX")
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

"$SIM" --family axo7 --valve-tester > "$SCRATCH/sim.out" 2> "$SCRATCH/sim.err" &
SIM_PID=$!
PORT=""
for _ in $(seq 1 100); do
  PORT=$(head -n 1 "$SCRATCH/sim.out" 2>/dev/null || true)
  [ -n "$PORT" ] && break
  if ! kill -0 "$SIM_PID" 2>/dev/null; then
    cat "$SCRATCH/sim.err" >&2
    echo "run_axo7_comptest: axo_sim ended before it served" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$PORT" ]; then
  echo "run_axo7_comptest: axo_sim gave no port" >&2
  exit 1
fi
echo "Simulated AXO7 valve tester on $PORT"
# The tool takes its port from the main key's "Comport" setting.
cat > "$AXO_REGISTRY_DIR/HKEY_CURRENT_USER.reg" <<EOF
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\Brevalund\\AXO]
"Comport"="$PORT"
EOF

RC=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the valve-tester window reads the device and writes it back on the offscreen platform"
  QT_QPA_PLATFORM=offscreen timeout 120 "$DEMO" "$PORT" "$SCRATCH/axo7_comptest.png" || RC=$?
else
  echo "Opening axo7_comptest; the simulated port is preset"
  "$TOOL" || RC=$?
fi
stop_sim
echo "Settings of this run stay in $SCRATCH"
exit "$RC"

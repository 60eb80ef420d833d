#!/usr/bin/env bash
# Shows the whole read-out road on this machine: a simulated AXO880 logger holding a few
# recordings (axo_sim) is read by axo880_reader and its data files are written.
#   bash scripts/run_demo.sh [build folder]      (default build/release)
# Without a display the reader runs its start-up read ("r:r") on the offscreen platform and the
# files it wrote are listed; with a display the wizard opens on the simulated logger.
# Settings and data go to a scratch folder, never to the user's own.
set -euo pipefail

BUILD=${1:-build/release}
SIM="$BUILD/sim/axo_sim"
READER="$BUILD/programs/reader/axo880_reader"
RECORDINGS=3
SERIAL=880123
WAIT_READ_S=60

for prog in "$SIM" "$READER"; do
  if [ ! -x "$prog" ]; then
    echo "run_demo: $prog is missing; build first (./build.sh build)" >&2
    exit 1
  fi
done

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/axo-demo.XXXXXX")
export AXO_REGISTRY_DIR="$SCRATCH/registry"
export XDG_DOCUMENTS_DIR="$SCRATCH/Documents"
DATA_DIR="$XDG_DOCUMENTS_DIR/AXO/data"
mkdir -p "$AXO_REGISTRY_DIR" "$DATA_DIR"

HEADLESS=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  HEADLESS=1
fi

# The reader's settings: without a display nobody picks records, so the newest recording is read
# ("FileMode" 0); no follow-up programs ("OutputMode" 0).
FILE_MODE=1
[ "$HEADLESS" = 1 ] && FILE_MODE=0
cat > "$AXO_REGISTRY_DIR/HKEY_CURRENT_USER.reg" <<EOF
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\Brevalund\\AXO\\reader]
"FileMode"=dword:0000000${FILE_MODE}
"OutputMode"=dword:00000000
EOF

SIM_PID=""
READER_PID=""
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
  stop_pid "$READER_PID"
  stop_pid "$SIM_PID"
}
trap cleanup EXIT

# The simulated logger, with recordings when this axo_sim can hold them.
SIM_ARGS=(--family axo880 --serial "$SERIAL" --name "Demo")
SIM_USAGE=$("$SIM" --help 2>&1 || true)
if [[ "$SIM_USAGE" == *--recordings* ]]; then
  SIM_ARGS+=(--recordings "$RECORDINGS")
else
  echo "run_demo: this axo_sim cannot hold recordings; the logger is empty" >&2
fi
"$SIM" "${SIM_ARGS[@]}" > "$SCRATCH/sim.out" 2> "$SCRATCH/sim.err" &
SIM_PID=$!
PORT=""
for _ in $(seq 1 100); do
  PORT=$(head -n 1 "$SCRATCH/sim.out" 2>/dev/null || true)
  [ -n "$PORT" ] && break
  if ! kill -0 "$SIM_PID" 2>/dev/null; then
    cat "$SCRATCH/sim.err" >&2
    echo "run_demo: axo_sim ended before it served" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$PORT" ]; then
  echo "run_demo: axo_sim gave no port" >&2
  exit 1
fi
echo "Simulated AXO880 logger SN$SERIAL on $PORT"

if [ "$HEADLESS" = 1 ]; then
  echo "No display: axo880_reader reads the logger at start (r:r) on the offscreen platform"
  QT_QPA_PLATFORM=offscreen "$READER" "r:r" "p:$PORT" > "$SCRATCH/reader.log" 2>&1 &
  READER_PID=$!
  # A data file is complete once it has content: it is written under another name and renamed.
  for _ in $(seq 1 $((WAIT_READ_S * 10))); do
    if [ -n "$(find "$DATA_DIR" -maxdepth 1 -name '*.axo' -size +0c -print -quit)" ]; then
      break
    fi
    kill -0 "$READER_PID" 2>/dev/null || break
    sleep 0.1
  done
  stop_pid "$READER_PID"
  READER_PID=""
else
  echo "Opening the read-out wizard; the simulated logger is preselected in the port box"
  "$READER" "p:$PORT" || true
fi

stop_pid "$SIM_PID"
SIM_PID=""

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

# The steps every demo script shares; sourced by scripts/run_*.sh after `set -euo pipefail`.
# DEMO_NAME prefixes the messages (default: the script's own name). The functions set these globals:
#   SCRATCH      the run's scratch folder (demo_scratch)
#   HEADLESS     1 without a display, else 0 (set at source time)
#   SIM_PID PORT the simulated device and the port it serves (demo_start_sim)
#   PROGRAM_PID  the program started in the background (demo_start_offscreen)
# The EXIT trap ends the program first, then the simulated device.

DEMO_NAME=${DEMO_NAME:-$(basename "$0" .sh)}
SCRATCH=""
SIM_PID=""
PROGRAM_PID=""
PORT=""

HEADLESS=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  HEADLESS=1
fi

demo_fail() {  # demo_fail <message>: says what failed and ends the demo
  echo "$DEMO_NAME: $1" >&2
  exit 1
}

demo_require() {  # demo_require <program>...: every program has been built
  local prog
  for prog in "$@"; do
    [ -x "$prog" ] || demo_fail "$prog is missing; build first (./build.sh build)"
  done
}

demo_scratch() {  # demo_scratch <tag> [documents]: a scratch registry (and documents folder) for this run
  SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/axo-$1.XXXXXX")
  export AXO_REGISTRY_DIR="$SCRATCH/registry"
  mkdir -p "$AXO_REGISTRY_DIR"
  if [ "$HEADLESS" = 1 ]; then
    # A headless run is its own instance: a window of the same program open elsewhere neither
    # refuses it nor is brought to the front by it.
    export XDG_RUNTIME_DIR="$SCRATCH/runtime"
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  fi
  if [ "${2:-}" = documents ]; then
    export XDG_DOCUMENTS_DIR="$SCRATCH/Documents"
    mkdir -p "$XDG_DOCUMENTS_DIR"
  fi
}

demo_write_registry() {  # demo_write_registry <key below Software\Brevalund\AXO, or ""> <value line>...
  local key=$1
  shift
  {
    printf 'Windows Registry Editor Version 5.00\n\n'
    printf '[HKEY_CURRENT_USER\\Software\\Brevalund\\AXO%s]\n' "${key:+\\$key}"
    printf '%s\n' "$@"
  } > "$AXO_REGISTRY_DIR/HKEY_CURRENT_USER.reg"
}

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

demo_stop_program() {
  stop_pid "$PROGRAM_PID"
  PROGRAM_PID=""
}

demo_stop_sim() {
  stop_pid "$SIM_PID"
  SIM_PID=""
}

demo_cleanup() {
  demo_stop_program
  demo_stop_sim
}
trap demo_cleanup EXIT

demo_start_sim() {  # demo_start_sim <axo_sim> <argument>...: starts it and waits for the port it prints first
  local sim=$1
  shift
  "$sim" "$@" > "$SCRATCH/sim.out" 2> "$SCRATCH/sim.err" &
  SIM_PID=$!
  PORT=""
  for _ in $(seq 1 100); do
    PORT=$(head -n 1 "$SCRATCH/sim.out" 2>/dev/null || true)
    [ -n "$PORT" ] && return 0
    if ! kill -0 "$SIM_PID" 2>/dev/null; then
      cat "$SCRATCH/sim.err" >&2
      demo_fail "axo_sim ended before it served"
    fi
    sleep 0.1
  done
  demo_fail "axo_sim gave no port"
}

demo_start_offscreen() {  # demo_start_offscreen <log> <command>...: the program in the background, output to log
  local log=$1
  shift
  QT_QPA_PLATFORM=offscreen "$@" > "$log" 2>&1 &
  PROGRAM_PID=$!
}

demo_run_offscreen() {  # demo_run_offscreen <command>...: the program to its end; returns its exit code
  QT_QPA_PLATFORM=offscreen "$@" &
  PROGRAM_PID=$!
  local rc=0
  wait "$PROGRAM_PID" || rc=$?
  PROGRAM_PID=""
  return "$rc"
}

demo_wait_until() {  # demo_wait_until <seconds> <test>...: true once the test holds, false at the bound or the program's end
  local seconds=$1
  shift
  for _ in $(seq 1 $((seconds * 10))); do
    "$@" && return 0
    kill -0 "$PROGRAM_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

set_up_read_shown() {  # the window's info group is printed once the read has been shown
  grep -q '^free: ' "$SCRATCH/setup.log" 2>/dev/null
}

demo_set_up_read_at_start() {  # demo_set_up_read_at_start <set-up program> <seconds>: reads (r:s), prints the window
  local rc=0
  demo_start_offscreen "$SCRATCH/setup.log" env AXO_SETUP_TRACE=1 "$1" "r:s" "p:$PORT"
  if demo_wait_until "$2" set_up_read_shown; then
    sleep 0.2
  else
    rc=1
  fi
  demo_stop_program
  echo "What the window showed:"
  grep -E '^(status|type|SN|state|free): |^  ' "$SCRATCH/setup.log" | sed 's/^/  /' || true
  if [ "$rc" != 0 ]; then
    echo "$DEMO_NAME: the logger was not read" >&2
    sed 's/^/  /' "$SCRATCH/setup.log" >&2
    exit 1
  fi
}

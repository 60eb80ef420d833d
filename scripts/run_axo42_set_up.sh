#!/usr/bin/env bash
# Shows axo42_set_up on this machine against a simulated AXO42 logger (axo_sim --family axo42).
#   bash scripts/run_axo42_set_up.sh [build folder]      (default build/release)
# With a display the program's window opens and reads the simulated logger at once (r:s); without
# one the demo driver opens the same window on the offscreen platform, reads, starts and stops the
# logger and prints what the window showed. Settings go to a scratch folder, never to the user's own.
set -euo pipefail
exec bash "$(dirname "$0")/lib/compact_set_up_demo.sh" axo42 "${1:-build/release}"

#!/usr/bin/env bash
# Shows axo42_reader on this machine: it reads a simulated AXO42 logger holding a few recordings
# (axo_sim --family axo42) and writes its data files.
#   bash scripts/run_axo42_reader.sh [build folder]      (default build/release)
# Without a display the reader runs its start-up read (r:r) on the offscreen platform and the files it
# wrote are listed; with a display the wizard opens on the simulated logger. Settings and data go to
# a scratch folder, never to the user's own.
set -euo pipefail
exec bash "$(dirname "$0")/lib/reader_demo.sh" axo42 "${1:-build/release}"

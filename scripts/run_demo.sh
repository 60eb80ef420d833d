#!/usr/bin/env bash
# The default demonstration (./build.sh run): axo880_reader reads a simulated AXO880 logger holding
# a few recordings and writes its data files (scripts/run_axo880_reader.sh).
#   bash scripts/run_demo.sh [build folder]      (default build/release)
set -euo pipefail
exec bash "$(dirname "$0")/lib/reader_demo.sh" axo880 "${1:-build/release}"

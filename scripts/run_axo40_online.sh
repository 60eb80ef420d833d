#!/usr/bin/env bash
# The AXO40 online viewer against a simulated AXO40 logger (see run_axo880_online.sh).
AXO_DEMO_FAMILY=axo40 exec bash "$(dirname "$0")/run_axo880_online.sh" "$@"

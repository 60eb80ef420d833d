#!/bin/bash
# Runs the tests as a busy machine runs them: busy loops on twice as many cores as the machine has,
# the whole suite, then every test program of the programs (the device windows) AT_ONCE instances
# at a time. A failure here is a test whose outcome hangs on a thread being scheduled in time.
#
#   tests/load_check.sh [build dir, default build/test]
#   LOAD_LOOPS  busy loops (default: twice the cores)     JOBS     parallel tests of the suite run
#   AT_ONCE     instances of each program (default 8)      SUITE=0  skip the whole-suite run
#   ONLY        a regex of program test names for the second run (default: all of them)
set -u
BUILD=$(cd "${1:-build/test}" && pwd)  # absolute: the tests name files below it
LOOPS=${LOAD_LOOPS:-$((2 * $(nproc)))}
JOBS=${JOBS:-$(nproc)}
AT_ONCE=${AT_ONCE:-8}
SUITE=${SUITE:-1}
ONLY=${ONLY:-}
SRC=$(cd "$(dirname "$0")/.." && pwd)

loops=()
logs=$(mktemp -d)
stop() {
    for p in "${loops[@]}"; do kill "$p" 2>/dev/null; done
    wait "${loops[@]}" 2>/dev/null
    rm -rf "$logs"
}
trap stop EXIT
for ((i = 0; i < LOOPS; ++i)); do
    (while :; do :; done) &
    loops+=($!)
done
echo "load check: $LOOPS busy loops on $(nproc) cores"

failed=0
if [ "$SUITE" = 1 ]; then
    ctest --test-dir "$BUILD" -j "$JOBS" --output-on-failure || failed=1
fi

# The environment ctest gives each test program.
export QT_QPA_PLATFORM=offscreen AXO_TEST_TMP="$BUILD/test-tmp"
export LSAN_OPTIONS="suppressions=$SRC/tests/lsan.supp" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$AXO_TEST_TMP"
for program in $(find "$BUILD/tests/programs" -type f -executable -name '*_test_*' | sort); do
    name=$(basename "$program")
    if [ -n "$ONLY" ] && ! [[ $name =~ $ONLY ]]; then
        continue
    fi
    runs=()
    for ((k = 1; k <= AT_ONCE; ++k)); do
        "$program" >"$logs/$name.$k" 2>&1 &
        runs+=($!)
    done
    bad=0
    for ((k = 1; k <= AT_ONCE; ++k)); do
        if ! wait "${runs[k - 1]}"; then
            bad=$((bad + 1))
            grep -E -A8 'Failure|FAILED  \]|ERROR|runtime error' "$logs/$name.$k" | head -n 60
        fi
    done
    echo "$name: $((AT_ONCE - bad)) of $AT_ONCE passed"
    [ "$bad" = 0 ] || failed=1
done
exit $failed

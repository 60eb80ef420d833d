#!/usr/bin/env bash
# Build entry point of the AXO suite.
#   ./build.sh test   install missing packages, build with sanitizers and run every test, build optimised
#                     without sanitizers and run every test again, then fuzz briefly; each test run goes
#                     on while the next build compiles
#   ./build.sh run    install missing packages, build, read a simulated logger with axo880_reader
#   ./build.sh run P  the same for program P against a simulated device of its family (scripts/run_P.sh)
#   ./build.sh bench  build optimised and run the benchmarks
#   ./build.sh build  build optimised only
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
JOBS=${JOBS:-$(nproc)}

PACKAGES=(g++ cmake ninja-build pkg-config zlib1g-dev qt6-base-dev libqt6opengl6-dev qt6-charts-dev
          libxkbcommon-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev libudev-dev fonts-dejavu-core
          qt6-translations-l10n)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]} (run as root, or install them with apt-get)" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

configure() {  # configure <dir> <cmake args...>
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}

cmd=${1:-test}
case "$cmd" in
  test)
    install_packages "${PACKAGES[@]}"
    fuzz=0
    if [ -f fuzz/run.sh ] && install_packages "${FUZZ_PACKAGES[@]}"; then
      fuzz=1
    fi
    # Most tests wait out real serial read deadlines rather than use a core, so more of them run at once
    # than there are jobs: eight a job, but no more than one per 512 MB of free memory (the most a
    # sanitized window test takes). Each suite runs while the next build compiles.
    if [ -z "${TEST_JOBS:-}" ]; then
      TEST_JOBS=$((8 * JOBS))
      memory_slots=$(awk '/^MemAvailable:/ { print int($2 / 524288) }' /proc/meminfo 2>/dev/null || true)
      if [ -n "$memory_slots" ] && [ "$memory_slots" -lt "$TEST_JOBS" ]; then
        TEST_JOBS=$((memory_slots > JOBS ? memory_slots : JOBS))
      fi
    fi
    # The benchmarks are built (and so compile-checked) once, in the optimised configuration below.
    configure build/test -DCMAKE_BUILD_TYPE=Debug -DAXO_SANITIZE=ON -DAXO_BUILD_BENCH=OFF -DAXO_INTERN_CODE=4711
    # The optimiser warns and inlines differently: the same tests once more as the programs are shipped.
    configure build/test-release -DCMAKE_BUILD_TYPE=Release -DAXO_INTERN_CODE=4711
    cmake --build build/test -j "$JOBS"
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
    run_suite() {  # run_suite <build dir>: the whole suite, its output in <build dir>/ctest.log
      # shellcheck disable=SC2086
      ctest --test-dir "$1" --output-on-failure -j "$TEST_JOBS" ${CTEST_ARGS:-} >"$1/ctest.log" 2>&1
    }
    show_suite() {  # show_suite <build dir> <pid of its run_suite>
      local status=0
      wait "$2" || status=1
      echo "== tests of $1 (TEST_JOBS=$TEST_JOBS)"
      cat "$1/ctest.log"
      return $status
    }
    status=0
    echo "== the tests of build/test run while build/test-release builds"
    run_suite build/test &
    sanitized=$!
    optimised=
    if cmake --build build/test-release -j "$JOBS"; then
      # It starts with the tests that took longest in the sanitized run (ctest's record of their times).
      costs=Testing/Temporary/CTestCostData.txt
      if [ -f "build/test/$costs" ]; then
        mkdir -p "build/test-release/${costs%/*}"
        cp "build/test/$costs" "build/test-release/$costs"
      fi
      echo "== the tests of build/test-release run$([ "$fuzz" = 1 ] && echo ' while the fuzz targets build and run')"
      run_suite build/test-release &
      optimised=$!
    else
      status=1
    fi
    if [ "$fuzz" = 1 ]; then
      JOBS=$JOBS bash fuzz/run.sh "$ROOT" build/fuzz || status=1
    fi
    show_suite build/test "$sanitized" || status=1
    if [ -n "$optimised" ]; then
      show_suite build/test-release "$optimised" || status=1
    fi
    exit $status
    ;;
  build)
    install_packages "${PACKAGES[@]}"
    configure build/release -DCMAKE_BUILD_TYPE=Release -DAXO_BUILD_TESTS=OFF
    cmake --build build/release -j "$JOBS"
    ;;
  bench)
    install_packages "${PACKAGES[@]}"
    configure build/release -DCMAKE_BUILD_TYPE=Release -DAXO_BUILD_TESTS=OFF
    cmake --build build/release -j "$JOBS"
    for b in build/release/bench/bench_*; do
      if [ -f "$b" ] && [ -x "$b" ]; then "$b"; fi
    done
    ;;
  run)
    install_packages "${PACKAGES[@]}"
    configure build/release -DCMAKE_BUILD_TYPE=Release -DAXO_BUILD_TESTS=OFF
    cmake --build build/release -j "$JOBS"
    program=${2:-}
    if [ -z "$program" ]; then
      bash scripts/run_demo.sh build/release
    elif [ -f "scripts/run_${program}.sh" ]; then
      bash "scripts/run_${program}.sh" build/release
    else
      echo "No demo of '$program'; these can be run:" >&2
      ls scripts/run_*.sh | sed 's#scripts/run_\(.*\)\.sh#  \1#' | grep -v '^  demo$' >&2
      exit 2
    fi
    ;;
  *)
    echo "usage: $0 [test|run|bench|build]" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# The parts of a test program registered in parts (--shard=K/N) together run each of its tests exactly
# once: names every test that no part or more than one part runs.
#   shard_parts.sh <test program> <the arguments of each part...>
set -uo pipefail
program=$1
shift

names() {  # names <argument>...: "Suite.Test" for each test the program runs with these arguments
    "$program" "$@" --gtest_list_tests | awk '/^[^ ]/ { suite = $1 } /^  [^ ]/ { print suite $1 }'
    return "${PIPESTATUS[0]}"
}

all=$(names) || { echo "$program does not list its tests" >&2; exit 1; }
if [ -z "$all" ]; then
    echo "$program has no tests" >&2
    exit 1
fi
run=""
for part in "$@"; do
    listed=$(names "$part") || { echo "$program $part does not list its tests" >&2; exit 1; }
    run+=${listed:+$listed$'\n'}
done
missing=$(LC_ALL=C comm -23 <(sort <<<"$all") <(sort -u <<<"${run%$'\n'}"))
twice=$(sort <<<"${run%$'\n'}" | uniq -d)
if [ -n "$missing" ] || [ -n "$twice" ]; then
    [ -z "$missing" ] || printf 'run by no part:\n%s\n' "$missing"
    [ -z "$twice" ] || printf 'run by more than one part:\n%s\n' "$twice"
    exit 1
fi
echo "$(wc -l <<<"$all") tests, each run by one of $# parts"

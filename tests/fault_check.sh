#!/bin/bash
# Puts each fault of the fault table alone into a copy of the checkout, builds the copy and runs the
# tests of the fault's label: a fault that leaves them green is a rule no test checks. The copy and
# its build live in a scratch folder and are kept between runs, so each build is incremental; a fault
# is taken out again before the next is put in.
#
#   tests/fault_check.sh [table, default tests/faults.tsv]
#   WORK        the scratch folder of the copy (src/) and its build (build/), default build/fault-check
#   CONFIG      the copy's build type, without sanitizers (default Debug)
#   CMAKE_ARGS  further arguments of the copy's configure (e.g. -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
#   JOBS        parallel jobs of the build and of the tests (default: every core)
#   ONLY        a regex: only the rows whose line matches it
#   BASELINE=0  skips running the labels of the table on the copy without faults first
#
# The table (tab-separated, a header line "file from to label rule"): file is a path from the top of
# the checkout, from a text that occurs exactly once in it, to what replaces it, label the CTest
# label whose tests must fail with the edit, rule the rule in words. In from and to "\t" is a tab,
# "\n" a newline and "\\" a backslash. A row is caught (a test of its label fails), survived (they
# all pass), not built (the build refuses the edit) or not applied (from is not there exactly once,
# the edit changes nothing, or the row or its label is wrong). Exits 0 only when every row is caught.
set -u
SRC=$(cd "$(dirname "$0")/.." && pwd)
TABLE=$(realpath "${1:-$SRC/tests/faults.tsv}")
WORK=${WORK:-$SRC/build/fault-check}
CONFIG=${CONFIG:-Debug}
JOBS=${JOBS:-$(nproc)}
ONLY=${ONLY:-}
BASELINE=${BASELINE:-1}
read -r -a EXTRA <<<"${CMAKE_ARGS:-}"

mkdir -p "$WORK/logs"
WORK=$(cd "$WORK" && pwd)
COPY=$WORK/src
BUILD=$WORK/build
LOGS=$WORK/logs

[ -f "$TABLE" ] || { echo "fault check: no table $TABLE" >&2; exit 2; }
if [ "$(head -n 1 "$TABLE")" != $'file\tfrom\tto\tlabel\trule' ]; then
    echo "fault check: $TABLE does not begin with the header line" >&2
    exit 2
fi

# ---------------------------------------------------------------- the copy

# The files of the checkout: tracked and new ones that are not ignored (no build output).
list_files() {
    if git -C "$SRC" rev-parse --git-dir >/dev/null 2>&1; then
        git -C "$SRC" ls-files -z --cached --others --exclude-standard
    else
        (cd "$SRC" && find . -path ./build -prune -o -path ./.git -prune -o -type f -print0)
    fi
}

# Brings the copy up to the checkout: a file is copied only when its content differs from the
# copy's, so the build stays incremental; files gone from the checkout go from the copy. The times
# cannot decide it: a fault taken out leaves the copy's file newer than the checkout's, however the
# checkout changed since. A copied file takes the time of the copy, so the build remakes what uses it.
refresh_copy() {
    mkdir -p "$COPY"
    local listed=$WORK/files f
    list_files | LC_ALL=C sort -z >"$listed"
    (cd "$SRC" && while IFS= read -r -d '' f; do
        cmp -s -- "$f" "$COPY/$f" || cp --preserve=mode --parents -t "$COPY" -- "$f"
    done <"$listed")
    (cd "$COPY" && find . -type f -printf '%P\0' | LC_ALL=C sort -z) |
        LC_ALL=C comm -z -13 "$listed" - | (cd "$COPY" && xargs -0 -r rm -f)
}

# What the tests of the labels need: their test programs (the programs they run are dependencies of
# these; a program registered in parts is the test name without its "/<part>"), or everything when a
# test of them is no target of the build.
targets_of() {  # targets_of <label>...
    local label
    for label in "$@"; do
        ctest --test-dir "$BUILD" -N -L "^$label\$" | sed -n 's/^ *Test *#[0-9]*: //p' | sed 's#/.*##'
    done | LC_ALL=C sort -u >"$WORK/wanted"
    ninja -C "$BUILD" -t targets all | sed 's/: .*//' | LC_ALL=C sort -u >"$WORK/targets"
    if [ -s "$WORK/wanted" ] && [ -z "$(LC_ALL=C comm -23 "$WORK/wanted" "$WORK/targets")" ]; then
        cat "$WORK/wanted"
    else
        echo all
    fi
}

build_copy() {  # build_copy <log> <label>...
    local log=$1
    shift
    local targets
    mapfile -t targets < <(targets_of "$@")
    cmake --build "$BUILD" -j "$JOBS" --target "${targets[@]}" >"$log" 2>&1
}

refresh_copy
if ! cmake -S "$COPY" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="$CONFIG" -DAXO_SANITIZE=OFF -DAXO_BUILD_BENCH=OFF \
    -DAXO_INTERN_CODE=4711 "${EXTRA[@]}" >"$LOGS/configure.log" 2>&1; then
    echo "fault check: the copy does not configure, see $LOGS/configure.log" >&2
    exit 2
fi

# The environment ctest gives the tests comes from the build; the tests of one label only.
run_label() {  # run_label <label> <log>
    ctest --test-dir "$BUILD" -L "^$1\$" -j "$JOBS" --output-on-failure --stop-on-failure >"$2" 2>&1
}

# ---------------------------------------------------------------- the rows

# Splits a row at each tab into fields, empty fields kept.
split_row() {  # split_row <line>
    fields=()
    local rest=$1
    while [[ $rest == *$'\t'* ]]; do
        fields+=("${rest%%$'\t'*}")
        rest=${rest#*$'\t'}
    done
    fields+=("$rest")
}

rows=()
while IFS= read -r line || [ -n "$line" ]; do
    rows+=("$line")
done < <(tail -n +2 "$TABLE")

# The labels that have tests, one a line.
known_labels=$(ctest --test-dir "$BUILD" --print-labels 2>/dev/null | sed -n 's/^  //p')

# The labels of the rows chosen.
labels=$(for line in "${rows[@]}"; do
    [ -n "$ONLY" ] && ! [[ $line =~ $ONLY ]] && continue
    split_row "$line"
    [ "${#fields[@]}" = 5 ] && grep -qxF -- "${fields[3]}" <<<"$known_labels" && echo "${fields[3]}"
done | sort -u)
read -r -d '' -a labels_list <<<"$labels"

echo "fault check: building the copy in $BUILD ($CONFIG) for: ${labels_list[*]:-nothing}"
if [ "${#labels_list[@]}" -gt 0 ] && ! build_copy "$LOGS/build.log" "${labels_list[@]}"; then
    echo "fault check: the copy without faults does not build, see $LOGS/build.log" >&2
    exit 2
fi

if [ "$BASELINE" = 1 ]; then
    for label in "${labels_list[@]}"; do
        echo "fault check: label $label without faults"
        if ! run_label "$label" "$LOGS/baseline-$label.log"; then
            echo "fault check: the tests of $label fail without a fault, see $LOGS/baseline-$label.log" >&2
            exit 2
        fi
    done
fi

# Puts the edit into the file: exit 0 when from was there exactly once and the file changed, else a
# reason on stdout.
apply_edit() {  # apply_edit <file> <from> <to>
    perl -e '
        use strict;
        sub unescape { my $s = shift; $s =~ s/\\(\\|t|n)/$1 eq "t" ? "\t" : $1 eq "n" ? "\n" : "\\"/ge; return $s; }
        my ($file, $from, $to) = ($ARGV[0], unescape($ARGV[1]), unescape($ARGV[2]));
        if ($from eq "") { print "from is empty"; exit 1; }
        open(my $in, "<:raw", $file) or do { print "cannot read $file: $!"; exit 1; };
        local $/; my $text = <$in>; close($in);
        my $count = () = $text =~ /\Q$from\E/g;
        if ($count != 1) { print "from occurs $count times"; exit 1; }
        if ($from eq $to) { print "the edit changes nothing"; exit 1; }
        my $at = index($text, $from);
        substr($text, $at, length($from)) = $to;
        open(my $out, ">:raw", $file) or do { print "cannot write $file: $!"; exit 1; };
        print $out $text; close($out) or exit 1;
    ' "$1" "$2" "$3"
}

caught=0
survived=0
not_built=0
not_applied=0
problems=()
current=""  # the file of the copy that holds a fault now
restore() {
    [ -n "$current" ] && cp "$WORK/original" "$COPY/$current"
    current=""
}
trap restore EXIT

n=0
for line in "${rows[@]}"; do
    n=$((n + 1))
    [ -z "$line" ] && continue
    [ -n "$ONLY" ] && ! [[ $line =~ $ONLY ]] && continue
    split_row "$line"
    name="row $n"
    if [ "${#fields[@]}" != 5 ]; then
        echo "not applied: $name: ${#fields[@]} fields, not 5"
        problems+=("not applied: $name (${#fields[@]} fields)")
        not_applied=$((not_applied + 1))
        continue
    fi
    file=${fields[0]} from=${fields[1]} to=${fields[2]} label=${fields[3]} rule=${fields[4]}
    name="row $n ($file, $label): $rule"
    why=""
    if [ ! -f "$COPY/$file" ]; then
        why="no file $file"
    elif ! grep -qxF -- "$label" <<<"$known_labels"; then
        why="no test has the label $label"
    fi
    if [ -z "$why" ]; then
        cp "$COPY/$file" "$WORK/original"
        current=$file
        why=$(apply_edit "$COPY/$file" "$from" "$to") && why=""
    fi
    if [ -n "$why" ]; then
        restore
        echo "not applied: $name: $why"
        problems+=("not applied: $name: $why")
        not_applied=$((not_applied + 1))
        continue
    fi
    log=$LOGS/row-$n.log
    if ! build_copy "$log" "$label"; then
        echo "not built: $name (see $log)"
        problems+=("not built: $name")
        not_built=$((not_built + 1))
    elif run_label "$label" "$log"; then
        echo "SURVIVED: $name"
        problems+=("survived: $name")
        survived=$((survived + 1))
    else
        echo "caught: $name"
        caught=$((caught + 1))
    fi
    restore
done

# The copy without faults again, so the next run starts from a sound build.
if [ "${#labels_list[@]}" -gt 0 ]; then
    build_copy "$LOGS/build.log" "${labels_list[@]}" || echo "fault check: the copy without faults no longer builds" >&2
fi

for p in "${problems[@]}"; do
    echo "  $p"
done
echo "fault check: $caught caught, $survived survived, $not_built not built, $not_applied not applied"
[ "$survived" = 0 ] && [ "$not_built" = 0 ] && [ "$not_applied" = 0 ]

#!/usr/bin/env bash
# Compiles every library of the suite as one unity batch (syntax only) in a scratch build, so that two
# units of one library that define the same name at file scope fail here, wherever the batches of the
# normal build fall; names the clashing files. Given the build that runs the check, it leaves out the
# libraries that build compiles as one batch itself.
#   unity_names.sh <source dir> <scratch dir> <c++ compiler> <jobs> [internal code] [build dir]
set -uo pipefail
src=$1 dir=$2 cxx=$3 jobs=$4 code=${5:-} build=${6:-}

mkdir -p "$dir"
if ! cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG= -DAXO_SYNTAX_ONLY=ON -DAXO_UNITY_BATCH_SIZE=0 -DAXO_BUILD_TESTS=OFF \
    -DAXO_BUILD_BENCH=OFF -DAXO_BUILD_FUZZ=OFF -DAXO_INTERN_CODE="$code" >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log"
    echo "unity check: the scratch build in $dir does not configure" >&2
    exit 1
fi

mapfile -t batches < <(ninja -C "$dir" -t targets all | sed -n 's#^\([^:]*/Unity/unity_[0-9]*_cxx\.cxx\.o\):.*#\1#p')
if [ ${#batches[@]} -eq 0 ]; then
    echo "unity check: no unity batch in $dir" >&2
    exit 1
fi
if printf '%s\n' "${batches[@]}" | grep -qv '/unity_0_cxx\.cxx\.o$'; then
    echo "unity check: a library of $dir builds in more than one batch" >&2
    exit 1
fi
whole=${#batches[@]}
if [ -n "$build" ]; then
    # The libraries that the build splits: the folder of a second batch.
    split=$(ninja -C "$build" -t targets all | sed -n 's#^\([^:]*\)/Unity/unity_1_cxx\.cxx\.o:.*#\1/#p' | sort -u)
    mapfile -t batches < <(printf '%s\n' "${batches[@]}" | grep -F -f <(printf '%s\n' "${split:-/nothing/}"))
    if [ ${#batches[@]} -eq 0 ]; then
        echo "$whole libraries, each one batch in $build: no name at file scope is defined twice"
        exit 0
    fi
fi

if ninja -C "$dir" -k 0 -j "$jobs" "${batches[@]}" >"$dir/build.log" 2>&1; then
    echo "${#batches[@]} libraries compiled as one batch here, the other $((whole - ${#batches[@]})) as one in the" \
        "build: no name at file scope is defined twice"
    exit 0
fi
echo "unity check: a library does not compile as one batch; names defined at file scope by two of its units:"
grep -E 'error: (redefinition|conflicting declaration)|note: .*previously (defined|declared)' "$dir/build.log" |
    sed "s#$src/##g" | sort -u
echo "-- every error (the whole log is $dir/build.log):"
grep -E 'error:' "$dir/build.log" | sed "s#$src/##g" | sort -u | head -50
exit 1

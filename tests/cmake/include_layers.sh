#!/usr/bin/env bash
# No include runs upward: a file of a layer includes only files of its own layer and of the layers
# below it (platform < common < link < loggers < datafiles < readout < programs). Names every
# include that breaks it.
#   include_layers.sh <source dir>
set -uo pipefail
cd "$1" || exit 1
layers="platform common link loggers datafiles readout programs"
# shellcheck disable=SC2086
grep -rnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z0-9_]+/' --include='*.cpp' --include='*.h' $layers |
    awk -v layers="$layers" '
        BEGIN { n = split(layers, l, " "); for (i = 1; i <= n; i++) rank[l[i]] = i }
        {
            split($0, part, ":"); file = part[1]
            split(file, dirs, "/"); from = dirs[1]
            to = $0; sub(/^.*"/, "", to); sub(/\/$/, "", to)
            if ((to in rank) && rank[to] > rank[from]) {
                print file ":" part[2] ": a unit of " from "/ includes " to "/"
                bad = 1
            }
        }
        END { exit bad }'
status=$?
[ $status -eq 0 ] && echo "no include runs upward"
exit $status

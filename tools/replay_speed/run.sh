#!/usr/bin/env bash
# How many times faster than real time each replay verifies: the battle frames of the
# replay at 24 a second, over the wall time of the whole `tovra --replay` process (the
# best of RUNS runs, so another program on the machine counts as little as it can).
#
#   tools/replay_speed/run.sh [TOVRA] [RUNS] [REPLAY...]
#
# TOVRA defaults to build/tovra, RUNS to 5, the replays to tests/replays/*.replay.
# With CALLGRIND=1 it also counts the instructions of one run of each (valgrind) and
# prints them per battle frame.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tovra=${1:-$root/build/tovra}
runs=${2:-5}
shift $(( $# < 2 ? $# : 2 ))
replays=("$@")
[ ${#replays[@]} -gt 0 ] || replays=("$root"/tests/replays/*.replay)
for r in "${replays[@]}"; do
    frames=$(awk '$1 == "end" { n += $3 } END { print n }' "$r")
    best=""
    for _ in $(seq "$runs"); do
        t0=$(date +%s%N)
        "$tovra" --replay "$r" >/dev/null
        t1=$(date +%s%N)
        ns=$((t1 - t0))
        if [ -z "$best" ] || [ "$ns" -lt "$best" ]; then best=$ns; fi
    done
    ratio=$(awk -v f="$frames" -v ns="$best" 'BEGIN { printf "%.0f", (f / 24) / (ns / 1e9) }')
    line="$(basename "$r"): $frames battle frames in $(awk -v ns="$best" 'BEGIN { printf "%.1f", ns / 1e6 }') ms, ${ratio}x real time"
    if [ "${CALLGRIND:-0}" = 1 ]; then
        out=$(mktemp)
        valgrind --tool=callgrind --callgrind-out-file="$out" "$tovra" --replay "$r" >/dev/null 2>&1
        ir=$(callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
        rm -f "$out"
        line="$line, $(awk -v ir="$ir" -v f="$frames" 'BEGIN { printf "%.0f", ir / f }') instructions a battle frame ($ir in all)"
    fi
    echo "$line"
done

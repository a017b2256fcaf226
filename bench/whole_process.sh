#!/bin/sh
# Whole-process figure of the two programs against the minimal static C
# program that writes the same bytes with one write call.
#
#   bench/whole_process.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR is a configured bench build (default: build-bench). With
# hyperfine installed it does the timing; otherwise the project's own timer
# does (the `bench` target always uses the timer).
set -eu

build=${1:-build-bench}
runs=${2:-1000}
at="$build/arithtest"
at2="$build/arithtest2"
floor="$build/bench/minimal_c"
floor2="$build/bench/minimal_c2"
bytewise="$build/bench/arithtest2_bytewise"

for program in "$at" "$at2" "$floor" "$floor2" "$bytewise" "$build/bench/process_timer"; do
    if [ ! -x "$program" ]; then
        echo "missing $program: cmake --preset bench && cmake --build --preset bench" >&2
        exit 2
    fi
done

# The comparison means something only when the bytes are the same.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
env -i "$at" >"$scratch/at"
env -i "$floor" >"$scratch/floor"
env -i "$at2" >"$scratch/at2"
env -i "$floor2" >"$scratch/floor2"
env -i "$bytewise" >"$scratch/bytewise"
cmp "$scratch/at" "$scratch/floor"
cmp "$scratch/at2" "$scratch/floor2"
cmp "$scratch/bytewise" "$scratch/floor2"

if ! command -v hyperfine >/dev/null 2>&1; then
    exec "$build/bench/process_timer" --runs "$runs" "$at" "$at2" "$floor" "$floor2" "$bytewise"
fi

# hyperfine: no shell between it and the programs, output to /dev/null, and
# an empty environment for every program, as for the timer.
env -i "$(command -v hyperfine)" --shell=none --warmup 100 --runs "$runs" --style basic \
    --export-csv "$scratch/times.csv" \
    -n minimal_c "$floor" -n arithtest "$at" \
    -n minimal_c2 "$floor2" -n arithtest2 "$at2" \
    -n arithtest2_bytewise "$bytewise" >/dev/null 2>"$scratch/hyperfine.log" ||
    { cat "$scratch/hyperfine.log" >&2; exit 1; }
# Columns: command,mean,stddev,median,user,system,min,max (seconds).
awk -F, '
    NR > 1 { median[$1] = $4 }
    END {
        printf "%-34s %9s %9s %7s\n", "program / reference", "median us", "ref us", "ratio"
        row("arithtest / minimal C", "arithtest", "minimal_c")
        row("arithtest2 / minimal C", "arithtest2", "minimal_c2")
        row("arithtest2 per byte / arithtest2", "arithtest2_bytewise", "arithtest2")
    }
    function row(label, item, ref) {
        printf "%-34s %9.1f %9.1f %7.2f\n", label, median[item] * 1e6, median[ref] * 1e6,
               median[item] / median[ref]
    }' "$scratch/times.csv"

#!/usr/bin/env bash
# Every Real on every machine, in part: the exhaustive digest tool
# (tests/exhaustive) runs a fixed share of its slices, one in 64 by default,
# of every exponent and class from the zeros to the NaNs, through every path
# on each target, and on x86-64 in the same run; each target's slice digests
# must be x86-64's.
#
#   tests/cross/compare_slices.sh [--targets "T..."] [--share I/P] [--native DIR] [--jobs N]
#
#   --targets  the targets (default: those of compare_arch.sh, the configure
#              presets that inherit "cross")
#   --share    the share of the slices (default 0/64)
#   --native   the x86-64 build that has the tool (default: build-test, the test preset's)
#   --jobs     the workers of each run (default: the processor count)
#
# Each target's tool is built with its programs, in build-TARGET (the cross
# presets set ARITH_DIGEST_TOOL), by compare_arch.sh or
# `cmake --build build-TARGET`; this check builds nothing. It runs the way
# that build runs its programs (its CMAKE_CROSSCOMPILING_EMULATOR), or under
# $QEMU_TARGET, as compare_arch.sh does. A build without the tool (its
# workers are forked processes, which Windows has not) is named and left
# out. One line per target, then the slices that differ; the exit status is
# 1 when any does, 2 when the check cannot be made.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
tool=tests/arith_every_real_digest

targets=()
while read -r name _; do
  targets+=("$name")
done < <(cmake -P "$root/tests/cross/list_targets.cmake" 2>&1)
share=0/64
native="$root/build-test"
jobs="$(nproc)"
while [ $# -gt 0 ]; do
  case "$1" in
    --targets) read -r -a targets <<<"$2"; shift ;;
    --share) share="$2"; shift ;;
    --native) native="$(realpath -m "$2")"; shift ;;
    --jobs) jobs="$2"; shift ;;
    *) echo "compare_slices: unknown argument \"$1\"" >&2; exit 2 ;;
  esac
  shift
done

if [ ! -x "$native/$tool" ]; then
  echo "compare_slices: $native/$tool is missing" >&2
  exit 2
fi
declare -A runner_of
checked=()
for target in "${targets[@]}"; do
  dir="$root/build-$target"
  if [ ! -e "$dir/CMakeCache.txt" ]; then
    echo "compare_slices: no build of $target in build-$target" >&2
    exit 2
  fi
  if [ ! -e "$dir/$tool" ]; then
    if [ -e "$dir/arithtest.exe" ]; then
      printf '%-8s no digest tool in its build (Windows): not compared\n' "$target"
      continue
    fi
    echo "compare_slices: $dir/$tool is missing" >&2
    exit 2
  fi
  emulator="$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' "$dir/CMakeCache.txt")"
  variable="QEMU_$(echo "$target" | tr '[:lower:]-' '[:upper:]_')"
  runner_of[$target]="${!variable:-$emulator}"
  read -r -a runner <<<"${runner_of[$target]//;/ }"
  if [ ${#runner[@]} != 0 ] && ! command -v "${runner[0]}" >/dev/null; then
    echo "compare_slices: no emulator \"${runner[0]}\" for $target" >&2
    exit 2
  fi
  checked+=("$target")
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
started=$SECONDS
if ! "$native/$tool" --share "$share" --slice-digests --workers "$jobs" >"$work/x86-64"; then
  echo "compare_slices: the x86-64 run failed" >&2
  exit 2
fi
slices=$(grep -c '^slice ' "$work/x86-64")
printf '%-8s %d slices of 4096 (share %s) in %d s\n' x86-64 "$slices" "$share" \
  $((SECONDS - started))

differing=0
for target in "${checked[@]}"; do
  read -r -a runner <<<"${runner_of[$target]//;/ }"
  started=$SECONDS
  status=0
  "${runner[@]}" "$root/build-$target/$tool" --share "$share" --slice-digests \
    --workers "$jobs" >"$work/$target" 2>"$work/$target.err" || status=$?
  if [ "$status" = 0 ] && cmp -s "$work/x86-64" "$work/$target"; then
    printf '%-8s the same %d slices as x86-64 in %d s\n' "$target" "$slices" \
      $((SECONDS - started))
    continue
  fi
  differing=$((differing + 1))
  echo "DIFFERS  $target (status $status): the lines that differ, x86-64's first"
  head -n 5 "$work/$target.err"
  # A slice line holds the slice's digests in the order of the path lines.
  diff "$work/x86-64" "$work/$target" | grep '^[<>] ' | head -n 20 || true
done
[ "$differing" = 0 ]

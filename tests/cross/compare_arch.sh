#!/usr/bin/env bash
# The same bytes on every machine: runs both deliverables and a set of driver
# scripts on each target, the foreign ones under their user-mode emulator,
# and compares standard output, standard error and exit status byte for byte
# with the bytes of x86-64 (whose floating-point unit holds the 80-bit
# extended format), committed in tests/cross/expected.
#
# Each script runs under three builds, and each deliverable with and without
# NO87; most of these variants write the same bytes as the first run of their
# group. The expected bytes of a variant are committed only where they differ
# from that first run's: a part missing for a variant means "the same as the
# first run's", and the variant's run is compared with those bytes, so a
# variant that should write the same bytes and does not is found.
#
# The targets are the configure presets that inherit "cross"
# (list_targets.cmake): i686 (32-bit, the x87 unit again, run natively),
# armhf (32-bit, long double is double: software arithmetic throughout),
# aarch64, s390x (big-endian), ppc64el and riscv64 (the software
# arithmetic), win64 and win32 (Windows on x86-64 and on 32-bit x86, the x87
# unit, under wine).
#
#   tests/cross/compare_arch.sh [--no-build] [--targets "T..."] [--jobs N] [--keep DIR]
#   tests/cross/compare_arch.sh --host DIR [--jobs N] [--keep DIR]
#   tests/cross/compare_arch.sh --regenerate [--no-build] [--native DIR] [--jobs N]
#
#   --no-build    use the programs already built (build-TARGET, or the native build)
#   --targets     the targets to compare (default: all of them)
#   --host DIR    compare the programs of the build in DIR instead, run as they
#                 are on this machine (the test suite's check of its own build)
#   --regenerate  write the expected bytes anew, from runs of the native
#                 x86-64 build; after a change of what the programs write, or
#                 of a script
#   --native DIR  the native build directory (default: build, preset "default")
#   --jobs N      runs at a time (default: the processor count)
#   --keep DIR    leave every output in DIR (new or empty, or made by this
#                 check before)
#
# Each run's bytes in are a script file of scripts/, a long script written
# by generate_scripts.sh for this check, or a case of cases.txt, with the
# standard input in the file input; its bytes out are expected/RUN.out, .err
# and .status (or those of its group's first run). Each target is built by
# its preset into build-TARGET, and its programs are run the way that build
# runs them (its CMAKE_CROSSCOMPILING_EMULATOR); that can be replaced with
# $QEMU_TARGET (e.g. QEMU_S390X=qemu-s390x-static). One line per script
# that differs, then one line per machine with its counts. The exit status is 1 when any run
# differs, 2 when the check cannot be made (a program missing or built for
# the wrong machine, no emulator).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
here="$root/tests/cross"
expected="$here/expected"
# shellcheck source=tests/cross/cases.sh
source "$here/cases.sh"
native_dir="$root/build"
host_dir=""
regenerate=0
build=1
keep=""
jobs="$(nproc)"

# The targets and their triples, from the presets.
declare -A triple_of
targets=()
while read -r name triple; do
  triple_of[$name]=$triple
  targets+=("$name")
done < <(cmake -P "$here/list_targets.cmake" 2>&1)
triple_of[x86-64]=x86_64-linux-gnu

# The machine field a program built for a triple's processor carries: ELF's
# (bytes 18 and 19, in the file's own byte order), or for Windows the PE
# header's (its first two bytes).
# PROCESSOR|ELF machine|PE machine
machine_table=(
  "x86_64|3e00|6486"
  "i686|0300|4c01"
  "arm|2800|"
  "aarch64|b700|"
  "s390x|0016|"
  "powerpc64le|1500|"
  "riscv64|f300|"
)

while [ $# -gt 0 ]; do
  case "$1" in
    --no-build) build=0 ;;
    --targets) read -r -a targets <<<"$2"; shift ;;
    --host) host_dir="$(realpath -m "$2")"; shift ;;
    --regenerate) regenerate=1 ;;
    --jobs) jobs="$2"; shift ;;
    --native) native_dir="$(realpath -m "$2")"; shift ;;
    --keep) keep="$(realpath -m "$2")"; shift ;;
    *) echo "compare_arch: unknown argument \"$1\"" >&2; exit 2 ;;
  esac
  shift
done

# The machines whose runs are made: the targets; the host build alone; or,
# to write the expected bytes, the native x86-64 build. Each has the
# directory of its programs, and for a target its ELF machine and emulator.
declare -A dir_of machine_of emulator_of
if [ -n "$host_dir" ]; then
  targets=(host)
  dir_of[host]=$host_dir
  emulator_of[host]=""
  build=0
elif [ "$regenerate" = 1 ]; then
  targets=(x86-64)
fi
for target in "${targets[@]}"; do
  [ "$target" != host ] || continue
  if [ -z "${triple_of[$target]+set}" ] || { [ "$target" = x86-64 ] && [ "$regenerate" = 0 ]; }; then
    echo "compare_arch: unknown target \"$target\"" >&2
    exit 2
  fi
  triple=${triple_of[$target]}
  for entry in "${machine_table[@]}"; do
    IFS='|' read -r processor elf pe <<<"$entry"
    if [ "$processor" = "${triple%%-*}" ]; then
      case "$triple" in
        *-mingw32) machine_of[$target]="pe:$pe" ;;
        *) machine_of[$target]="elf:$elf" ;;
      esac
    fi
  done
  dir_of[$target]="$root/build-$target"
done
[ "$regenerate" = 0 ] || dir_of[x86-64]=$native_dir

# Step 1: the builds. The native one (for --regenerate) is the ordinary
# release build; each target's has no tests, only the three programs and
# the digest tool (for compare_slices.sh). The targets build side by side,
# sharing the processors.
if [ "$build" = 1 ]; then
  cd "$root"
  per_build=$(((jobs + ${#targets[@]} - 1) / ${#targets[@]}))
  declare -A build_pid
  for target in "${targets[@]}"; do
    if [ "$target" = x86-64 ]; then
      ([ "$native_dir" != "$root/build" ] || cmake --preset default >/dev/null) &&
        cmake --build "$native_dir" -j"$jobs" --target arithtest arithtest2 arithscript >/dev/null &
    else
      (cmake --preset "$target" >/dev/null &&
        cmake --build "${dir_of[$target]}" -j"$per_build" >/dev/null) &
    fi
    build_pid[$target]=$!
  done
  for target in "${targets[@]}"; do
    if ! wait "${build_pid[$target]}"; then
      echo "compare_arch: the build for $target failed" >&2
      exit 2
    fi
  done
fi

# Step 2: make sure each run is on the machine it is said to be: the
# machine field of each program is the table's for its target. The host
# build is whatever this machine runs. Each target's programs run the way
# its build says, or under $QEMU_TARGET.
machine() {
  local at
  if [ "$(head -c 2 "$1")" = MZ ]; then
    at=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' \n')
    echo "pe:$(od -An -tx1 -j$((at + 4)) -N2 "$1" | tr -d ' \n')"
  else
    echo "elf:$(od -An -tx1 -j18 -N2 "$1" | tr -d ' \n')"
  fi
}
declare -A suffix_of
wine_servers=()
for target in "${targets[@]}"; do
  suffix_of[$target]=""
  [ ! -e "${dir_of[$target]}/arithtest.exe" ] || suffix_of[$target]=.exe
  for p in arithtest arithtest2 arithscript; do
    file="${dir_of[$target]}/$p${suffix_of[$target]}"
    if [ ! -x "$file" ]; then
      echo "compare_arch: $file is missing" >&2
      exit 2
    fi
    if [ "$target" != host ] && [ "$(machine "$file")" != "${machine_of[$target]}" ]; then
      echo "compare_arch: $file is not built for the expected machine" >&2
      exit 2
    fi
  done
  emulator_of[$target]=""
  cache="${dir_of[$target]}/CMakeCache.txt"
  if [ "$target" != host ] && [ "$target" != x86-64 ] && [ -e "$cache" ]; then
    emulator_of[$target]="$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' "$cache")"
  fi
  variable="QEMU_$(echo "$target" | tr '[:lower:]-' '[:upper:]_')"
  emulator_of[$target]="${!variable:-${emulator_of[$target]}}"
  read -r -a runner <<<"${emulator_of[$target]//;/ }"
  # The emulator's program: its first word that is no env nor a setting.
  program=""
  for word in "${runner[@]}"; do
    case "$word" in env | *=*) ;; *) program=$word; break ;; esac
  done
  if [ -n "$program" ] && ! command -v "$program" >/dev/null; then
    echo "compare_arch: no emulator \"$program\" for $target" >&2
    exit 2
  fi
  # Wine makes its prefix on the first run, and says so: made here, before
  # any run whose bytes count. Its server is kept running until the runs are
  # over, so that no run starts while another's server is going away.
  case "$program" in
    *wine*)
      wine_servers+=("${runner[*]:0:${#runner[@]}-1} ${program}server")
      ${wine_servers[-1]} -p 2>/dev/null || true
      "${runner[@]}" wineboot >/dev/null 2>&1 || true
      ;;
  esac
done
stop_wine_servers() {
  local server
  for server in "${wine_servers[@]}"; do
    $server -k 2>/dev/null || true
  done
}
trap stop_wine_servers EXIT

if [ -n "$keep" ]; then
  work="$keep"
  if [ -e "$work" ] && [ -n "$(ls -A "$work")" ] && [ ! -e "$work/.compare_arch" ]; then
    echo "compare_arch: $work exists and was not made by this check" >&2
    exit 2
  fi
  rm -rf "$work"
  mkdir -p "$work"
  touch "$work/.compare_arch"
else
  work="$(mktemp -d)"
fi
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
done

# Step 3: the scripts: the hand-written ones in scripts/, and the long ones
# written now from a fixed seed by generate_scripts.sh. The runs that end on
# one path each are the cases of cases.txt, given to the driver as statements
# on its command line. Every run gets the same standard input (for the pause
# statement) and no inherited NO87.
input="$here/input"
"$here/generate_scripts.sh" "$work/generated"

# The third line of a run-time error report shows stack depths measured on
# the host, which depend on the compiler's frames for each architecture: its
# frame and stack fields are masked, and only on that line. Should the line
# ever take another shape, all of it is masked.
mask_report() {
  LC_ALL=C sed -E \
    -e '/^PC =/{s/(, FP =) [0-9A-F]{4}(, SP =) [0-9A-F]{4}/\1 ####\2 ####/;t' \
    -e "s/^PC =[^$(printf '\r')]*/PC = (masked)/;}" "$1"
}

# The runs: NAME -> NO87 value ("-" for none), and the program and its
# arguments one a line. Each group is a script (or deliverable) and its
# variants, with whether its last statement must be reached; the first run
# of a group is the reference of the others in it.
declare -A run_no87 run_command group_members group_must_finish reference_of
run_names=()
group_labels=()
add_run() {
  local name=$1 no87=$2
  shift 2
  run_names+=("$name")
  run_no87[$name]=$no87
  run_command[$name]="$(printf '%s\n' "$@")"
}

# The deliverables, with and without NO87 (which arithtest2 does not read):
# RUN NAME|NO87 value ("-" for none). An empty value selects the software
# arithmetic and shows nothing; another value is shown first.
deliverable_runs=(
  "arithtest|arithtest|-"
  "arithtest|arithtest.no87|"
  "arithtest|arithtest.no87-shown|no coprocessor"
  "arithtest2|arithtest2|-"
  "arithtest2|arithtest2.no87-shown|no coprocessor"
)
for program in arithtest arithtest2; do
  members=""
  for entry in "${deliverable_runs[@]}"; do
    IFS='|' read -r wanted name no87 <<<"$entry"
    [ "$wanted" = "$program" ] || continue
    [ -n "$members" ] || first=$name
    add_run "$name" "$no87" "$program"
    members="$members $name"
    reference_of[$name]=$first
  done
  group_labels+=("$program")
  group_members[$program]=$members
  group_must_finish[$program]=0
done

# add_driver_runs GROUP MUST_FINISH ARGUMENT...: the driver with these
# arguments under each of its builds: arithtest on the coprocessor path,
# arithtest with NO87 set (the software path on both hosts), arithtest2.
add_driver_runs() {
  local base=$1 must_finish=$2 variant build_name no87 suffix name members=""
  shift 2
  if [ -n "${group_members[$base]+set}" ]; then
    echo "compare_arch: two scripts or cases named \"$base\"" >&2
    exit 2
  fi
  for variant in "arithtest|-" "arithtest|" "arithtest2|-"; do
    build_name="${variant%%|*}"
    no87="${variant#*|}"
    suffix="$build_name"
    [ "$no87" = - ] || suffix="$build_name.no87"
    name="$base.$suffix"
    add_run "$name" "$no87" arithscript --build "$build_name" "$@"
    members="$members $name"
    reference_of[$name]=$base.arithtest
  done
  group_labels+=("$base")
  group_members[$base]=$members
  group_must_finish[$base]=$must_finish
}
shopt -s nullglob
for script in "$here"/scripts/*.script "$work"/generated/*.script; do
  must_finish=0
  [ "$(tail -n 1 "$script")" != "$last_statement" ] || must_finish=1
  add_driver_runs "$(basename "$script" .script)" "$must_finish" "$script"
done
shopt -u nullglob
# shellcheck disable=SC2317 # called by each_case
add_case_runs() {
  add_driver_runs "$1" 0 "${@:2}"
}
each_case add_case_runs

# run ARCH NAME: the run's output, error output and status under ARCH/.
run() {
  local arch=$1 name=$2 runner=() command=()
  read -r -a runner <<<"${emulator_of[$arch]//;/ }"
  mapfile -t command <<<"${run_command[$name]}"
  local env_args=(-u NO87)
  [ "${run_no87[$name]}" = - ] || env_args+=("NO87=${run_no87[$name]}")
  local out="$work/$arch/$name"
  local status attempt
  # Wine now and then fails to start a program, or faults in its own loader,
  # under a loaded machine; it says so on the error stream in words that no
  # program here writes. Such a run is made again, at most twice; a program
  # that fails in its own right fails the same way every time.
  for attempt in 1 2 3; do
    status=0
    env "${env_args[@]}" timeout 600 "${runner[@]}" "${dir_of[$arch]}/${command[0]}${suffix_of[$arch]}" \
      "${command[@]:1}" <"$input" >"$out.raw" 2>"$out.err" || status=$?
    case "${runner[*]}" in *wine*) ;; *) break ;; esac
    grep -qE '^wine: |Application could not be started' "$out.err" || break
    echo "$arch $name: wine failed to run it (attempt $attempt)" >&2
  done
  echo "$status" >"$out.status"
  mask_report "$out.raw" >"$out.out"
}

# Step 4: every run on each machine, as many at a time as --jobs allows.
# The slowest runs (the long generated scripts under an emulator) start first.
ordered_runs=()
for name in "${run_names[@]}"; do
  case "$name" in gen_*) ordered_runs+=("$name") ;; esac
done
for name in "${run_names[@]}"; do
  case "$name" in gen_*) ;; *) ordered_runs+=("$name") ;; esac
done
for name in "${ordered_runs[@]}"; do
  for arch in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
      wait -n || true
    done
    run "$arch" "$name" &
  done
done
wait

# The expected bytes anew: each part of a group's first run, and of each
# other run the parts that differ from the first run's.
if [ "$regenerate" = 1 ]; then
  rm -rf "$expected"
  mkdir -p "$expected"
  written=0
  for name in "${run_names[@]}"; do
    reference=${reference_of[$name]}
    for part in out err status; do
      if [ "$reference" = "$name" ] ||
        ! cmp -s "$work/x86-64/$reference.$part" "$work/x86-64/$name.$part"; then
        cp "$work/x86-64/$name.$part" "$expected/$name.$part"
        written=$((written + 1))
      fi
    done
  done
  echo "x86-64   wrote the expected bytes of ${#run_names[@]} runs ($written files)"
  targets=()
fi

# expected_of NAME PART: the file of the expected bytes of this part of the
# run: its own, or if it has none, its group's first run's.
expected_of() {
  if [ -e "$expected/$1.$2" ]; then
    echo "$expected/$1.$2"
  else
    echo "$expected/${reference_of[$1]}.$2"
  fi
}

# compare ARCH NAME: empty when ARCH wrote the committed x86-64 bytes,
# otherwise what differs.
compare() {
  local arch=$1 name=$2 what="" part
  for part in out err status; do
    if ! cmp -s "$(expected_of "$name" "$part")" "$work/$arch/$name.$part"; then
      what="$what $part"
    fi
  done
  echo "$what"
}

# The first line that differs, from each machine, its bytes made visible
# (^M is the carriage return, $ the line's end, M- a byte from 0x80).
show_difference() {
  local arch=$1 name=$2 part at line
  for part in out err status; do
    local a b="$work/$arch/$name.$part"
    a="$(expected_of "$name" "$part")"
    if [ ! -e "$a" ]; then
      echo "      $part, no expected bytes (tests/cross/expected/$name.$part)"
    elif ! cmp -s "$a" "$b"; then
      at="$(cmp "$a" "$b" 2>&1 | head -1 || true)"
      line="$(echo "$at" | sed -n 's/.*line \([0-9]*\).*/\1/p')"
      echo "      $part, ${at#*differ: }"
      for file in "x86-64:|$a" "$arch:|$b"; do
        printf '      %-8s %s\n' "${file%%|*}" \
          "$(sed -n "${line:-1}p" "${file#*|}" | cat -A | head -c 160)"
      done
    fi
  done
}

# The driver refuses a malformed script with status 2, and a long script
# that stops early leaves statements untested: defects of the script, not
# results, found in the expected bytes. An expected file of no run is stale,
# and one of a variant that holds its reference's bytes is a copy to remove.
script_defects=0
declare -A is_run
for label in "${group_labels[@]}"; do
  for name in ${group_members[$label]}; do
    is_run[$name]=1
    if [ ! -e "$(expected_of "$name" status)" ]; then
      continue
    elif [ "$(cat "$(expected_of "$name" status)")" = 2 ]; then
      script_defects=$((script_defects + 1))
      echo "DEFECT   $name: refused by the driver: $(head -1 "$(expected_of "$name" err)")"
    elif [ "${group_must_finish[$label]}" = 1 ] &&
      [ "$(tail -c $((${#last_message} + 2)) "$(expected_of "$name" out)")" != "$last_message"$'\r' ]; then
      script_defects=$((script_defects + 1))
      echo "DEFECT   $name: ended before its last statement"
    fi
  done
done
for file in "$expected"/*; do
  [ -e "$file" ] || continue
  name="$(basename "$file")"
  name="${name%.*}"
  if [ -z "${is_run[$name]+set}" ]; then
    script_defects=$((script_defects + 1))
    echo "DEFECT   tests/cross/expected/$(basename "$file"): the expected bytes of no run"
  elif [ "${reference_of[$name]}" != "$name" ] &&
    cmp -s "$file" "$expected/${reference_of[$name]}.${file##*.}"; then
    script_defects=$((script_defects + 1))
    echo "DEFECT   tests/cross/expected/$(basename "$file"): the same bytes as" \
      "${reference_of[$name]}.${file##*.}, which it needs not repeat"
  fi
done

# One line per script (or deliverable) that differs, with what differs,
# then one line per machine.
differing_targets=0
for arch in "${targets[@]}"; do
  scripts_same=0
  runs_same=0
  runs_total=0
  for label in "${group_labels[@]}"; do
    differing=()
    for name in ${group_members[$label]}; do
      runs_total=$((runs_total + 1))
      what="$(compare "$arch" "$name")"
      if [ -z "$what" ]; then
        runs_same=$((runs_same + 1))
      else
        differing+=("$name:$what")
      fi
    done
    if [ ${#differing[@]} = 0 ]; then
      scripts_same=$((scripts_same + 1))
    else
      echo "DIFFERS  $arch: $label"
      for d in "${differing[@]}"; do
        echo "    ${d}"
        show_difference "$arch" "${d%%:*}"
      done
    fi
  done
  [ "$scripts_same" = ${#group_labels[@]} ] || differing_targets=$((differing_targets + 1))
  printf '%-8s %d of %d scripts and deliverables the same as on x86-64 (%d of %d runs)\n' \
    "$arch" "$scripts_same" ${#group_labels[@]} "$runs_same" "$runs_total"
done

ok=0
[ "$differing_targets" = 0 ] && [ "$script_defects" = 0 ] || ok=1
if [ -z "$keep" ]; then
  if [ "$ok" = 0 ]; then
    rm -rf "$work"
  else
    echo "outputs kept in $work"
  fi
fi
exit "$ok"

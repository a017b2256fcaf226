#!/usr/bin/env bash
# Writes the generated driver scripts of the cross-architecture check into
# DIR: long scripts of statements drawn from a fixed seed, so that every
# run of the generator writes the same bytes. compare_arch.sh writes them
# anew for each check; their expected bytes out are committed like those of
# the hand-written scripts.
#
#   tests/cross/generate_scripts.sh DIR
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tests/cross/cases.sh
source "$here/cases.sh"

out_dir=$1
mkdir -p "$out_dir"

# xorshift32, kept in 32 bits of the shell's 64-bit arithmetic.
rng=2463534242
next() {
  rng=$(((rng ^ (rng << 13)) & 0xFFFFFFFF))
  rng=$((rng ^ (rng >> 17)))
  rng=$(((rng ^ (rng << 5)) & 0xFFFFFFFF))
}

# A finite Real of a class drawn at random: zeros, subnormals, the edges of
# the ranges, and normals whose exponent field lies in [lo, hi]. The
# significand keeps only its leading bits half of the time, so that products
# and sums land on halfway cases of the rounding to Real.
drawn=0
draw_finite() {
  local lo=$1 hi=$2 sign exponent significand
  next
  sign=$(((rng & 1) << 31))
  case $(((rng >> 1) % 16)) in
    0) drawn=$sign; return ;;
    1 | 2)
      next
      significand=$((rng & 0x7FFFFF))
      [ "$significand" != 0 ] || significand=1
      drawn=$((sign | significand))
      return
      ;;
    3)
      next
      local edges=(0x00000001 0x007FFFFF 0x00800000 0x00800001 0x3F7FFFFF 0x3F800000 0x3F800001
        0x4B7FFFFF 0x7F000000 0x7F7FFFFF)
      drawn=$((sign | edges[rng % ${#edges[@]}]))
      return
      ;;
  esac
  next
  exponent=$((lo + rng % (hi - lo + 1)))
  next
  significand=$((rng & 0x7FFFFF))
  if [ $((rng >> 31)) = 1 ]; then
    significand=$((significand & ~((1 << (rng >> 24 & 0x1F) % 23) - 1) & 0x7FFFFF))
  fi
  drawn=$((sign | exponent << 23 | significand))
}
# The exponent field of a finite Real, a subnormal's counted as 1.
exponent_field() {
  local e=$((($1 >> 23) & 0xFF))
  field=$((e == 0 ? 1 : e))
}

# Every exponent field, both signs, five significands each: every magnitude,
# subnormals, infinities and NaNs of both kinds.
{
  echo "# Every exponent field with five significands, both signs."
  for ((e = 0; e < 256; e++)); do
    for sign in 0 1; do
      next
      base=$((sign << 31 | e << 23))
      printf 'list real4 0x%08X real4 0x%08X real4 0x%08X real4 0x%08X real4 0x%08X\n' \
        $base $((base | 1)) $((base | 0x400000)) $((base | 0x7FFFFF)) $((base | (rng & 0x7FFFFF)))
    done
  done
  echo "$last_statement"
} >"$out_dir/gen_list_exponents.script"

# Decimal literals near every power of ten, many of them next to a boundary
# of the rounding to 7 digits or of the choice of form.
{
  echo "# Decimal literals near every power of ten."
  for ((k = -46; k <= 39; k++)); do
    printf 'list'
    for m in 1 9.9999995 9.999999 9.9999996 9.99999949 5 1.0000005 1.00000049 1.2345675 \
      -7.654321 4.5 9.5 -3.3333333; do
      # A literal beyond the largest single (3.4028235e38) is refused: the
      # infinity it would round to is given by its pattern. (Every
      # significand here has one digit before its point.)
      if ((k == 39)) || { ((k == 38)) && [[ ${m#-} > 3.4028235 ]]; }; then
        if [[ $m == -* ]]; then
          printf ' real4 0xFF800000'
        else
          printf ' real4 0x7F800000'
        fi
      else
        printf ' real4 %se%d' "$m" "$k"
      fi
    done
    printf '\n'
  done
  echo "$last_statement"
} >"$out_dir/gen_list_decimal.script"

# Random patterns, every class as it comes.
{
  echo "# Random patterns."
  for ((n = 0; n < 500; n++)); do
    printf 'list'
    for ((j = 0; j < 4; j++)); do
      next
      printf ' real4 0x%08X' $rng
    done
    printf '\n'
  done
  echo "$last_statement"
} >"$out_dir/gen_list_random.script"

# Formatted output of random values under several edit lists, including
# fields too narrow for their value and fields with long fractions.
{
  echo "# Random values under several edit lists."
  for edit in "(1x,f8.3)" "(1x,f12.6)" "(1x,f20.10)" "(1x,f6.0)" "(1x,f50.45)" \
    "(2(1x,f15.7))" "(1x,f40.2)" "(3x,2f9.1,1x)" "(1x,f4.1)"; do
    for ((n = 0; n < 40; n++)); do
      printf 'format 32767 "%s"' "$edit"
      for ((j = 0; j < 4; j++)); do
        draw_finite 97 157
        printf ' real4 0x%08X' $drawn
      done
      printf '\n'
    done
  done
  echo "$last_statement"
} >"$out_dir/gen_format_random.script"

# Products, quotients, sums and orders of random finite operands chosen so
# that no unmasked condition (overflow, zero divide, invalid) ends the run.
{
  echo "# Random arithmetic whose conditions are all masked."
  for ((n = 0; n < 1500; n++)); do
    draw_finite 1 254
    a=$drawn
    exponent_field $a
    ea=$field
    while :; do
      draw_finite 1 254
      exponent_field $drawn
      [ $((ea + field)) -gt 380 ] || break
    done
    printf 'multiply 0x%08X 0x%08X\n' $a $drawn

    # The second addend's exponent lies near the first's, where the
    # alignment and the rounding to Real have work to do. Below the largest
    # binade on both sides no sum can overflow; an edge value drawn there is
    # drawn again.
    while :; do
      draw_finite 1 253
      exponent_field $drawn
      [ $field -gt 253 ] || break
    done
    a=$drawn
    ea=$field
    lo=$((ea > 31 ? ea - 30 : 1))
    hi=$((ea < 223 ? ea + 30 : 253))
    while :; do
      draw_finite $lo $hi
      exponent_field $drawn
      [ $field -gt 253 ] || break
    done
    printf 'add 0x%08X 0x%08X\n' $a $drawn

    draw_finite 1 254
    next
    case $((rng % 4)) in
      0) divisor=$((rng % 21 - 10)) ;;
      1) divisor=$((1 << (rng >> 8) % 31)) ;;
      2) divisor=$((rng - (rng >> 31 << 32))) ;;
      *) divisor=$((rng % 2 ? 2147483647 : -2147483648)) ;;
    esac
    [ "$divisor" != 0 ] || divisor=3
    printf 'divide 0x%08X %d\n' $drawn $divisor

    draw_finite 1 254
    a=$drawn
    next
    case $((rng % 4)) in
      0) b=$a ;;
      1) b=$((a ^ 1)) ;;
      2) b=$((a ^ 0x80000000)) ;;
      *) draw_finite 1 254; b=$drawn ;;
    esac
    printf 'compare 0x%08X 0x%08X\n' $a $b
  done
  echo "$last_statement"
} >"$out_dir/gen_arith_random.script"

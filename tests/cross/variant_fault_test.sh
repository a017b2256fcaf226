#!/usr/bin/env bash
# The cross check on a build that writes one wrong byte in two runs whose
# expected bytes are not committed of their own (they are those of their
# group's first run): arith_edges.script under the driver's arithtest2 build,
# and arithtest2 with NO87 set. The check must name exactly these two runs,
# count every other run the same, and end with status 1.
#
#   tests/cross/variant_fault_test.sh BUILD_DIR
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
faulty="$(mktemp -d)"
trap 'rm -rf "$faulty"' EXIT

for name in arithtest2.no87-shown arith_edges.arithtest2; do
  if [ -e "$here/expected/$name.out" ]; then
    echo "variant_fault_test: $name has expected bytes of its own" >&2
    exit 2
  fi
done

ln -s "$build/arithtest" "$faulty/arithtest"
# Each wrapper runs the real program and then writes one byte more.
cat >"$faulty/arithtest2" <<EOF
#!/usr/bin/env bash
status=0
"$build/arithtest2" "\$@" || status=\$?
[ -z "\${NO87+set}" ] || printf x
exit "\$status"
EOF
cat >"$faulty/arithscript" <<EOF
#!/usr/bin/env bash
status=0
"$build/arithscript" "\$@" || status=\$?
[ "\$1 \$2 \${3##*/}" != "--build arithtest2 arith_edges.script" ] || printf x
exit "\$status"
EOF
chmod +x "$faulty/arithtest2" "$faulty/arithscript"

status=0
log="$(bash "$here/compare_arch.sh" --host "$faulty" --keep "$faulty/runs" 2>&1)" || status=$?
fail() {
  echo "variant_fault_test: $1"
  echo "$log"
  exit 1
}
[ "$status" = 1 ] || fail "the check ended with status $status, not 1"
[ "$(grep -c '^DIFFERS' <<<"$log")" = 2 ] || fail "not exactly two scripts differ"
grep -qx 'DIFFERS  host: arith_edges' <<<"$log" || fail "arith_edges not found"
grep -qx '    arith_edges.arithtest2: out' <<<"$log" || fail "arith_edges.arithtest2 not named"
grep -qx 'DIFFERS  host: arithtest2' <<<"$log" || fail "arithtest2 not found"
grep -qx '    arithtest2.no87-shown: out' <<<"$log" || fail "arithtest2.no87-shown not named"
summary="$(grep '^host ' <<<"$log")"
read -r _ same _ scripts _ <<<"$summary"
runs="$(sed -n 's/.*(\([0-9]*\) of \([0-9]*\) runs)$/\1 \2/p' <<<"$summary")"
if [ "$same" != $((scripts - 2)) ] || [ "${runs% *}" != $((${runs#* } - 2)) ]; then
  fail "the summary counts other than two runs differing"
fi
echo "variant_fault_test: both faulty variants found"

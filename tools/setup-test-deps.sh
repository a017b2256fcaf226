#!/bin/sh
# Installs the Debian packages that the tests need and this machine lacks,
# named on the command line. It runs apt-get as root, or through sudo when
# that asks for no password; otherwise it names the one command to run and
# fails, so that the configure step stops at once.
#
# A package that dpkg holds as installed but whose files are gone (removed
# by hand, say) is reinstalled: installing it again would change nothing.
# Another package manager holding the lock is waited for, at most
# ARITH_APT_LOCK_WAIT seconds (default 300).
set -u
[ "$#" -gt 0 ] || exit 0
wait_seconds=${ARITH_APT_LOCK_WAIT:-300}

if ! command -v apt-get >/dev/null 2>&1; then
  echo "setup-test-deps: no apt-get here; install these by hand: $*" >&2
  exit 1
fi

# Which of the packages dpkg holds as installed with files missing, and
# which files those are.
reinstall=""
for package in "$@"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null) || status=""
  [ "$status" = "install ok installed" ] || continue
  missing=$(dpkg --verify "$package" 2>/dev/null | sed -n 's/^missing  *\(c \)\{0,1\} *//p' |
    head -n 3 | tr '\n' ' ')
  if [ -n "$missing" ]; then
    echo "setup-test-deps: $package is installed, but its files are missing: ${missing% }" >&2
    reinstall=" --reinstall"
  fi
done
line="apt-get install -y --no-install-recommends$reinstall $*"

if [ "$(id -u)" = 0 ]; then
  as_root=""
  shown=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root="sudo -n"
  shown="sudo "
else
  echo "setup-test-deps: the tests need $*; to set them up, run: sudo $line" >&2
  exit 1
fi

log=$(mktemp) || exit 1
trap 'rm -f "$log" "$log.status"' EXIT
# Runs apt-get with the lock waited for, its output shown as it comes and
# kept for explain.
apt() {
  {
    # shellcheck disable=SC2086
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=$wait_seconds" \
      "$@" 2>&1
    echo $? >"$log.status"
  } | tee "$log"
  return "$(cat "$log.status")"
}
# Whether apt-get failed for a lock that another program held all along.
lock_held() {
  grep -q 'Could not get lock\|Unable to acquire the dpkg frontend lock\|Unable to lock' "$log"
}
# Says why apt-get failed, and stops.
explain() {
  if lock_held; then
    echo "setup-test-deps: stopped: another package manager held the lock for more than" \
      "$wait_seconds s (ARITH_APT_LOCK_WAIT sets the wait); when it is done, run: $shown$line" >&2
  else
    echo "setup-test-deps: apt-get failed; the command was: $shown$line" >&2
  fi
  exit 1
}

echo "setup-test-deps: installing $*"
# The package lists may be missing on a fresh machine; fetch them only then.
# shellcheck disable=SC2086
if ! apt ${line#apt-get }; then
  lock_held && explain
  apt update || explain
  # shellcheck disable=SC2086
  apt ${line#apt-get } || explain
fi

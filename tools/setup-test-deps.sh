#!/bin/sh
# Installs the Debian packages that the tests need and this machine lacks,
# named on the command line. It runs apt-get as root, or through sudo when
# that asks for no password; otherwise it names the one command to run and
# fails, so that the configure step stops at once.
set -u
[ "$#" -gt 0 ] || exit 0
line="apt-get install -y --no-install-recommends $*"
if ! command -v apt-get >/dev/null 2>&1; then
  echo "setup-test-deps: no apt-get here; install these by hand: $*" >&2
  exit 1
fi
if [ "$(id -u)" = 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root="sudo -n"
else
  echo "setup-test-deps: the tests need: sudo $line" >&2
  exit 1
fi
echo "setup-test-deps: installing $*"
# The package lists may be missing on a fresh machine; fetch them only then.
# shellcheck disable=SC2086
if ! $as_root env DEBIAN_FRONTEND=noninteractive $line; then
  if ! { $as_root apt-get update && $as_root env DEBIAN_FRONTEND=noninteractive $line; }; then
    echo "setup-test-deps: failed: sudo $line" >&2
    exit 1
  fi
fi

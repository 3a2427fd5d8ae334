#!/bin/bash
# Runs a test program as a normal user when the tests run as root: the sound
# stack, the runtime folder and the profile take other paths for a user than
# for root, and most contributors are not root. The user is the Wayland
# tests' one (E2E_TEST_USER, dremo-test when not set), made when missing.
# Status 77 (skipped) when the tests already run as a normal user, whose
# plain run is this one, or when no user can be had.
# Usage: as_user.sh PROGRAM [ARGS...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: the tests run as $(id -un), a normal user, already"
  exit 77
fi
# shellcheck source=../e2e/test_user.sh
. "$here/../e2e/test_user.sh"
if ! why=$(ensure_test_user); then
  echo "SKIP: no normal user to run as: $why"
  exit 77
fi
if ! runuser -u "$E2E_USER" -- test -x "$1"; then
  echo "SKIP: $E2E_USER cannot run $1 (a folder on its path is closed to other users)"
  exit 77
fi
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chown "$E2E_USER" "$runtime"
chmod 700 "$runtime"
cd "$runtime" || exit 1
# The test environment as ctest gave it, with the user's own runtime folder
# and home.
runuser -u "$E2E_USER" -- env XDG_RUNTIME_DIR="$runtime" HOME="$runtime" USER="$E2E_USER" "$@"

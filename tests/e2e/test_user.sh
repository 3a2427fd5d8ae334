#!/bin/bash
# The user the Wayland tests run sway, wayvnc and the program as when they
# run as root, which sway refuses: E2E_TEST_USER, dremo-test when not set, a
# system user with no home and no login. Sourced by display_wayland.sh. Run
# on its own, as ctest's fixture e2e_wayland_user does before the first
# Wayland test starts, it makes the user when there is none.
# Usage: test_user.sh
E2E_USER=${E2E_TEST_USER:-dremo-test}
# Root's own folder: only root makes users, and no other user can take the
# lock's name.
E2E_USER_LOCK=/run/dremo-e2e-user.lock

# Makes the test user when there is none (as root; as another user the tests
# run as that user and need none); on failure prints why and returns 1. One
# at a time: useradd looks for the name before it locks the user database,
# so two that start together both add the user, the second anew with new
# ids, and what a script handed to the first ids is closed to the user that
# stays.
ensure_test_user() {
  [ "$(id -u)" -eq 0 ] || return 0
  (
    flock -w 60 9 || { echo "waited 60 s in vain for the lock $E2E_USER_LOCK"; exit 1; }
    id -u "$E2E_USER" >/dev/null 2>&1 && exit 0
    useradd --system --user-group --no-create-home --home-dir /nonexistent \
      --shell /usr/sbin/nologin "$E2E_USER" 2>&1 ||
      { echo "cannot make the test user $E2E_USER"; exit 1; }
  ) 9>"$E2E_USER_LOCK"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  if ! command -v sway >/dev/null; then
    echo "sway is not installed: the Wayland tests skip, no user needed"
    exit 0
  fi
  why=$(ensure_test_user) || { echo "FAIL: $why" >&2; exit 1; }
  if [ "$(id -u)" -eq 0 ]; then
    echo "the Wayland tests run as $E2E_USER ($(id "$E2E_USER"))"
  else
    echo "the Wayland tests run as $(id -un)"
  fi
fi

#!/usr/bin/env bash
# Installs dremo's Debian package on this machine, runs the installed program
# and removes the package again. It changes the system, so ctest does not run
# it; run it by hand, as root, on a machine where dremo is not installed:
#
#   bash tests/install/deb_roundtrip.sh BUILD --yes
#
# BUILD is a configured and built tree (make build gives build/).
set -euo pipefail

build=${1:-}
if [ -z "$build" ] || [ "${2:-}" != "--yes" ]; then
  echo "usage: $0 BUILD --yes   (installs and removes the dremo package on this machine)" >&2
  exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "$0: must run as root (dpkg -i, dpkg -r)" >&2
  exit 2
fi
if dpkg-query -W -f='${Status}' dremo 2>/dev/null | grep -q ' installed$'; then
  echo "$0: the dremo package is already installed here; not touching it" >&2
  exit 2
fi

work=$(mktemp -d)
installed=0
cleanup() {
  if [ "$installed" -eq 1 ]; then
    dpkg -r dremo >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log"
deb=$(ls "$work"/*.deb)
echo "== package: $deb"
dpkg-deb -f "$deb" Package Version Depends Recommends

echo "== dpkg -i"
dpkg -i "$deb"
installed=1
dpkg-query -W -f='${Package} ${Version} ${Status}\n' dremo

echo "== files"
files=$(dpkg -L dremo | while read -r f; do [ -d "$f" ] || echo "$f"; done)
echo "$files"
for f in $files; do
  [ -e "$f" ] || { echo "FAIL: $f is listed but missing" >&2; exit 1; }
done

echo "== /usr/bin/dremo --version"
profile=$work/profile
mkdir -p "$profile"
out=$(cd "$profile" && HOME=$profile XDG_CONFIG_HOME=$profile QT_QPA_PLATFORM=offscreen \
      timeout 20 dremo --version)
echo "$out"
version=$(dpkg-deb -f "$deb" Version)
[[ "$out" == *"$version"* ]] || { echo "FAIL: --version does not show $version" >&2; exit 1; }
man -w dremo >/dev/null || { echo "FAIL: man does not find dremo" >&2; exit 1; }

echo "== dpkg -r"
dpkg -r dremo
installed=0
if dpkg-query -W -f='${Status}' dremo 2>/dev/null | grep -q ' installed$'; then
  echo "FAIL: dremo is still installed" >&2
  exit 1
fi
for f in $files; do
  [ ! -e "$f" ] || { echo "FAIL: $f is left after dpkg -r" >&2; exit 1; }
done
echo "deb_roundtrip: installed, ran and removed cleanly"

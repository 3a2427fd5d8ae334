#!/usr/bin/env bash
# Installs the Debian packages that dremo needs:
#   deps.sh run    what building and running the program need
#   deps.sh test   that, and what the tests and the benchmarks need (the default)
# Does nothing when they are all present; otherwise one apt-get update and one
# apt-get install, through sudo when not run as root.
set -euo pipefail

run_packages=(
  build-essential cmake pkg-config python3
  qt6-base-dev qt6-base-private-dev libx11-dev libwayland-dev libwayland-bin wayland-protocols
  libxkbcommon-dev libxcb-xkb-dev libfontconfig-dev
  libcanberra-dev sound-theme-freedesktop
  fonts-dejavu-core
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libxdamage-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool faketime openbox x11-utils imagemagick procps
  sway grim wayvnc qt6-wayland
  gnome-shell xwayland python3-gi kwin-wayland kwin-style-breeze plasma-wayland-protocols
  fonts-wqy-microhei
  at-spi2-core python3-pyatspi dbus-daemon dbus-bin
  desktop-file-utils appstream file dpkg-dev man-db lintian
)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: bash scripts/deps.sh [run|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, or the packages
# named as arguments, when some are missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format clang-tidy-14
  libsdl2-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool imagemagick x11-utils x11-xkb-utils xkb-data hyperfine valgrind python3 time
  libx11-dev dpkg-dev file lintian appstream desktop-file-utils librsvg2-bin man-db
  libwayland-dev weston libdecor-0-plugin-1-cairo
  debhelper devscripts rpm rpm2cpio cpio rpmlint shellcheck zip xz-utils
)
[ $# -gt 0 ] && packages=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
else
  echo "missing packages; as root run: apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi

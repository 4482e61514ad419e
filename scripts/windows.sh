#!/usr/bin/env bash
# Glimmerthief for 64-bit Windows, cross-built here with Debian's mingw-w64
# and tested under Wine.
#
#   scripts/windows.sh           build, then run its tests under Wine
#                                (ctest --test-dir build-windows -L windows)
#   scripts/windows.sh --build   build only
#
# The libraries it links (SDL2, libpng, zlib, and GoogleTest for the tests)
# are built once from Debian's source packages (scripts/windows_deps.sh) into
# build-windows/cache, or into the folder GLT_WINDOWS_CACHE names, which a
# clean clone (CI) can keep between runs; build-windows/deps points at them.
# The game is the windows preset (CMakePresets.json) in build-windows/, and
# Wine's prefix is made there once (build-windows/wine).
set -euo pipefail
# A relative GLT_WINDOWS_CACHE is the caller's.
cache=$(realpath -m "${GLT_WINDOWS_CACHE:-$(dirname "$0")/../build-windows/cache}")
cd "$(dirname "$0")/.."
mode=${1:---test}
case "$mode" in
  --test|--build) ;;
  *) echo "usage: scripts/windows.sh [--build]" >&2; exit 2 ;;
esac
scripts/packages.sh cmake ninja-build dpkg-dev mingw-w64 g++-mingw-w64-x86-64-posix wine wine64 nsis

mkdir -p build-windows
deps=$(scripts/windows_deps.sh "$cache")
ln -sfn "$deps" build-windows/deps
# The test run makes warnings errors, as scripts/test.sh does for the native build.
werror=()
[ "$mode" = --test ] && werror=(-DGLT_WERROR=ON)
cmake --preset windows "${werror[@]}" >/dev/null
cmake --build --preset windows
[ "$mode" = --build ] && exit 0

# The prefix the build's tests run in (CMAKE_CROSSCOMPILING_EMULATOR), made
# or brought up to this Wine's version before the tests start in parallel.
# Nothing here needs Wine's Mono or Gecko, whose installers would ask.
export WINEPREFIX=$PWD/build-windows/wine WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init
wineserver --wait
ctest --test-dir build-windows -L windows -j "$(nproc)" --output-on-failure

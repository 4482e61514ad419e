#!/usr/bin/env bash
# Glimmerthief for 64-bit Windows, cross-built here with Debian's mingw-w64
# and tested under Wine.
#
#   scripts/windows.sh           build, then run its tests under Wine
#                                (ctest --test-dir build-windows -L windows;
#                                some compare with the native build in
#                                build/, which this builds when
#                                scripts/test.sh has not)
#   scripts/windows.sh --build   build only
#
# Either way it leaves what a player downloads in build-windows/dist/:
# Glimmerthief-VERSION-win64.zip (the .exe, the licence, a short text) and
# Glimmerthief-VERSION-setup.exe (the installer, NSIS). Both are the same
# bytes from the same commit: their files carry the commit's time
# (SOURCE_DATE_EPOCH when it is set), the zip in a fixed order without the
# files' owners and extra times, and neither the .exe nor the installer
# holds the time it was made.
#
# The libraries it links (SDL2, libpng, zlib, and GoogleTest for the tests)
# are built once from Debian's source packages (scripts/windows_deps.sh) into
# build-windows/cache, or into the folder GLT_WINDOWS_CACHE names, which a
# clean clone (CI) can keep between runs; build-windows/deps points at them.
# The game is the windows preset (CMakePresets.json) in build-windows/, and
# Wine's prefix is made there once (build-windows/wine), before the build:
# the build draws the .exe's icon with a program of its own, under Wine.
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

# The prefix the build's own programs and its tests run in
# (CMAKE_CROSSCOMPILING_EMULATOR), made or brought up to this Wine's version
# before anything runs in it. Nothing here needs Wine's Mono or Gecko, whose
# installers would ask.
export WINEPREFIX=$PWD/build-windows/wine WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init
wineserver --wait

# The test run makes warnings errors, as scripts/test.sh does for the native build.
werror=()
[ "$mode" = --test ] && werror=(-DGLT_WERROR=ON)
cmake --preset windows "${werror[@]}" >/dev/null
cmake --build --preset windows

# What a player downloads, made from the build's glimmerthief.exe.
version=$(cat build-windows/version.txt)
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || stat -c %Y CMakeLists.txt)}
copyright=$(grep -m1 '^Copyright ' LICENSE)
dist=build-windows/dist
stage=$dist/stage
rm -rf "$dist"
mkdir -p "$stage"
# strip stamps the .exe with SOURCE_DATE_EPOCH when set, else with the time now.
SOURCE_DATE_EPOCH=$epoch x86_64-w64-mingw32-strip -o "$stage/glimmerthief.exe" build-windows/bin/glimmerthief.exe
# Text files with Windows' line ends, for any editor there.
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
sed "s/@VERSION@/$version/; s/\$/\r/" dist/windows/README.txt >"$stage/README.txt"
chmod 644 "$stage"/*
touch -d "@$epoch" "$stage"/*
(cd "$stage" && TZ=UTC zip -q -X -D "../Glimmerthief-$version-win64.zip" glimmerthief.exe LICENSE.txt README.txt)
makensis -V2 -DVERSION="$version" -DCOPYRIGHT="$copyright" -DAUTHORS="${copyright#Copyright (c) * }" \
  -DSTAGE="$PWD/$stage" -DICON="$PWD/build-windows/window/glimmerthief.ico" \
  -DOUTFILE="$PWD/$dist/Glimmerthief-$version-setup.exe" dist/windows/installer.nsi
rm -rf "$stage"
[ "$mode" = --build ] && exit 0

# The tests hold the build up against the native one in build/ (its
# windows_tests), built here when scripts/test.sh has not built it.
[ -f build/build.ninja ] || cmake --preset default >/dev/null
cmake --build --preset default --target windows_tests
ctest --test-dir build-windows -L windows -j "$(nproc)" --output-on-failure

#!/usr/bin/env bash
# The packager's build, as a distribution makes it: Release, Unix Makefiles,
# no tests, warnings as errors so that it stays clean; with g++ (installed
# into a temporary prefix, checked, packaged with cpack -G DEB and checked by
# lintian) and once more with clang. Run by scripts/test.sh after the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
packager=(-G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DGLT_BUILD_TESTS=OFF -DGLT_BUILD_BENCH=OFF
          -DGLT_WERROR=ON -DCMAKE_INSTALL_PREFIX=/usr -DGLT_INSTALL_COMMAND_DIR=games)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

step() { printf '\n== %s\n' "$*"; }

step "Packager's build with g++: build-package"
CC=gcc CXX=g++ cmake -S . -B build-package "${packager[@]}" >/dev/null
cmake --build build-package -j "$jobs" >/dev/null

step "Install into a temporary prefix"
prefix=$work/prefix
cmake --install build-package --prefix "$prefix" >/dev/null
for file in games/glimmerthief libexec/glimmerthief/{GLT1,GLT2,GLT3,GLT4,Intro,COMMAND.COM,glt-window} \
            share/applications/glimmerthief.desktop share/metainfo/org.glimmerthief.Glimmerthief.metainfo.xml \
            share/man/man6/glimmerthief.6.gz share/doc/glimmerthief/copyright share/doc/glimmerthief/changelog.gz \
            share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/glimmerthief.png \
            share/icons/hicolor/scalable/apps/glimmerthief.svg; do
  [ -e "$prefix/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
version=$(sed -n 's/^project(Glimmerthief VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$("$prefix/games/glimmerthief" --version)" = "glimmerthief $version" ] ||
  { echo "the installed command does not say version $version" >&2; exit 1; }
# Without a display the command still finds its window, which says so.
said=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/games/glimmerthief" 2>&1 || true)
[[ $said == "glt-window: no display"* ]] || { echo "the installed command does not find its window: $said" >&2; exit 1; }
desktop-file-validate "$prefix/share/applications/glimmerthief.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.glimmerthief.Glimmerthief.metainfo.xml"
rsvg-convert -w 64 "$prefix/share/icons/hicolor/scalable/apps/glimmerthief.svg" -o "$work/icon.png"
man --warnings -l "$prefix/share/man/man6/glimmerthief.6.gz" 2>&1 >/dev/null | { ! grep . ; }
echo "installed and checked: $prefix"

step "Debian package: cpack -G DEB, lintian"
(cd build-package && cpack -G DEB) >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; exit 1; }
package=build-package/glimmerthief_${version}_$(dpkg --print-architecture).deb
dpkg-deb --info "$package" | grep -E '^ (Package|Version|Section|Depends):'
# Errors fail; warnings and notes are shown. As root lintian only warns that it runs as root.
status=0
lintian --fail-on error --suppress-tags binary-has-unneeded-section "$package" >"$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges is not recommended!$' "$work/lintian.log" || true
[ "$status" -eq 0 ] || { echo "lintian found errors in $package" >&2; exit 1; }
echo "lintian: no errors in $package"

step "Packager's build with clang: build-package-clang"
CC=clang CXX=clang++ cmake -S . -B build-package-clang "${packager[@]}" >/dev/null
cmake --build build-package-clang -j "$jobs" >/dev/null
echo "built clean with clang"

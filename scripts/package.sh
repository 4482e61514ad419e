#!/usr/bin/env bash
# The packages as distributions build and check them. Run by scripts/test.sh
# after the tests.
#
#   1. The packager's build with g++ (Release, Unix Makefiles, no tests,
#      warnings as errors so that it stays clean), installed into a temporary
#      prefix and checked: the layout, the command, the menu entry, the
#      metadata, the icon and the manual page.
#   2. Its Debian package (cpack -G DEB): hardening-check on every program,
#      lintian without errors or warnings, no overrides, and libdecor's
#      plugin recommended.
#   3. Reproducible: the same source built in a second folder gives the same
#      .deb, byte for byte.
#   4. A Debian build as distributions make it: a throwaway debian/ in a copy
#      of the source named glimmerthief-VERSION, dpkg-buildpackage -b with the
#      tests, as an unprivileged user (nobody, when this script runs as root);
#      lintian and hardening-check on its package.
#   5. The RPM (cpack -G RPM) from the same build: the same files, the
#      requirements rpm found for the programs' libraries, libdecor's plugin
#      recommended, rpmlint.
#   6. The packager's build once more with clang and the flags of
#      dpkg-buildflags in the environment: it takes CPPFLAGS and builds clean.
#
# SOURCE_DATE_EPOCH, when not set, is the time of the last commit (else the
# date of dist/changelog.in), so that every time in the packages is that one.
# GLT_PACKAGE_MAINTAINER sets the packages' maintainer.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
version=$(sed -n 's/^project(Glimmerthief VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
# The package presets (CMakePresets.json: Release for /usr, the command in
# games, no tests), with warnings as errors here, so that they stay clean.
packager=(-DGLT_WERROR=ON)
[ -n "${GLT_PACKAGE_MAINTAINER:-}" ] && packager+=("-DGLT_PACKAGE_MAINTAINER=$GLT_PACKAGE_MAINTAINER")
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
    SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p' dist/changelog.in)" +%s)
fi
export SOURCE_DATE_EPOCH
work=$(mktemp -d)
builds=
cleanup() {
  rm -rf "$work"
  [ -z "$builds" ] || rm -rf "$builds"
}
trap cleanup EXIT

step() { printf '\n== %s\n' "$*"; }
fail() { echo "$*" >&2; exit 1; }

# copy_source DEST: the source as it is in this folder (the files git knows
# and the new ones it does not ignore; everything but the build folders when
# this is no git checkout).
copy_source() {
  mkdir -p "$1"
  if git rev-parse --show-toplevel >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
      tar --null -T - -cf - | tar -xf - -C "$1"
  else
    tar --exclude='./build*' -cf - . | tar -xf - -C "$1"
  fi
}

# check_programs PACKAGE: hardening-check on every program in a .deb. Debian
# 12's C library start files carry no control-flow marks, so no program built
# on it has them, and dpkg-buildflags does not ask for them: that check is
# left out. COMMAND.COM makes no call whose buffer size the compiler knows
# (readlink into a string, copies of strings), so fortify has nothing to
# protect in it and hardening-check says "only unprotected functions found";
# the same flags protect calls in every other program.
check_programs() {
  local files=$work/files-$RANDOM
  dpkg-deb -x "$1" "$files"
  local program count=0
  while IFS= read -r program; do
    local skip=(--nocfprotection)
    [ "$(basename "$program")" = COMMAND.COM ] && skip+=(--nofortify)
    hardening-check --quiet "${skip[@]}" "$program" || fail "not hardened: $program in $1"
    count=$((count + 1))
  done < <(find "$files" -type f -exec sh -c 'head -c 4 "$1" | grep -q ELF' sh {} \; -print)
  [ "$count" -ge 8 ] || fail "only $count programs in $1"
  rm -rf "$files"
  echo "hardened: all $count programs in $(basename "$1")"
}

# check_lintian PACKAGE: no errors or warnings; notes and information are shown.
check_lintian() {
  local status=0
  lintian --fail-on error,warning "$1" >"$work/lintian.log" 2>&1 || status=$?
  grep -v '^running with root privileges is not recommended!$' "$work/lintian.log" || true
  [ "$status" -eq 0 ] || fail "lintian found errors or warnings in $1"
  echo "lintian: no errors or warnings in $(basename "$1")"
}

# Files (not folders) of a package, one path a line, sorted.
deb_files() { dpkg-deb --fsys-tarfile "$1" | tar -t | grep -v '/$' | sed 's|^\./|/|' | sort; }
rpm_files() { rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$1" | grep -v '^d' | cut -d' ' -f2- | sort; }

step "Packager's build with g++: build-package"
cmake --preset package "${packager[@]}" >/dev/null
cmake --build --preset package -j "$jobs" >/dev/null

step "Install into a temporary prefix"
prefix=$work/prefix
cmake --install build-package --prefix "$prefix" >/dev/null
# The game's programs as the build names them, one a line.
mapfile -t programs <build-package/game-programs.txt
for file in games/glimmerthief "${programs[@]/#/libexec/glimmerthief/}" libexec/glimmerthief/glt-window \
            share/applications/glimmerthief.desktop share/metainfo/org.glimmerthief.Glimmerthief.metainfo.xml \
            share/man/man6/glimmerthief.6.gz share/doc/glimmerthief/copyright share/doc/glimmerthief/changelog.gz \
            share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/glimmerthief.png \
            share/icons/hicolor/scalable/apps/glimmerthief.svg; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done
[ "$("$prefix/games/glimmerthief" --version)" = "glimmerthief $version" ] ||
  fail "the installed command does not say version $version"
# Without a display the command still finds its window, which says so.
said=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/games/glimmerthief" 2>&1 || true)
[[ $said == "glt-window: no display"* ]] || fail "the installed command does not find its window: $said"
desktop-file-validate "$prefix/share/applications/glimmerthief.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.glimmerthief.Glimmerthief.metainfo.xml"
rsvg-convert -w 64 "$prefix/share/icons/hicolor/scalable/apps/glimmerthief.svg" -o "$work/icon.png"
man --warnings -l "$prefix/share/man/man6/glimmerthief.6.gz" 2>&1 >/dev/null | { ! grep . ; }
echo "installed and checked: $prefix"

step "Debian package: cpack -G DEB, hardening-check, lintian"
(cd build-package && cpack -G DEB) >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; exit 1; }
deb=build-package/glimmerthief_${version}_$arch.deb
dpkg-deb --info "$deb" | grep -E '^ (Package|Version|Section|Maintainer|Depends|Recommends):'
# libdecor's plugin draws the window's title bar on a Wayland desktop whose compositor does not.
recommends=libdecor-0-plugin-1-cairo
[ "$(dpkg-deb -f "$deb" Recommends)" = "$recommends" ] || fail "$deb does not recommend $recommends"
ar t "$deb" | grep -qx 'data.tar.xz' || fail "$deb is not compressed with xz"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -q 'lintian' && fail "$deb carries lintian overrides"
check_programs "$deb"
check_lintian "$deb"

step "Reproducible: the same source built in a second folder"
# Another source folder and a build folder outside it: no path of either
# may reach the package.
copy_source "$work/again/source"
(cd "$work/again/source" && cmake --preset package -B "$work/again/build" "${packager[@]}" >/dev/null)
cmake --build "$work/again/build" -j "$jobs" >/dev/null
(cd "$work/again/build" && cpack -G DEB) >"$work/cpack-again.log" 2>&1 ||
  { cat "$work/cpack-again.log" >&2; exit 1; }
if ! cmp "$deb" "$work/again/build/$(basename "$deb")"; then
  for d in first second; do mkdir "$work/$d"; done
  dpkg-deb -R "$deb" "$work/first"
  dpkg-deb -R "$work/again/build/$(basename "$deb")" "$work/second"
  diff -r "$work/first" "$work/second" >&2 || true
  fail "built in two folders, the packages differ (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
fi
echo "the same package, byte for byte, from $root and $work/again/source ($(sha256sum <"$deb" | cut -c1-16))"

step "Debian build: dpkg-buildpackage -b -us -uc with the tests, as an unprivileged user"
# The user: this one when it is not root; else nobody, in a folder it owns.
if [ "$(id -u)" -eq 0 ]; then
  user=nobody
  as_builder() { setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --clear-groups -- "$@"; }
else
  user=$(id -un)
  as_builder() { "$@"; }
fi
builds=$(mktemp -d -t glimmerthief-debian.XXXXXX)
source=$builds/glimmerthief-$version
copy_source "$source"
mkdir -p "$source/debian/source"
echo "3.0 (native)" >"$source/debian/source/format"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
sed -e "s/@PROJECT_VERSION@/$version/" -e "s|@GLT_PACKAGE_MAINTAINER@|$maintainer|" dist/changelog.in \
  >"$source/debian/changelog"
# The tools of the window's tests, which are skipped without them.
cat >"$source/debian/control" <<EOF
Source: glimmerthief
Section: games
Priority: optional
Maintainer: $maintainer
Build-Depends: debhelper-compat (= 13), cmake, pkg-config, libsdl2-dev, libpng-dev, libx11-dev,
 libwayland-dev, libgtest-dev <!nocheck>, libgmock-dev <!nocheck>, xvfb <!nocheck>, xdotool <!nocheck>,
 imagemagick <!nocheck>, x11-utils <!nocheck>, x11-xkb-utils <!nocheck>, xkb-data <!nocheck>,
 weston <!nocheck>, libdecor-0-plugin-1-cairo <!nocheck>
Standards-Version: 4.6.2
Rules-Requires-Root: no

Package: glimmerthief
Architecture: any
Depends: \${shlibs:Depends}, \${misc:Depends}
Recommends: $recommends
Description: $(dpkg-deb -f "$deb" Description)
EOF
cat >"$source/debian/rules" <<'EOF'
#!/usr/bin/make -f
export DEB_BUILD_MAINT_OPTIONS = hardening=+all
%:
	dh $@ --buildsystem=cmake
override_dh_auto_configure:
	dh_auto_configure -- -DGLT_INSTALL_COMMAND_DIR=games -DGLT_BUILD_BENCH=OFF \
	  -DGLT_BUILD_TESTS=$(if $(filter nocheck,$(DEB_BUILD_OPTIONS)),OFF,ON)
EOF
chmod +x "$source/debian/rules"
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: glimmerthief"
  echo
  echo "Files: *"
  echo "Copyright: $(sed -n 's/^Copyright (c) //p' LICENSE)"
  echo "License: MIT"
  echo
  echo "License: MIT"
  sed -n '/^Permission/,$p' LICENSE | sed -e 's/^$/./' -e 's/^/ /'
} >"$source/debian/copyright"
[ "$(id -u)" -eq 0 ] && chown -R "$(id -u "$user"):$(id -g "$user")" "$builds"
echo "as $user in $source (DEB_BUILD_OPTIONS=parallel=$jobs)"
# A build's environment: no display, no settings of the caller's.
(cd "$source" && as_builder env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$builds" LC_ALL=C.UTF-8 \
   DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -b -us -uc) >"$work/dpkg-buildpackage.log" 2>&1 ||
  { tail -n 150 "$work/dpkg-buildpackage.log" >&2; fail "dpkg-buildpackage failed (its log's end above)"; }
grep -E '^[0-9]+% tests passed' "$work/dpkg-buildpackage.log"
sed -n '/^The following tests did not run:/,/^$/p' "$work/dpkg-buildpackage.log"
built=$builds/glimmerthief_${version}_$arch.deb
diff <(deb_files "$deb") <(deb_files "$built") || fail "the two Debian packages hold different files"
[ "$(dpkg-deb -f "$built" Recommends)" = "$recommends" ] || fail "$built does not recommend $recommends"
check_programs "$built"
check_lintian "$built"

step "RPM: cpack -G RPM, rpm -qlp, rpm -qRp, rpmlint"
(cd build-package && cpack -G RPM) >"$work/cpack-rpm.log" 2>&1 || { cat "$work/cpack-rpm.log" >&2; exit 1; }
rpm=$(ls build-package/glimmerthief-"$version"-*.rpm)
diff <(deb_files "$deb") <(rpm_files "$rpm") || fail "the RPM and the Debian package hold different files"
echo "the same $(rpm_files "$rpm" | wc -l) files as the Debian package"
[ "$(rpm -qp --recommends "$rpm")" = "$recommends" ] || fail "$rpm does not recommend $recommends"
echo "recommends: $recommends"
# Every library a program needs, as rpm's own dependency scripts name it.
rpm -qRp "$rpm" >"$work/requires"
for program in "$prefix"/games/glimmerthief "$prefix"/libexec/glimmerthief/*; do
  for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    grep -qxF "$library()(64bit)" "$work/requires" || grep -qxF "$library()" "$work/requires" ||
      fail "the RPM does not require $library, which $(basename "$program") needs"
  done
done
echo "requires: $(grep -E '^[^(]+\(\)' "$work/requires" | tr '\n' ' ')"
# An unsigned local build has no signature; any other error fails.
rpmlint "$rpm" >"$work/rpmlint.log" 2>&1 || true
grep -E ': [EW]: ' "$work/rpmlint.log" || true
if grep -E ': E: ' "$work/rpmlint.log" | grep -qv ': E: no-signature'; then
  fail "rpmlint found errors in $rpm"
fi
echo "rpmlint: no errors in $(basename "$rpm") (no-signature aside)"

step "Packager's build with clang and dpkg-buildflags' flags: build-package-clang"
# CMake itself reads CFLAGS, CXXFLAGS and LDFLAGS, never CPPFLAGS: the build
# takes it (configured afresh, as the environment counts only then), and
# fortify's level comes from it alone.
(
  eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
  cmake --preset package-clang --fresh "${packager[@]}" >/dev/null
)
flags=build-package-clang/platform/CMakeFiles/platform.dir/flags.make
[ "$(grep -o '_FORTIFY_SOURCE' "$flags" | wc -l)" -eq 1 ] && grep -q '^CXX_FLAGS = .* -D_FORTIFY_SOURCE=2' "$flags" ||
  fail "CPPFLAGS did not reach the compiler alone: $(grep '^CXX_' "$flags")"
cmake --build --preset package-clang -j "$jobs" >/dev/null
echo "built clean with clang, CPPFLAGS taken"

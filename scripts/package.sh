#!/usr/bin/env bash
# The packages as distributions build and check them, from one source
# tarball. Run by scripts/test.sh after the tests (through scripts/release.sh
# when the tree is clean).
#
#   scripts/package.sh [--source TARBALL]
#
# TARBALL is the release's source (scripts/release.sh hands over git
# archive's); without it the tarball is made of the tree as it is (the files
# git knows and the new ones it does not ignore).
#
#   1. The packager's build with g++ (Release, Unix Makefiles, no tests,
#      warnings as errors so that it stays clean), installed into a temporary
#      prefix and checked: the layout, the command, the menu entry, the
#      metadata, the icon, the manual page and the documents.
#   2. Its Debian package (cpack): hardening-check on every program, lintian
#      without errors or warnings, no overrides, and libdecor's plugin
#      recommended.
#   3. Reproducible: the tarball unpacked and built in a second folder gives
#      the same .deb, byte for byte.
#   4. A Debian build as distributions make it: the tarball unpacked as
#      glimmerthief-VERSION with a throwaway debian/, dpkg-buildpackage -b
#      with the tests, as an unprivileged user (nobody, when this script runs
#      as root) with the network cut; lintian and hardening-check on its package.
#   5. The RPM as Fedora builds it: rpmbuild -bb of the spec file the build
#      makes (dist/glimmerthief.spec) from the tarball, with Fedora's %cmake
#      and flags, its %check running the tests, as that user with the network
#      cut; its files, the requirements rpm found for the programs' libraries,
#      the folders it names, libdecor's plugin recommended, rpmlint.
#   6. The packager's build once more with clang and the flags of
#      dpkg-buildflags in the environment: it takes CPPFLAGS and builds clean.
#
# It leaves the .deb in build-package/ (cpack's) and the RPM beside it.
# SOURCE_DATE_EPOCH, when not set, is the time of the last commit (else the
# start of the release date in CMakeLists.txt, UTC, which has passed once
# the release is out), so that every time in the packages is that one. GLT_PACKAGE_MAINTAINER sets the packages' maintainer and the
# RPM's packager and vendor.
set -euo pipefail
given=
case "${1:-}" in
  --source) given=$(realpath "${2:?usage: scripts/package.sh [--source TARBALL]}") ;;
  "") ;;
  *) echo "usage: scripts/package.sh [--source TARBALL]" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
version=$(sed -n 's/^project(Glimmerthief VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
# The package presets (CMakePresets.json: Release for /usr, the command in
# games, no tests), with warnings as errors here, so that they stay clean.
packager=(-DGLT_WERROR=ON)
[ -n "${GLT_PACKAGE_MAINTAINER:-}" ] && packager+=("-DGLT_PACKAGE_MAINTAINER=$GLT_PACKAGE_MAINTAINER")
# A git checkout of its own, or a tree from a tarball (inside another's, maybe).
checkout=
[ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$root" ] && checkout=yes
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && [ -n "$checkout" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
elif [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(date -ud "$(sed -n 's/^set(GLT_RELEASE_DATE \([0-9-]*\))$/\1/p' CMakeLists.txt)" +%s)
fi
export SOURCE_DATE_EPOCH
work=$(mktemp -d)
builds=
cleanup() {
  rm -rf "$work"
  [ -z "$builds" ] || rm -rf "$builds"
}
trap cleanup EXIT

step() { printf '\n== %s (%d s in)\n' "$*" "$SECONDS"; }
fail() { echo "$*" >&2; exit 1; }

# The source as a tarball whose one folder is glimmerthief-VERSION: the one
# given, else the tree as it is (the files git knows and the new ones it does
# not ignore; everything but the build folders when this is no git checkout).
tarball=$work/glimmerthief-$version.tar.xz
if [ -n "$given" ]; then
  cp "$given" "$tarball"
else
  if [ -n "$checkout" ]; then
    git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done
  else
    find . -path './build*' -prune -o -path ./release -prune -o ! -type d -printf '%P\0'
  fi | tar --null -T - --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
         --transform="s|^|glimmerthief-$version/|" -cf - | xz -T1 >"$tarball"
fi
# unpack DEST: the tarball's folder as DEST.
unpack() {
  mkdir -p "$1"
  tar -xJf "$tarball" -C "$1" --strip-components=1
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
deb_files() { dpkg-deb --fsys-tarfile "$1" | tar -t | grep -v '/$' | sed 's|^\./|/|' | LC_ALL=C sort; }
rpm_files() { rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$1" | grep -v '^d' | cut -d' ' -f2- | LC_ALL=C sort; }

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
            share/man/man6/glimmerthief.6.gz share/doc/glimmerthief/LICENSE share/doc/glimmerthief/NEWS.md \
            share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/glimmerthief.png \
            share/icons/hicolor/scalable/apps/glimmerthief.svg; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done
# Upstream's documents only: a distribution's own files are its packaging's.
[ "$(ls "$prefix/share/doc/glimmerthief")" = "$(printf 'LICENSE\nNEWS.md')" ] ||
  fail "the doc folder holds more than LICENSE and NEWS.md: $(ls "$prefix/share/doc/glimmerthief")"
[ "$("$prefix/games/glimmerthief" --version)" = "glimmerthief $version" ] ||
  fail "the installed command does not say version $version"
# Without a display the command still finds its window, which says so.
said=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/games/glimmerthief" 2>&1 || true)
[[ $said == "glt-window: no display"* ]] || fail "the installed command does not find its window: $said"
desktop-file-validate "$prefix/share/applications/glimmerthief.desktop"
# A path with no character the format reserves goes unquoted, as tools read it.
grep -qxF "Exec=$prefix/games/glimmerthief" "$prefix/share/applications/glimmerthief.desktop" ||
  fail "the menu entry does not start $prefix/games/glimmerthief: $(grep '^Exec=' "$prefix/share/applications/glimmerthief.desktop")"
# No error, warning or information; of the pedantic notes, only that the
# application's id has capitals (the project's name, as the desktop entry's).
said=$(appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.glimmerthief.Glimmerthief.metainfo.xml" 2>&1) ||
  fail "appstreamcli: $said"
if grep -E '^[A-Z]: ' <<<"$said" | grep -qv ': cid-contains-uppercase-letter '; then
  fail "appstreamcli: $said"
fi
rsvg-convert -w 64 "$prefix/share/icons/hicolor/scalable/apps/glimmerthief.svg" -o "$work/icon.png"
warnings=$(man --warnings -l "$prefix/share/man/man6/glimmerthief.6.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
echo "installed and checked: $prefix"

step "Debian package: cpack, hardening-check, lintian"
(cd build-package && cpack) >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; exit 1; }
deb=build-package/glimmerthief_${version}_$arch.deb
dpkg-deb --info "$deb" | grep -E '^ (Package|Version|Section|Maintainer|Depends|Recommends):'
# libdecor's plugin draws the window's title bar on a Wayland desktop whose
# compositor does not: Debian's package of it, and Fedora's (which ships the
# plugin in libdecor itself).
recommends=libdecor-0-plugin-1-cairo
rpm_recommends=libdecor
[ "$(dpkg-deb -f "$deb" Recommends)" = "$recommends" ] || fail "$deb does not recommend $recommends"
# Debian's own documents in place of the licence, which its copyright file holds.
[ "$(deb_files "$deb" | sed -n 's|^/usr/share/doc/glimmerthief/||p' | tr '\n' ' ')" = "NEWS.md.gz changelog.gz copyright " ] ||
  fail "the doc folder of $deb is not NEWS.md.gz, changelog.gz and copyright: $(deb_files "$deb" | grep /doc/)"
# The release's source tarball is git archive's; the build makes none of its own.
cmake --build build-package --target help | grep -q package_source && fail "build-package has a package_source target"
ar t "$deb" | grep -qx 'data.tar.xz' || fail "$deb is not compressed with xz"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -q 'lintian' && fail "$deb carries lintian overrides"
check_programs "$deb"
check_lintian "$deb"

step "Reproducible: the source tarball built in a second folder"
# Another source folder and a build folder outside it: no path of either
# may reach the package.
unpack "$work/again/source"
(cd "$work/again/source" && cmake --preset package -B "$work/again/build" "${packager[@]}" >/dev/null)
cmake --build "$work/again/build" -j "$jobs" >/dev/null
(cd "$work/again/build" && cpack -G DEB) >"$work/cpack-again.log" 2>&1 ||
  { cat "$work/cpack-again.log" >&2; exit 1; }
if ! cmp "$deb" "$work/again/build/$(basename "$deb")"; then
  for d in first second; do mkdir "$work/$d"; done
  dpkg-deb -R "$deb" "$work/first"
  dpkg-deb -R "$work/again/build/$(basename "$deb")" "$work/second"
  diff -r "$work/first" "$work/second" >&2 || true
  diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$work/again/build/$(basename "$deb")") >&2 || true
  fail "built in two folders, the packages differ (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
fi
echo "the same package, byte for byte, from $root and $work/again/source ($(sha256sum <"$deb" | cut -c1-16))"

step "Debian build: dpkg-buildpackage -b -us -uc with the tests, as an unprivileged user"
# The user: this one when it is not root; else nobody, in a folder it owns.
# The network is cut: a namespace of the build's own, its loopback down.
if [ "$(id -u)" -eq 0 ]; then
  user=nobody
  as_builder() { unshare --net -- setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --clear-groups -- "$@"; }
else
  user=$(id -un)
  as_builder() { unshare --map-current-user --net -- "$@"; }
fi
builds=$(mktemp -d -t glimmerthief-debian.XXXXXX)
source=$builds/glimmerthief-$version
unpack "$source"
mkdir -p "$source/debian/source"
echo "3.0 (native)" >"$source/debian/source/format"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
# The changelog and the copyright file the build made.
cp build-package/dist/changelog build-package/dist/copyright "$source/debian/"
# The tools of the window's tests, which are skipped without them.
cat >"$source/debian/control" <<EOF
Source: glimmerthief
Section: games
Priority: optional
Maintainer: $maintainer
Homepage: $(dpkg-deb -f "$deb" Homepage)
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
# debian/copyright holds the licence.
execute_after_dh_auto_install:
	rm debian/glimmerthief/usr/share/doc/glimmerthief/LICENSE
EOF
chmod +x "$source/debian/rules"
[ "$(id -u)" -eq 0 ] && chown -R "$(id -u "$user"):$(id -g "$user")" "$builds"
echo "as $user in $source with no network (DEB_BUILD_OPTIONS=parallel=$jobs)"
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

step "RPM: rpmbuild -bb of the spec file with the tests, as an unprivileged user; rpmlint"
# Fedora's %cmake and its flags, written here as its build system gives them
# (Debian's rpm has neither): no build type, the distribution's flags in the
# environment (LTO, fortify 3, stack clash, CET), the tests run by ctest; the
# spec file gives the folders absolute. Debian's rpm knows none of the build
# requirements, which are Fedora's names (--nodeps).
rpmtop=$builds/rpm
mkdir -p "$rpmtop"/{SOURCES,tmp}
cp "$tarball" "$rpmtop/SOURCES/"
fedora_flags="-O2 -flto=auto -ffat-lto-objects -fexceptions -g -grecord-gcc-switches -pipe -Wall"
fedora_flags+=" -Werror=format-security -Wp,-U_FORTIFY_SOURCE,-D_FORTIFY_SOURCE=3 -Wp,-D_GLIBCXX_ASSERTIONS"
fedora_flags+=" -fstack-protector-strong -m64 -mtune=generic -fasynchronous-unwind-tables -fstack-clash-protection -fcf-protection"
cat >"$rpmtop/.rpmmacros" <<EOF
%_topdir $rpmtop
%_tmppath $rpmtop/tmp
%_smp_build_ncpus $jobs
%packager $maintainer
%vendor ${maintainer% <*}
%_metainfodir %{_datadir}/metainfo
%_docdir_fmt %%{NAME}
%_pkgdocdir %{_docdir}/%{name}
%build_cflags $fedora_flags
%build_cxxflags $fedora_flags
%build_ldflags -Wl,-z,relro -Wl,--as-needed -Wl,-z,now -flto=auto -Wl,--build-id=sha1
%__cmake_builddir redhat-linux-build
%set_build_flags CFLAGS="%{build_cflags}"; export CFLAGS; CXXFLAGS="%{build_cxxflags}"; export CXXFLAGS; LDFLAGS="%{build_ldflags}"; export LDFLAGS;
%__cmake_options -DCMAKE_C_FLAGS_RELEASE:STRING=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE:STRING=-DNDEBUG -DCMAKE_VERBOSE_MAKEFILE:BOOL=ON -DCMAKE_INSTALL_DO_STRIP:BOOL=OFF -DCMAKE_INSTALL_PREFIX:PATH=%{_prefix} -DBUILD_SHARED_LIBS:BOOL=ON
%cmake %{set_build_flags} /usr/bin/cmake -S . -B %{__cmake_builddir} %{__cmake_options}
%cmake_build /usr/bin/cmake --build %{__cmake_builddir} -j%{_smp_build_ncpus} --verbose
%cmake_install DESTDIR="%{buildroot}" /usr/bin/cmake --install %{__cmake_builddir}
%ctest /usr/bin/ctest --test-dir %{__cmake_builddir} --output-on-failure --force-new-ctest-process -j%{_smp_build_ncpus}
EOF
cp build-package/dist/glimmerthief.spec "$rpmtop/"
[ "$(id -u)" -eq 0 ] && chown -R "$(id -u "$user"):$(id -g "$user")" "$rpmtop"
echo "as $user in $rpmtop with no network"
(cd "$rpmtop" && as_builder env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$rpmtop" LC_ALL=C.UTF-8 \
   rpmbuild -bb --nodeps glimmerthief.spec) >"$work/rpmbuild.log" 2>&1 ||
  { tail -n 150 "$work/rpmbuild.log" >&2; fail "rpmbuild failed (its log's end above)"; }
grep -E '^[0-9]+% tests passed' "$work/rpmbuild.log"
rpm=$(ls "$rpmtop"/RPMS/*/glimmerthief-"$version"-*.rpm)
cp "$rpm" build-package/
rpm=build-package/$(basename "$rpm")
# The distribution's flags reach the compiler, and with no build type none
# of a build type's own (-O2 -g -DNDEBUG) come after them.
compile=$(grep -E -- '-c [^ ]*/platform/src/screen\.cpp$' "$work/rpmbuild.log" | head -1)
after=${compile#*" $fedora_flags "}
[ "$after" != "$compile" ] || fail "the distribution's flags did not reach the compiler: $compile"
if grep -qE -- '(^| )-(O[0-9sgz]?|g[0-9]?|DNDEBUG)( |$)' <<<"$after"; then
  fail "flags came after the distribution's: $compile"
fi
# The .deb's files, the command in /usr/bin as Fedora has it, and the
# licence where %license puts it instead of Debian's documents.
# (rpm's own build-id links aside).
diff <(deb_files "$deb" | sed 's|^/usr/games/|/usr/bin/|' | grep -v '^/usr/share/doc/') \
     <(rpm_files "$rpm" | grep -v -e '^/usr/share/doc/' -e '^/usr/share/licenses/' -e '^/usr/lib/\.build-id/') ||
  fail "the RPM and the Debian package hold different files"
[ "$(rpm_files "$rpm" | grep -e '^/usr/share/doc/' -e '^/usr/share/licenses/' | tr '\n' ' ')" = \
  "/usr/share/doc/glimmerthief/NEWS.md /usr/share/licenses/glimmerthief/LICENSE " ] ||
  fail "the RPM's documents are not NEWS.md and the licence: $(rpm_files "$rpm" | grep '/share/[dl]')"
rpm -qp --qf '[%{FILEFLAGS:fflags} %{FILENAMES}\n]' "$rpm" | grep -qx 'l /usr/share/licenses/glimmerthief/LICENSE' ||
  fail "the RPM's LICENSE is not marked %license"
echo "the same $(rpm_files "$rpm" | wc -l) files as the Debian package, the command in /usr/bin"
# The folders given absolute: the manual page and the menu entry name them as they are.
mkdir "$work/rpm-files"
(cd "$work/rpm-files" && rpm2cpio "$root/$rpm" | cpio -id --quiet)
grep -qxF '.I /usr/libexec/glimmerthief' <(zcat "$work/rpm-files/usr/share/man/man6/glimmerthief.6.gz") ||
  fail "the manual page names the programs' folder as $(zcat "$work/rpm-files/usr/share/man/man6/glimmerthief.6.gz" | grep -F -- libexec)"
grep -qx 'Exec=/usr/bin/glimmerthief' "$work/rpm-files/usr/share/applications/glimmerthief.desktop" ||
  fail "the RPM's menu entry says $(grep '^Exec=' "$work/rpm-files/usr/share/applications/glimmerthief.desktop")"
# Packager and vendor from the maintainer; the icon theme's folders from its package.
[ "$(rpm -qp --qf '%{PACKAGER}|%{VENDOR}' "$rpm")" = "$maintainer|${maintainer% <*}" ] ||
  fail "the RPM's packager and vendor are $(rpm -qp --qf '%{PACKAGER}|%{VENDOR}' "$rpm")"
[ "$(rpm -qp --recommends "$rpm")" = "$rpm_recommends" ] || fail "$rpm does not recommend $rpm_recommends"
echo "recommends: $rpm_recommends"
# Every library a program needs, as rpm's own dependency scripts name it.
rpm -qRp "$rpm" >"$work/requires"
grep -qx 'hicolor-icon-theme' "$work/requires" || fail "the RPM does not require hicolor-icon-theme"
for program in "$prefix"/games/glimmerthief "$prefix"/libexec/glimmerthief/*; do
  for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    grep -qxF "$library()(64bit)" "$work/requires" || grep -qxF "$library()" "$work/requires" ||
      fail "the RPM does not require $library, which $(basename "$program") needs"
  done
done
echo "requires: $(grep -E '^[^(]+(\(\)|$)' "$work/requires" | tr '\n' ' ')"
# rpmlint on the package and its spec file, set as Fedora sets it where its
# defaults are another distribution's (manual pages compressed with gzip,
# the licences of Fedora's list). Every error and warning is counted; these
# are the build host's or rpmlint's own, none the package's:
#   no-signature                 a local build is unsigned
#   unstripped-binary-or-object  Debian's rpm strips the debug information
#                                only; Fedora's moves it to a -debuginfo package
#   no-manual-page-for-binary    rpmlint 2.4 files a manual page under the
#                                number of its section, not under its name
#   no-group-tag, no-buildroot-tag   tags Fedora's guidelines leave out
printf 'CompressExtension = "gz"\nValidLicenses = ["MIT"]\n' >"$work/rpmlint.toml"
rpmlint -c "$work/rpmlint.toml" "$rpm" "$rpmtop/glimmerthief.spec" >"$work/rpmlint.log" 2>&1 || true
host='no-signature|unstripped-binary-or-object|no-manual-page-for-binary|no-group-tag|no-buildroot-tag'
findings=$(grep -cE ': [EW]: ' "$work/rpmlint.log" || true)
if grep -E ': [EW]: ' "$work/rpmlint.log" | grep -qvE ": [EW]: ($host)( |$)"; then
  cat "$work/rpmlint.log" >&2
  fail "rpmlint: errors or warnings of the package's own in $rpm (above)"
fi
echo "rpmlint: $findings errors and warnings, all the build host's or rpmlint's:" \
  "$(grep -oE ": [EW]: ($host)" "$work/rpmlint.log" | cut -d' ' -f3 | sort | uniq -c | awk '{ printf "%s%d %s", (NR > 1 ? ", " : ""), $1, $2 }')"

step "Packager's build with clang and dpkg-buildflags' flags: build-package-clang"
# CMake itself reads CFLAGS, CXXFLAGS and LDFLAGS, never CPPFLAGS: the build
# takes it (configured afresh, as the environment counts only then), and
# fortify's level comes from it alone.
(
  eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
  cmake --preset package-clang --fresh "${packager[@]}" >/dev/null
)
flags=build-package-clang/platform/CMakeFiles/platform.dir/flags.make
if [ "$(grep -o '_FORTIFY_SOURCE' "$flags" | wc -l)" -ne 1 ] || ! grep -q '^CXX_FLAGS = .* -D_FORTIFY_SOURCE=2' "$flags"; then
  fail "CPPFLAGS did not reach the compiler alone: $(grep '^CXX_' "$flags")"
fi
cmake --build --preset package-clang -j "$jobs" >/dev/null
echo "built clean with clang, CPPFLAGS taken"

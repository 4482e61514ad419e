#!/usr/bin/env bash
# The libraries the Windows build links, cross-built from Debian's own source
# packages: SDL2, libpng and zlib for the game, GoogleTest for its tests.
#
#   scripts/windows_deps.sh CACHE    prints the folder they are installed in
#
# The sources come with apt-get source from deb-src entries made from this
# machine's own deb entries (the same mirrors, suites and keys), kept with
# their package lists in CACHE/apt, so the machine's apt setup is left as it
# was. What is built is kept in CACHE/deps-KEY, the key made of the source
# packages' versions, this script, the toolchain file and the compiler: a
# rerun with the same key builds nothing, and a newer Debian upload, or a
# change here, builds afresh (and removes the older folder).
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: scripts/windows_deps.sh CACHE" >&2; exit 2; }
mkdir -p "$1"
cache=$(cd "$1" && pwd)
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
cd "$(dirname "$self")/.."
toolchain=$PWD/cmake/windows_toolchain.cmake
source_packages=(libsdl2 libpng1.6 zlib googletest)

# The machine's deb entries as deb-src ones: one-line lists and deb822
# .sources files, wherever apt's own settings put them.
apt_state=$cache/apt
mkdir -p "$apt_state/sources.list.d" "$apt_state/lists/partial" "$apt_state/cache"
# apt-config sets the two; they are named here first so that a missing
# setting leaves them empty.
machine_list='' machine_parts=''
eval "$(apt-config shell machine_list Dir::Etc::sourcelist/f machine_parts Dir::Etc::sourceparts/d)"
for f in "$machine_list" "$machine_parts"*.list; do
  if [ -f "$f" ]; then cat "$f"; fi
done | sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' >"$apt_state/sources.list.d/machine.list"
for f in "$machine_parts"*.sources; do
  if [ -f "$f" ]; then cat "$f" && echo; fi
done | awk '
  BEGIN { RS = ""; ORS = "" }
  {
    n = split($0, lines, "\n"); stanza = ""; deb = 0; enabled = 1
    for (i = 1; i <= n; i++) {
      line = lines[i]
      if (line ~ /^#/) continue
      if (tolower(line) ~ /^types:/) {
        if (line ~ /[ \t]deb([ \t]|$)/) deb = 1
        line = "Types: deb-src"
      } else if (tolower(line) ~ /^enabled:[ \t]*no/) {
        enabled = 0
      }
      stanza = stanza line "\n"
    }
    if (deb && enabled) print stanza "\n"
  }' >"$apt_state/sources.list.d/machine.sources"
if [ ! -s "$apt_state/sources.list.d/machine.list" ] && [ ! -s "$apt_state/sources.list.d/machine.sources" ]; then
  echo "scripts/windows_deps.sh: no deb entry in $machine_list or $machine_parts to take the sources from" >&2
  exit 1
fi
apt_options=(
  -o "Dir::Etc::SourceList=$apt_state/sources.list.d/machine.list"
  -o "Dir::Etc::SourceParts=$apt_state/sources.list.d"
  -o "Dir::State::Lists=$apt_state/lists"
  -o "Dir::Cache=$apt_state/cache"
)
# Offline, the lists fetched before still say which versions to build.
if ! apt-get "${apt_options[@]}" -qq update >&2; then
  compgen -G "$apt_state/lists/*Sources*" >/dev/null || exit 1
  echo "scripts/windows_deps.sh: the source lists could not be updated; using those fetched before" >&2
fi

# The source packages apt-get source would fetch now, by their .dsc names.
mapfile -t descriptions < <(apt-get "${apt_options[@]}" source --print-uris --only-source "${source_packages[@]}" |
  awk '$2 ~ /\.dsc$/ { print $2 }' | sort)
if [ ${#descriptions[@]} -ne ${#source_packages[@]} ]; then
  echo "scripts/windows_deps.sh: apt-get source does not find all of ${source_packages[*]}" >&2
  exit 1
fi
key=$({
  printf '%s\n' "${descriptions[@]}"
  cat "$self" "$toolchain"
  x86_64-w64-mingw32-g++-posix --version | head -1
} | sha256sum | cut -c1-16)
prefix=$cache/deps-$key
if [ -f "$prefix/versions.txt" ]; then
  echo "$prefix"
  exit 0
fi

# Installed straight into its folder, with versions.txt written last: an
# interrupted build is never taken for a finished one. Sources and build
# folders are thrown away at the end.
work=$cache/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work/src"
echo "scripts/windows_deps.sh: building ${descriptions[*]} for Windows" >&2
(cd "$work/src" && apt-get "${apt_options[@]}" -qq source --only-source "${source_packages[@]}" >"$work/sources.log" 2>&1) ||
  { cat "$work/sources.log" >&2; exit 1; }
source_dir() { find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$1-*"; }
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# Each library's configure and build in a log of its own, shown when it fails.
build() { # NAME TARGET CMAKE-OPTION...
  local name=$1 target=$2 started=$SECONDS log=$work/$1.log
  shift 2
  if ! { cmake -S "$(source_dir "$name")" -B "$work/build/$name" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGLT_WINDOWS_DEPS="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" &&
    cmake --build "$work/build/$name" --target "$target" -j "$jobs"; } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "scripts/windows_deps.sh: $name failed to build; its log: $log" >&2
    exit 1
  fi
  echo "scripts/windows_deps.sh: $name built for Windows in $((SECONDS - started)) s" >&2
}

# zlib's source package has no win32/ folder, which its shared library is
# built from: the static library alone, installed by hand.
build zlib zlibstatic
install -D -m 644 "$work/build/zlib/libzlibstatic.a" "$prefix/lib/libz.a"
install -D -m 644 -t "$prefix/include" "$(source_dir zlib)/zlib.h" "$work/build/zlib/zconf.h"
build libpng1.6 install -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
build libsdl2 install -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
# GoogleTest's own locks on Windows: its pthread ones are not what mingw's
# headers make it expect.
build googletest install -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=ON

rm -rf "$work"
printf '%s\n' "${descriptions[@]}" >"$prefix/versions.txt"
# The older builds of this script, and nothing else the folder may hold.
find "$cache" -mindepth 1 -maxdepth 1 -type d -regextype posix-extended -regex '.*/(deps|work)-[0-9a-f]{16}' \
  ! -name "deps-$key" -exec rm -rf {} +
echo "$prefix"

#!/usr/bin/env bash
# Installs what the build and the tests need, builds everything and runs every
# test: the shell and format checks, clang-tidy's checks, ctest, the game with
# a house more, the web page in Chromium, Firefox and WebKit, the release (the
# packager's builds, the Windows build under Wine; or, in a tree with changes
# not yet committed, those alone), the sanitizer and fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/packages.sh
# The scripts, as ShellCheck reads them: no finding left.
shellcheck scripts/*.sh .ci/run
# The C++ sources as .clang-format lays them out (scripts/format.sh --fix).
scripts/format.sh
# The default preset (CMakePresets.json): warnings are errors, and the tests
# and benchmarks must be built.
cmake --preset default
cmake --build --preset default
# clang-tidy's checks (.clang-tidy) over what the default build compiles:
# none may warn.
scripts/tidy.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
# The game built with a house more, house 4 again as a fifth (build-houses/,
# no window): the tests that count the houses (ctest -L houses) take the
# count from the table, so the chain, the finish screen, the help and the
# install hold for five as they do for four.
cmake --preset houses
cmake --build --preset houses
ctest --preset houses -j "$(nproc)"
scripts/web.sh
# A release is made of a commit: scripts/release.sh runs scripts/package.sh
# on its source tarball and scripts/windows.sh (whose libraries are kept in
# build-windows/cache, or in GLT_WINDOWS_CACHE, and built again only for new
# source packages). Then every file it promises is there, its checksums hold,
# and the tarball made again is the same, byte for byte.
if [ -n "$(git status --porcelain 2>/dev/null || echo 'no checkout')" ]; then
  echo "Changes not committed (or no git checkout): the packages and the Windows build alone, no release (scripts/release.sh)"
  scripts/package.sh
  scripts/windows.sh
else
  scripts/release.sh
  version=$(sed -n 's/^project(Glimmerthief VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  expected=("glimmerthief-$version.tar.xz" "glimmerthief_${version}_$(dpkg --print-architecture).deb"
            "glimmerthief-$version-1.$(uname -m).rpm" glimmerthief.spec "glimmerthief-$version-web.zip")
  [ -e scripts/windows.sh ] && expected+=("Glimmerthief-$version-win64.zip" "Glimmerthief-$version-setup.exe")
  want=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
  [ "$(find release -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort)" = "$want" ] ||
    { echo "release/ is not ${expected[*]} and SHA256SUMS: $(ls release)" >&2; exit 1; }
  [ "$(cut -c67- release/SHA256SUMS | LC_ALL=C sort)" = "$want" ] ||
    { echo "release/SHA256SUMS does not list ${expected[*]}" >&2; exit 1; }
  (cd release && sha256sum --strict -c SHA256SUMS)
  again=$(mktemp -d)
  scripts/release.sh --source "$again" >/dev/null
  cmp "release/glimmerthief-$version.tar.xz" "$again/glimmerthief-$version.tar.xz"
  rm -rf "$again"
  echo "release/: every file, its checksum, and the source tarball the same from a second run"
fi
scripts/sanitize.sh

#!/usr/bin/env bash
# The release of the commit checked out, made from a clean tree into release/:
#
#   glimmerthief-VERSION.tar.xz      the source: git archive of the commit, the
#                                    same bytes from every run
#   glimmerthief_VERSION_ARCH.deb    the Debian package   (scripts/package.sh,
#   glimmerthief-VERSION-1.ARCH.rpm  the RPM               which builds and
#   glimmerthief.spec                the RPM's spec file   checks them from
#                                                          that tarball)
#   Glimmerthief-VERSION-win64.zip   the Windows build and its installer
#   Glimmerthief-VERSION-setup.exe   (scripts/windows.sh, when there is one)
#   glimmerthief-VERSION-web.zip     the web page's folder to deploy
#                                    (scripts/web.sh --build), the same bytes
#                                    for the same page
#   SHA256SUMS                       the checksums of all of them
#
#   scripts/release.sh               all of it
#   scripts/release.sh --source DIR  the source tarball alone, into DIR
set -euo pipefail
usage() { echo "usage: scripts/release.sh [--source FOLDER]" >&2; exit 2; }
only_source=
case "${1:-}" in
  --source) [ $# -eq 2 ] || usage; only_source=$(realpath "$2") ;;
  "") ;;
  *) usage ;;
esac
cd "$(dirname "$0")/.."
fail() { echo "release.sh: $*" >&2; exit 1; }
step() { printf '\n== %s (%d s in)\n' "$*" "$SECONDS"; }

git rev-parse --verify -q HEAD >/dev/null || fail "$PWD is no git checkout with a commit"
[ -z "$(git status --porcelain)" ] ||
  fail "the tree has changes that are not committed (git status): a release is made of a commit"
version=$(sed -n 's/^project(Glimmerthief VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in CMakeLists.txt's project()"
commit=$(git rev-parse HEAD)
# Every time in the packages and the archives is the commit's.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH

# source_tarball FOLDER: git archive of the commit, each setting that could
# change its bytes fixed here (the files' modes as git gives them by default,
# 0664 and 0775; line ends; xz's settings and threads); the commit's time on
# every file, names in the tree's order, owner 0. The builds from it unpack
# those modes, which no installed file may take.
source_tarball() {
  git -c tar.umask=0002 -c core.autocrlf=false archive --format=tar --prefix="glimmerthief-$version/" "$commit" |
    xz -9 -T1 --check=crc64 >"$1/glimmerthief-$version.tar.xz"
}
if [ -n "$only_source" ]; then
  mkdir -p "$only_source"
  source_tarball "$only_source"
  echo "$only_source/glimmerthief-$version.tar.xz"
  exit 0
fi

out=$PWD/release
rm -rf "$out"
mkdir "$out"
step "Source tarball of $commit"
source_tarball "$out"
tarball=$out/glimmerthief-$version.tar.xz
echo "$tarball"

step "The .deb and the RPM, built and checked from the tarball: scripts/package.sh"
scripts/package.sh --source "$tarball"
cp "build-package/glimmerthief_${version}_$(dpkg --print-architecture).deb" build-package/dist/glimmerthief.spec "$out/"
cp build-package/glimmerthief-"$version"-1.*.rpm "$out/"

if [ -e scripts/windows.sh ]; then
  step "The Windows build and its installer: scripts/windows.sh"
  scripts/windows.sh
  cp "build-windows/dist/Glimmerthief-$version-win64.zip" "build-windows/dist/Glimmerthief-$version-setup.exe" "$out/"
else
  step "No Windows build: this tree has no scripts/windows.sh"
fi

step "The web page's folder: scripts/web.sh --build"
scripts/web.sh --build
# A zip whose bytes depend on the files alone: one folder, names sorted, the
# commit's time in UTC, the same modes, no owners or extra times.
page=$(mktemp -d)
trap 'rm -rf "$page"' EXIT
cp -r build-web/site "$page/glimmerthief-$version-web"
find "$page" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
find "$page" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$page" && find "glimmerthief-$version-web" -type f | LC_ALL=C sort |
   TZ=UTC zip -X -D -9 -q "$out/glimmerthief-$version-web.zip" -@)

step "Checksums"
mapfile -t files < <(find "$out" -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort)
(cd "$out" && sha256sum -- "${files[@]}" >SHA256SUMS)
cat "$out/SHA256SUMS"

#!/usr/bin/env bash
# The game's web page: installs what it needs (emscripten and nodejs from
# Debian, and for the tests chromium, firefox-esr, webkit2gtk-driver and xvfb;
# puppeteer-core and axe-core from npm as web/package-lock.json fixes them),
# builds it into build-web/ (the folder to deploy: build-web/site/) and runs
# its tests in the three engines: Chromium, Firefox and WebKit.
#
#   scripts/web.sh                 build and test (the tests compare the page
#                                  with the native programs in build/, which
#                                  this builds when scripts/test.sh has not)
#   scripts/web.sh --build         build only
#   scripts/web.sh --serve [PORT]  build, then serve build-web/site/ on
#                                  127.0.0.1 only (default port 8014) to play it
#
# GLT_CHROMIUM and GLT_FIREFOX name the browsers when they are not "chromium"
# and "firefox-esr" on PATH.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:---test}
case "$mode" in
  --test|--build|--serve) ;;
  *) echo "usage: scripts/web.sh [--build | --serve [PORT]]" >&2; exit 2 ;;
esac

command -v node >/dev/null 2>&1 || scripts/packages.sh nodejs
if [ "$mode" = --test ]; then
  scripts/packages.sh emscripten chromium firefox-esr webkit2gtk-driver xvfb
else
  scripts/packages.sh emscripten
fi

# Debian's emscripten links with Debian's Node modules; the machine's Node
# may be another one.
export NODE_PATH=/usr/share/nodejs
# The test run makes warnings errors, as scripts/test.sh does for the native build.
werror=()
[ "$mode" = --test ] && werror=(-DGLT_WERROR=ON)
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel "${werror[@]}" >/dev/null
cmake --build build-web

case "$mode" in
  --build) exit 0 ;;
  --serve) exec node web/serve.mjs build-web/site "${2:-8014}" ;;
esac

(cd web && npm ci --no-audit --no-fund --loglevel=error)
# The native programs and the walks the tests compare with.
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DGLT_BUILD_TESTS=ON >/dev/null
cmake --build build --target glt-console game-programs glt-test-routes
# Two test files at a time: each runs a browser. Chromium runs them all; the
# tests that need no phone emulation and a browser at all run in Firefox and
# WebKit too.
node --test --test-concurrency=2 tests/web/
engine_tests=()
for file in tests/web/*.test.mjs; do
  case "$file" in */touch.test.mjs|*/serve.test.mjs) ;; *) engine_tests+=("$file") ;; esac
done
for engine in firefox webkit; do
  echo "== the page's tests in ${engine}"
  GLT_BROWSER=$engine node --test --test-concurrency=2 "${engine_tests[@]}"
done

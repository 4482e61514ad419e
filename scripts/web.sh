#!/usr/bin/env bash
# The game's web page: installs what it needs (emscripten and nodejs from
# Debian, and for the tests chromium, firefox-esr, webkit2gtk-driver and xvfb;
# puppeteer-core and axe-core from npm as web/package-lock.json fixes them),
# builds it into build-web/ (the web preset; the folder to deploy:
# build-web/site/) and runs its tests in the three engines, Chromium, Firefox
# and WebKit, through ctest (ctest --test-dir build-web -L web).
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
emcmake cmake --preset web "${werror[@]}" >/dev/null
cmake --build --preset web

case "$mode" in
  --build) exit 0 ;;
  --serve) exec node web/serve.mjs build-web/site "${2:-8014}" ;;
esac

(cd web && npm ci --no-audit --no-fund --loglevel=error)
# The native programs and the walks the tests compare with.
[ -f build/build.ninja ] || cmake --preset default >/dev/null
cmake --build --preset default --target glt-console game-programs glt-test-routes
# Through ctest (tests/web/CMakeLists.txt): each file a test in each engine
# it runs in. Two at a time: each runs a browser.
ctest --test-dir build-web -L web -j 2 --output-on-failure

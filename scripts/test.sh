#!/usr/bin/env bash
# Installs what the build and the tests need, builds everything and runs every
# test: ctest, the web page in Chromium, Firefox and WebKit, the sanitizer and fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/packages.sh
# Warnings are errors here, and the tests and benchmarks must be built.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLT_WERROR=ON \
  -DGLT_BUILD_TESTS=ON -DGLT_BUILD_BENCH=ON
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
scripts/package.sh
scripts/web.sh
scripts/sanitize.sh

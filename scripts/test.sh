#!/usr/bin/env bash
# Installs what the build and the tests need, builds everything and runs every
# test: the format check, clang-tidy's checks, ctest, the game with a house
# more, the packager's build, the web page in Chromium, Firefox and WebKit,
# the Windows build under Wine, the sanitizer and fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/packages.sh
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
scripts/package.sh
scripts/web.sh
# The Windows build's libraries are kept in build-windows/cache (or in
# GLT_WINDOWS_CACHE) and built again only for new source packages.
scripts/windows.sh
scripts/sanitize.sh

#!/usr/bin/env bash
# Installs what the build and the tests need, builds everything and runs every
# test: the format check, ctest, the web page in Chromium, Firefox and WebKit,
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
ctest --test-dir build --output-on-failure -j "$(nproc)"
scripts/package.sh
scripts/web.sh
# The Windows build's libraries are kept in build-windows/cache (or in
# GLT_WINDOWS_CACHE) and built again only for new source packages.
scripts/windows.sh
scripts/sanitize.sh

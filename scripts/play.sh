#!/usr/bin/env bash
# Builds the game as a player gets it (the release preset, in build-release/)
# and starts it from level 1.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/packages.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build-release/bin/GLT1

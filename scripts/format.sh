#!/usr/bin/env bash
# Checks the C++ sources against .clang-format, or rewrites them.
#
#   scripts/format.sh               check every tracked .cpp and .h (scripts/test.sh)
#   scripts/format.sh --fix         rewrite them in place
#   scripts/format.sh [--fix] FILE  only these files
#
# A check prints each file and line that differs from the format and exits 1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
fix=false
if [ "${1:-}" = "--fix" ]; then fix=true; shift; fi
case "${1:-}" in -*) echo "usage: scripts/format.sh [--fix] [FILE...]" >&2; exit 2 ;; esac

if [ $# -gt 0 ]; then
  files=("$@")
elif git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git -C "$root" ls-files '*.cpp' '*.h' | sed "s|^|$root/|")
else
  mapfile -t files < <(find "$root" \( -name 'build*' -o -name node_modules -o -name '.*' \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print)
fi
command -v clang-format >/dev/null || { echo "format: clang-format is missing (scripts/packages.sh installs it)" >&2; exit 1; }

# The style is named by its path, so a file outside the tree is judged by it too.
style="--style=file:$root/.clang-format"
if $fix; then
  clang-format "$style" -i "${files[@]}"
  exit 0
fi
# clang-format says "FILE:LINE:COLUMN: error: code should be clang-formatted" with the line.
if ! report="$(clang-format "$style" --dry-run --Werror "${files[@]}" 2>&1)"; then
  grep -E '^[^ ].*:[0-9]+:[0-9]+: error' <<<"$report" | sed -E 's/: error: .*//' >&2 || echo "$report" >&2
  echo "format: these lines differ from .clang-format; scripts/format.sh --fix rewrites them" >&2
  exit 1
fi

#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) over the sources the default
# build compiles, and the project's headers they include; fails on any
# warning. scripts/test.sh runs it after the default build.
#
#   scripts/tidy.sh [BUILD_FOLDER]   (default: build, the default preset's)
#
# Each source is looked at once, with its first command of the build's
# compile_commands.json (a level's main is built once a level, a test's
# support file once a test program). Left out: what the build itself writes
# (anything in a build folder) and the layering test's planted includes,
# which are made not to compile.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" 2>/dev/null && pwd)" || {
  echo "tidy: no build folder ${1:-$root/build} (cmake --preset default first)" >&2
  exit 1
}
[ -f "$build/compile_commands.json" ] || { echo "tidy: no $build/compile_commands.json" >&2; exit 1; }
for tool in run-clang-tidy-14 clang-tidy-14 python3; do
  command -v "$tool" >/dev/null || { echo "tidy: $tool is missing (scripts/packages.sh installs it)" >&2; exit 1; }
done

# The compile commands of the project's own sources, one a source, their
# count, and the header filter: the project's own folders, every top folder
# but the build folders, hidden ones and node_modules (the system's and the
# libraries' headers lie outside the tree).
commands="$(mktemp -d)"
trap 'rm -rf "$commands"' EXIT
made="$(python3 - "$root" "$build/compile_commands.json" "$commands/compile_commands.json" <<'EOF'
import json, os, re, sys
root, source, target = sys.argv[1:]


def own(top):
    return not top.startswith(("build", ".")) and top != "node_modules"


kept, seen = [], set()
for entry in json.load(open(source)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    inside = os.path.relpath(path, root)
    if inside.startswith("..") or not own(inside.split(os.sep)[0]):
        continue
    if os.path.basename(path) == "planted_include.cpp" or path in seen:
        continue
    seen.add(path)
    kept.append(entry)
json.dump(kept, open(target, "w"))
folders = sorted(f for f in os.listdir(root) if own(f) and os.path.isdir(os.path.join(root, f)))
print(len(kept))
print("^" + re.sub(r"([][.*+?^$(){}|\\])", r"\\\1", root) + "/(" + "|".join(folders) + ")/")
EOF
)"
sources="${made%%$'\n'*}"
headers="${made#*$'\n'}"

# run-clang-tidy prints each command and what it said, in colour; a warning
# or an error anywhere in that (or a clang-tidy that failed) fails the check.
status=0
report="$(run-clang-tidy-14 -clang-tidy-binary "$(command -v clang-tidy-14)" -p "$commands" -j "$(nproc)" \
  -quiet -header-filter="$headers" 2>&1)" || status=$?
found="$(sed -E 's/\x1b\[[0-9;]*m//g' <<<"$report" | grep -E '(warning|error):' | sort -u)" || true
if [ -n "$found" ]; then
  echo "$found" >&2
  echo "tidy: clang-tidy's checks (.clang-tidy) found $(grep -c . <<<"$found"); fix what they name" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "$report" >&2
  echo "tidy: clang-tidy failed (status $status)" >&2
  exit 1
fi
echo "tidy: $sources sources and the headers they include, no findings"

#!/usr/bin/env bash
# The sanitizer and fuzz runs, each in a build folder of its own, configured
# by its preset (CMakePresets.json), all built with clang, so that the tests
# are compiled by clang as well as by the default build's GCC:
#   build-asan  the whole project with AddressSanitizer and
#               UndefinedBehaviorSanitizer, tests included, and the whole
#               ctest suite;
#   build-tsan  the key ring's thread test under ThreadSanitizer;
#   build-fuzz  the libFuzzer targets, each fuzzed for a bounded time
#               from its seed corpus in tests/fuzz/corpus/.
# The presets link the programs dynamically, as sanitizers need, and build at
# -O1, what they are made for (at -O2, GCC 12 with ASan once reported a check
# of the screen tests with the operands of another, a failure that no other
# build shows).
# GLT_FUZZ_SECONDS sets the time per fuzz target (default 30; 0 replays the
# seed corpora only). New inputs and any crash land in build-fuzz/, never in
# the source tree.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${GLT_FUZZ_SECONDS:-30}

step() { printf '\n== %s\n' "$*"; }

if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: the sanitizer builds need clang (scripts/packages.sh installs it)" >&2
  exit 1
fi

step "AddressSanitizer + UndefinedBehaviorSanitizer: build-asan"
cmake --preset asan >/dev/null
cmake --build --preset asan
# Every sanitized process writes its reports to a file of its own: a child
# whose end its parent does not look at cannot hide one.
reports=$PWD/build-asan/sanitizer-reports
rm -rf "$reports" && mkdir -p "$reports"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan
asan_options=strict_string_checks=1:detect_stack_use_after_return=1:log_path=$reports/asan
# The tests that start SDL run without the leak check: SDL, D-Bus and the X
# libraries keep some memory until the process ends, and say so at exit.
# They go by their names (Window...), not by the window's label, which
# would leave out the hardening tests' WindowClose: it starts the window too.
ASAN_OPTIONS=$asan_options:detect_leaks=1 ctest --test-dir build-asan --output-on-failure -j "$jobs" -E '^Window'
ASAN_OPTIONS=$asan_options:detect_leaks=0 ctest --test-dir build-asan --output-on-failure -j "$jobs" -R '^Window'
if [ -n "$(ls -A "$reports")" ]; then
  cat "$reports"/* >&2
  echo "sanitizer reports from the processes above: $reports" >&2
  exit 1
fi

step "ThreadSanitizer, the key ring between two threads: build-tsan"
cmake --preset tsan >/dev/null
cmake --build --preset tsan --target ring_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --test-dir build-tsan -L '^key-ring$' --output-on-failure

step "libFuzzer, ${fuzz_seconds} s a target: build-fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_targets
for seeds in tests/fuzz/corpus/*/; do
  name=$(basename "$seeds")
  work=build-fuzz/corpus/$name
  mkdir -p "$work" build-fuzz/crashes
  echo "-- fuzz_$name"
  if ! build-fuzz/tests/bin/fuzz/fuzz_"$name" -max_total_time="$fuzz_seconds" \
      -runs=$((fuzz_seconds > 0 ? -1 : 0)) -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix=build-fuzz/crashes/"$name"- "$work" "$seeds" 2>&1 |
      grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)|ERROR|SUMMARY|Test unit written'; then
    echo "fuzz_$name failed: the input is in build-fuzz/crashes/" >&2
    exit 1
  fi
done

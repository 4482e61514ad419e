#!/usr/bin/env bash
# Measures how fast the game answers, how soon a won level starts the next, and
# what it costs in memory and processor time, each against a baseline taken in
# the same run, and prints the table with the command behind every figure.
#
#   scripts/figures.sh [--quick]
#
# Builds a Release tree in build-bench (after scripts/test.sh has installed the
# packages). --quick takes fewer samples. Machines are shared and noisy: the
# figures are for reading, never a pass or a fail.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-bench
quick=0
[ "${1:-}" = "--quick" ] && quick=1
moves=$((quick ? 1000 : 3000))
starts=$((quick ? 100 : 300))
photons=$((quick ? 100 : 300))

# The Release build that players get from a package.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLT_BUILD_TESTS=OFF -DGLT_BUILD_BENCH=ON >/dev/null
cmake --build "$build" >/dev/null
bin=$build/bin
bench=$build/bench/bin

work=$(mktemp -d)
xserver=
window=
wpid=
cleanup() {
  # glt-window's own stop signal ends the chain it runs.
  [ -n "$wpid" ] && kill "$wpid" 2>/dev/null || true
  [ -n "$window" ] && wait "$window" 2>/dev/null || true
  [ -n "$xserver" ] && kill "$xserver" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

rows=()
commands=()
# row FIGURE VALUE UNIT RATIO BASELINE TARGET MET COMMAND
row() {
  rows+=("$1|$2 $3|$4|$5|$6|$7")
  commands+=("$1: $8")
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "-"; else printf "%.2f", a / b }'; }
below() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b) ? "yes" : "NO" }'; }
atleast() { awk -v a="$1" -v b="$2" 'BEGIN { print (a >= b) ? "yes" : "NO" }'; }
both() { [ "$1" = yes ] && [ "$2" = yes ] && echo yes || echo NO; }
fmt() { awk -v a="$1" -v d="${2:-1}" 'BEGIN { printf "%.*f", d, a }'; }
value() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
peak_kib() { awk -F': *' '/Maximum resident set size/ { print $2 }' "$1"; }
# Processor time of a process so far in ns, all its threads, from the
# scheduler's own account.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ t += $1 } END { printf "%d\n", t }'; }
now_ns() { date +%s%N; }

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors" >&2

# ---- Micro-benchmarks (each in-process, against nothing but itself).
echo "micro-benchmarks..." >&2
micro_cmd="$bench/glt-micro --benchmark_min_time=0.2 --benchmark_repetitions=$((quick ? 3 : 5)) --benchmark_report_aggregates_only=true"
$micro_cmd --benchmark_out="$work/micro.json" --benchmark_out_format=json >"$work/micro.txt" 2>/dev/null
micro_ns() {  # median real time in ns per item (or per iteration) of one benchmark
  python3 - "$work/micro.json" "$1" <<'EOF'
import json, sys
data = json.load(open(sys.argv[1]))
for b in data["benchmarks"]:
    if b["run_name"] == sys.argv[2] and b.get("aggregate_name") == "median":
        per = 1e9 / b["items_per_second"] if "items_per_second" in b else b["real_time"]
        print(per)
EOF
}

# ---- 1. Key to screen, headless, against a program that only answers.
echo "key to screen ($moves moves)..." >&2
k2s_cmd="$bench/glt-figures key-to-screen $bin $bench $moves"
$k2s_cmd >"$work/k2s"
k_med=$(value key_to_screen_median_us "$work/k2s")
k_p99=$(value key_to_screen_p99_us "$work/k2s")
e_med=$(value echo_median_us "$work/k2s")
e_p99=$(value echo_p99_us "$work/k2s")
row "key to screen, median" "$(fmt "$k_med")" us "$(ratio "$k_med" "$e_med")" "echo $(fmt "$e_med") us" "< 50 us" "$(below "$k_med" 50)" "$k2s_cmd"
row "key to screen, 99th percentile" "$(fmt "$k_p99")" us "$(ratio "$k_p99" "$e_p99")" "echo $(fmt "$e_p99") us" "< 1000 us" "$(below "$k_p99" 1000)" "$k2s_cmd"
t_med=$(value key_to_screen_typing_median_us "$work/k2s")
i_med=$(value key_to_screen_after_idle_median_us "$work/k2s")
row "  while typing / after > 2 ms, median" "$(fmt "$t_med") / $(fmt "$i_med")" us "$(ratio "$i_med" "$e_med")" "echo $(fmt "$e_med") us" "< 50 us" "$(below "$i_med" 50)" "$k2s_cmd"

# ---- 2. Win to next level, against two chained trivial programs.
echo "win to next level ($starts starts)..." >&2
win_cmd="$bench/glt-figures win-to-next $bin $bench $starts"
$win_cmd >"$work/win"
w_med=$(value win_to_next_median_us "$work/win")
b_med=$(value trivial_chain_median_us "$work/win")
w_ratio=$(ratio "$w_med" "$b_med")
row "win to next level's first poll, median" "$(fmt "$(awk -v a="$w_med" 'BEGIN { print a / 1000 }')" 2)" ms "$w_ratio" "trivial chain $(fmt "$(awk -v a="$b_med" 'BEGIN { print a / 1000 }')" 2) ms" "< 5 ms, <= 2x" "$(both "$(below "$w_med" 5000)" "$(below "$w_ratio" 2.0001)")" "$win_cmd"

# ---- 6. Passes per second while keys come; a level with no key.
echo "play-loop passes and the idle wait..." >&2
pass_cmd="$bench/glt-figures passes $bin"
$pass_cmd >"$work/passes"
pps=$(value passes_per_second "$work/passes")
busy=$(value passes_cpu_share "$work/passes")
idle=$(value idle_cpu_share "$work/passes")
idle_key=$(value idle_key_to_screen_max_us "$work/passes")
poll_ns=$(micro_ns pollEmptyRing/manual_time)
polls_per_s=$(awk -v n="$poll_ns" 'BEGIN { print 1e9 / n }')
row "play-loop passes per second, keys coming" "$(fmt "$(awk -v a="$pps" 'BEGIN { print a / 1e6 }')" 2)" M/s "$(ratio "$pps" "$polls_per_s")" "bare polls $(fmt "$(awk -v a="$polls_per_s" 'BEGIN { print a / 1e6 }')" 1) M/s" ">= 1 M/s" "$(atleast "$pps" 1000000)" "$pass_cmd"
row "level program, no key: processor per wall second" "$(fmt "$(awk -v a="$idle" 'BEGIN { print a * 100 }')" 2)" % "$(ratio "$idle" "$busy")" "playing $(fmt "$(awk -v a="$busy" 'BEGIN { print a * 100 }')" 0) %" "< 2 %" "$(below "$idle" 0.02)" "$pass_cmd"
row "  next key after 1 s without, worst of 5" "$(fmt "$idle_key")" us "$(ratio "$idle_key" "$e_p99")" "echo p99 $(fmt "$e_p99") us" "< 1000 us" "$(below "$idle_key" 1000)" "$pass_cmd"

# ---- 4. Memory.
echo "memory..." >&2
keys=$("$bench/glt-figures" route 2)
# Every jewel taken, one step short of the Window, then Esc.
printf '%s\033' "${keys%?}" >"$work/level2.keys"
level_cmd="GLT_DISPLAY=none /usr/bin/time -v $bin/GLT2 < KEYS   # every jewel, then Esc"
GLT_DISPLAY=none /usr/bin/time -v -o "$work/level.time" "$bin/GLT2" <"$work/level2.keys" >/dev/null
GLT_DISPLAY=none /usr/bin/time -v -o "$work/trivial.time" "$bench/glt-trivial-child" </dev/null >/dev/null
level_kib=$(peak_kib "$work/level.time")
trivial_kib=$(peak_kib "$work/trivial.time")
row "level program, peak resident" "$(fmt "$(awk -v a="$level_kib" 'BEGIN { print a / 1024 }')" 2)" MiB "$(ratio "$level_kib" "$trivial_kib")" "trivial program $(fmt "$(awk -v a="$trivial_kib" 'BEGIN { print a / 1024 }')" 2) MiB" "< 3 MiB" "$(below "$level_kib" 3072)" "$level_cmd"
# A level program's whole run, from nothing: its start, the board, every
# jewel and Esc, against the trivial program's start and end.
if command -v hyperfine >/dev/null; then
  echo "a level program from start to end (hyperfine)..." >&2
  run_cmd="hyperfine -N --warmup 20 --runs $((quick ? 200 : 1000)) 'bash -c \"GLT_DISPLAY=none $bin/GLT2 < KEYS\"' 'bash -c \"GLT_DISPLAY=none $bench/glt-trivial-child\"'"
  hyperfine -N --warmup 20 --runs $((quick ? 200 : 1000)) --export-json "$work/start.json" \
    "bash -c 'GLT_DISPLAY=none $bin/GLT2 < $work/level2.keys > /dev/null'" \
    "bash -c 'GLT_DISPLAY=none $bench/glt-trivial-child < /dev/null'" >/dev/null 2>&1
  read -r run_ms trivial_ms < <(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(r[0]["median"] * 1000, r[1]["median"] * 1000)' "$work/start.json")
  row "level program start to end, every jewel and Esc" "$(fmt "$run_ms" 2)" ms "$(ratio "$run_ms" "$trivial_ms")" "trivial program $(fmt "$trivial_ms" 2) ms" "-" "-" "$run_cmd"
fi

chain_cmd="$bench/glt-figures chain-memory $bin"
$chain_cmd >"$work/chain"
chain_kib=$(value chain_peak_kib "$work/chain" | cut -d. -f1)

# ---- 3 and 5. The window, on a virtual X display.
# Starts glt-window with level 2 (extra environment in "$@"), and measures its
# processor time with nothing changing, then key to photon for "d" and "a" in
# turn, 40 ms apart, pairing each key of its trace with the first frame that
# shows a change, and its peak memory. Sets w_idle, p_med, p_p99, p_count, w_kib.
measure_window() {
  env "$@" GLT_WINDOW_TRACE="$work/trace" /usr/bin/time -v -o "$work/window.time" \
    "$bin/glt-window" "$bin/GLT2" >/dev/null 2>"$work/window.err" &
  window=$!
  local id c0 c1 t0 t1
  id=$(timeout 10 xdotool search --sync --name '^Glimmerthief$' | head -1)
  wpid=$(pgrep -x -P "$window" glt-window)
  xdotool windowfocus --sync "$id"
  sleep 1
  c0=$(cpu_ns "$wpid"); t0=$(now_ns); sleep 5; c1=$(cpu_ns "$wpid"); t1=$(now_ns)
  w_idle=$(awk -v c="$((c1 - c0))" -v t="$((t1 - t0))" 'BEGIN { print c / t }')
  local from
  from=$(stat -c %s "$work/trace")
  xdotool key --delay 40 $(for ((i = 0; i < photons / 2; i++)); do echo -n "d a "; done)
  sleep 0.5
  read -r p_med p_p99 p_count < <(awk '
    $1 == "key" { pending[++n] = $2; seen[n] = $3 }
    $1 == "frame" { for (i = done + 1; i <= n; i++) if ($3 != seen[i]) { lat[++m] = ($2 - pending[i]) / 1e6; done = i } }
    END {
      if (m == 0) { print "0 0 0"; exit }
      for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (lat[j] < lat[i]) { t = lat[i]; lat[i] = lat[j]; lat[j] = t }
      high = int(m * 0.99 + 0.5); if (high < 1) high = 1
      printf "%f %f %d\n", lat[int((m + 1) / 2)], lat[high], m
    }' <(tail -c +$((from + 1)) "$work/trace"))
  xdotool key Escape
  wait "$window" || true
  window=
  wpid=
  w_kib=$(peak_kib "$work/window.time")
}

if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xev >/dev/null; then
  echo "the window on Xvfb ($photons keys)..." >&2
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xserver=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=:$(head -1 "$work/display")
  unset WAYLAND_DISPLAY GLT_CONSOLE GLT_DISPLAY

  # An empty X window on the same server: what any window costs here.
  xev >/dev/null 2>&1 &
  xev_pid=$!
  sleep 1
  xev_kib=$(awk '/VmHWM/ { print $2 }' "/proc/$xev_pid/status")
  kill "$xev_pid" 2>/dev/null || true

  measure_window
  frame_ms=16.667
  photon_cmd="GLT_WINDOW_TRACE=FILE glt-window $bin/GLT2 on Xvfb; xdotool key --delay 40 d a ...; each key of FILE to the next frame that changed"
  row "key to photon (Xvfb), median" "$(fmt "$p_med" 2)" ms "$(ratio "$p_med" "$frame_ms")" "one 60 Hz frame $frame_ms ms" "< 17 ms" "$(below "$p_med" 17)" "$photon_cmd   # $p_count keys"
  row "  99th percentile" "$(fmt "$p_p99" 2)" ms "$(ratio "$p_p99" "$frame_ms")" "one 60 Hz frame $frame_ms ms" "-" "-" "$photon_cmd"
  row "glt-window, peak resident" "$(fmt "$(awk -v a="$w_kib" 'BEGIN { print a / 1024 }')" 1)" MiB "$(ratio "$w_kib" "$xev_kib")" "xev $(fmt "$(awk -v a="$xev_kib" 'BEGIN { print a / 1024 }')" 1) MiB" "< 64 MiB" "$(below "$w_kib" 65536)" "/usr/bin/time -v glt-window $bin/GLT2 (Xvfb)"
  row "glt-window, idle: processor per wall second" "$(fmt "$(awk -v a="$w_idle" 'BEGIN { print a * 100 }')" 2)" % "$(ratio "$w_idle" "$busy")" "playing level $(fmt "$(awk -v a="$busy" 'BEGIN { print a * 100 }')" 0) %" "< 2 %" "$(below "$w_idle" 0.02)" "/proc/PID/task/*/schedstat of glt-window over 5 s with nothing changing"
  total_kib=$((chain_kib + w_kib))
  base_kib=$((4 * trivial_kib + xev_kib))
  row "whole chain: four levels and the window" "$(fmt "$(awk -v a="$total_kib" 'BEGIN { print a / 1024 }')" 1)" MiB "$(ratio "$total_kib" "$base_kib")" "4 trivial + xev $(fmt "$(awk -v a="$base_kib" 'BEGIN { print a / 1024 }')" 1) MiB" "< 80 MiB" "$(below "$total_kib" 81920)" "$chain_cmd (VmHWM of GLT1-GLT4 summed), plus glt-window's peak"

  # The same window drawing with SDL's software renderer straight into the X
  # window (no OpenGL, so no driver stack in memory).
  soft="SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0"
  measure_window $soft
  row "  software renderer: peak / idle / photon" "$(fmt "$(awk -v a="$w_kib" 'BEGIN { print a / 1024 }')" 1) MiB / $(fmt "$(awk -v a="$w_idle" 'BEGIN { print a * 100 }')" 2) % / $(fmt "$p_med" 2) ms" "" "$(ratio "$w_kib" "$xev_kib")" "xev $(fmt "$(awk -v a="$xev_kib" 'BEGIN { print a / 1024 }')" 1) MiB" "< 64 MiB" "$(below "$w_kib" 65536)" "$soft glt-window ..., then as above"
else
  echo "no Xvfb, xdotool or xev: the window's figures are skipped" >&2
fi
row "four level programs loaded (headless)" "$(fmt "$(awk -v a="$chain_kib" 'BEGIN { print a / 1024 }')" 1)" MiB "$(ratio "$chain_kib" "$((4 * trivial_kib))")" "4 trivial $(fmt "$(awk -v a="$((4 * trivial_kib))" 'BEGIN { print a / 1024 }')" 1) MiB" "-" "-" "$chain_cmd   # VmHWM of GLT1-GLT4 summed"

# ---- 7. The web page (scripts/web.sh builds it), in headless Chromium.
# Download against the native GLT1 it holds the same code as, first frame
# against a blank page's, key and next board against the animation frame and
# a move, the idle page against a blank page.
measure_web() {
  scripts/web.sh --build >/dev/null
  (cd web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  cmake --build build --target glt-test-routes >/dev/null
  local page_gz one_gz native_gz
  page_gz=$(cat build-web/index.html build-web/index.js build-web/index.wasm | gzip -9 | wc -c)
  one_gz=$(gzip -9 <build-web/glimmerthief.html | wc -c)
  native_gz=$(gzip -9 <"$bin/GLT1" | wc -c)
  row "web page download, gzipped (index.html, .js, .wasm)" "$(fmt "$(awk -v a="$page_gz" 'BEGIN { print a / 1024 }')" 1)" KiB "$(ratio "$page_gz" "$native_gz")" "native GLT1 $(fmt "$(awk -v a="$native_gz" 'BEGIN { print a / 1024 }')" 0) KiB" "<= 100 KB" "$(below "$page_gz" 100001)" "cat build-web/index.{html,js,wasm} | gzip -9 | wc -c"
  row "  one-file page, gzipped" "$(fmt "$(awk -v a="$one_gz" 'BEGIN { print a / 1024 }')" 1)" KiB "$(ratio "$one_gz" "$native_gz")" "native GLT1" "-" "-" "gzip -9 < build-web/glimmerthief.html | wc -c"
  local web_cmd="node bench/web_figures.mjs $((quick ? 10 : 30)) $((quick ? 100 : 300))"
  $web_cmd >"$work/web"
  local first blank_first frame k_med k_p99 won board move busy_page busy_blank
  first=$(value first_frame_median_ms "$work/web")
  blank_first=$(value blank_first_frame_median_ms "$work/web")
  frame=$(value animation_frame_ms "$work/web")
  k_med=$(value key_to_canvas_median_ms "$work/web")
  k_p99=$(value key_to_canvas_p99_ms "$work/web")
  won=$(value won_to_next_board_ms "$work/web")
  board=$(value next_board_median_ms "$work/web")
  move=$(value move_median_ms "$work/web")
  busy_page=$(value idle_page_busy_share "$work/web")
  busy_blank=$(value blank_page_busy_share "$work/web")
  row "web page: first frame after navigation, median" "$(fmt "$first" 1)" ms "$(ratio "$first" "$blank_first")" "blank page $(fmt "$blank_first" 1) ms" "<= 100 ms" "$(below "$first" 100.0001)" "$web_cmd"
  row "web page: key to canvas, median / p99" "$(fmt "$k_med" 1) / $(fmt "$k_p99" 1)" ms "$(ratio "$k_med" "$frame")" "animation frame $(fmt "$frame" 1) ms" "<= 1 frame" "$(below "$k_med" "$(awk -v f="$frame" 'BEGIN { print f + 0.5 }')")" "$web_cmd"
  row "web page: won level 1 to level 2's board on the canvas" "$(fmt "$won" 1)" ms "$(ratio "$won" "$move")" "a move $(fmt "$move" 1) ms" "<= 20 ms" "$(below "$won" 20.0001)" "$web_cmd"
  row "  Esc in level 2 to its fresh board, median" "$(fmt "$board" 1)" ms "$(ratio "$board" "$move")" "a move $(fmt "$move" 1) ms" "<= 20 ms" "$(below "$board" 20.0001)" "$web_cmd"
  row "web page idle: main thread per wall second" "$(fmt "$(awk -v a="$busy_page" 'BEGIN { print a * 100 }')" 2)" % "$(ratio "$busy_page" "$busy_blank")" "blank page $(fmt "$(awk -v a="$busy_blank" 'BEGIN { print a * 100 }')" 2) %" "<= blank + 1 point" "$(below "$busy_page" "$(awk -v b="$busy_blank" 'BEGIN { print b + 0.01 }')")" "$web_cmd   # Chromium's TaskDuration over 5 s"
}
if command -v emcmake >/dev/null || scripts/packages.sh emscripten chromium >/dev/null 2>&1; then
  echo "the web page in headless Chromium..." >&2
  measure_web
else
  echo "no emscripten: the web page's figures are skipped" >&2
fi

# ---- The table.
echo
echo "Micro-benchmarks (median of $((quick ? 3 : 5)) repetitions):"
python3 - "$work/micro.json" <<'EOF'
import json, sys
data = json.load(open(sys.argv[1]))
for b in data["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    per = 1e9 / b["items_per_second"] if "items_per_second" in b else b["real_time"]
    print(f"  {b['run_name']:<34} {per:10.1f} ns" + ("  (per item)" if "items_per_second" in b else ""))
EOF
echo
echo "Figures (load average $(cut -d' ' -f1-3 /proc/loadavg)):"
{
  echo "figure|value|ratio|baseline|target|met"
  for r in "${rows[@]}"; do echo "$r"; done
} | awk -F'|' '
  { for (i = 1; i <= NF; i++) { cell[NR, i] = $i; if (length($i) > width[i]) width[i] = length($i) } }
  NF > fields { fields = NF }
  END { for (r = 1; r <= NR; r++) { line = ""; for (i = 1; i <= fields; i++) line = line sprintf("%-*s  ", width[i], cell[r, i]); sub(/ +$/, "", line); print line } }'
echo
echo "Commands:"
for c in "${commands[@]}"; do echo "  $c"; done

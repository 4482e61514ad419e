#!/usr/bin/env bash
# Measures how fast the game answers, how soon a won level starts the next, and
# what it costs in memory and processor time, each against a baseline taken in
# the same run, and prints the table with the command behind every figure.
#
#   scripts/figures.sh [--quick] [--window]
#
# Builds a Release tree in build-bench (the bench preset, after scripts/test.sh
# has installed the packages), and the game's programs linked statically in
# build-bench-static (the bench-static preset).
# --quick takes fewer samples; --window measures only the window's key to
# photon on X11, with and without every processor compiling. Machines are
# shared and noisy: the figures are for reading, never a pass or a fail.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-bench
quick=0
window_only=0
for word in "$@"; do
  case $word in
    --quick) quick=1 ;;
    --window) window_only=1 ;;
    *) echo "usage: scripts/figures.sh [--quick] [--window]" >&2; exit 2 ;;
  esac
done
moves=$((quick ? 1000 : 3000))
# A lost level's 300th restart is one of the figures, quick or not.
starts=300
photons=$((quick ? 100 : 300))

# The Release build that players get from a package.
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
bin=$build/bin
bench=$build/bench/bin

work=$(mktemp -d)
xserver=
weston=
window=
wpid=
loads=()
cleanup() {
  if [ "${#loads[@]}" -gt 0 ]; then kill "${loads[@]}" 2>/dev/null || true; fi
  # glt-window's own stop signal ends the chain it runs; a window stuck
  # before it handles signals is killed.
  if [ -n "$window" ] && [ -z "$wpid" ]; then wpid=$(pgrep -P "$window" | head -1 || true); fi
  if [ -n "$wpid" ]; then
    kill "$wpid" 2>/dev/null || true
    sleep 1
    kill -9 "$wpid" 2>/dev/null || true
  fi
  if [ -n "$window" ]; then wait "$window" 2>/dev/null || true; fi
  if [ -n "$weston" ]; then kill "$weston" 2>/dev/null || true; fi
  if [ -n "$xserver" ]; then kill "$xserver" 2>/dev/null || true; fi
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

if [ "$window_only" = 0 ]; then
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

# ---- 1. Key to screen, headless, in pollKey's two regimes, each against an
# echo program that polls the same way and is typed at the same gaps.
echo "key to screen ($moves moves)..." >&2
k2s_cmd="$bench/glt-figures key-to-screen $bin $bench $moves"
$k2s_cmd >"$work/k2s"
for regime in spinning asleep; do
  k_med=$(value ${regime}_median_us "$work/k2s")
  k_p99=$(value ${regime}_p99_us "$work/k2s")
  e_med=$(value ${regime}_echo_median_us "$work/k2s")
  e_p99=$(value ${regime}_echo_p99_us "$work/k2s")
  [ $regime = spinning ] && what="typed 0.05-0.5 ms after the last key" || what="typed 3-12 ms after the last key"
  row "key to screen, game $what, median" "$(fmt "$k_med" 2)" us "$(ratio "$k_med" "$e_med")" "echo $(fmt "$e_med" 2) us" "< 50 us" "$(below "$k_med" 50)" "$k2s_cmd"
  row "  99th percentile" "$(fmt "$k_p99" 2)" us "$(ratio "$k_p99" "$e_p99")" "echo $(fmt "$e_p99" 2) us" "< 1000 us" "$(below "$k_p99" 1000)" "$k2s_cmd"
done
asleep_echo_p99=$e_p99

# ---- 2. Win to next level, and a lost level's restarts, against two chained
# trivial programs started the same way.
echo "win to next level ($starts starts)..." >&2
win_cmd="$bench/glt-figures win-to-next $bin $bench $starts"
$win_cmd >"$work/win"
w_med=$(value win_to_next_median_us "$work/win")
b_med=$(value trivial_chain_median_us "$work/win")
w_ratio=$(ratio "$w_med" "$b_med")
row "win to next level's first poll, median" "$(fmt "$(awk -v a="$w_med" 'BEGIN { print a / 1000 }')" 2)" ms "$w_ratio" "trivial chain $(fmt "$(awk -v a="$b_med" 'BEGIN { print a / 1000 }')" 2) ms" "< 5 ms, <= 2x" "$(both "$(below "$w_med" 5000)" "$(below "$w_ratio" 2.0001)")" "$win_cmd"
r_early=$(value restart_early_median_us "$work/win")
r_late=$(value restart_late_median_us "$work/win")
t_early=$(value trivial_restart_early_median_us "$work/win")
t_late=$(value trivial_restart_late_median_us "$work/win")
r_ratio=$(ratio "$r_late" "$r_early")
row "restart of a level, starts $((starts - 19))-$starts, median" "$(fmt "$(awk -v a="$r_late" 'BEGIN { print a / 1000 }')" 2)" ms "$r_ratio" "starts 3-22 $(fmt "$(awk -v a="$r_early" 'BEGIN { print a / 1000 }')" 2) ms" "<= 1.5x" "$(below "$r_ratio" 1.5001)" "$win_cmd"
row "  trivial chain, the same starts" "$(fmt "$(awk -v a="$t_late" 'BEGIN { print a / 1000 }')" 2)" ms "$(ratio "$t_late" "$t_early")" "starts 3-22 $(fmt "$(awk -v a="$t_early" 'BEGIN { print a / 1000 }')" 2) ms" "-" "-" "$win_cmd"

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
row "  next key after 1 s without, worst of 5" "$(fmt "$idle_key")" us "$(ratio "$idle_key" "$asleep_echo_p99")" "asleep echo p99 $(fmt "$asleep_echo_p99") us" "< 1000 us" "$(below "$idle_key" 1000)" "$pass_cmd"

# ---- 4. Memory.
echo "memory..." >&2
keys=$("$bench/glt-figures" route 2)
# Every jewel taken, one step short of the Window, then Esc.
printf '%s\033' "${keys%?}" >"$work/level2.keys"
level_cmd="GLT_DISPLAY=none /usr/bin/time -v $bin/GLT2 < KEYS   # every jewel, then Esc"
GLT_DISPLAY=none /usr/bin/time -v -o "$work/level.time" "$bin/GLT2" <"$work/level2.keys" >/dev/null
# The trivial program ends at its first key: one byte of input.
printf ' ' >"$work/one.key"
GLT_DISPLAY=none /usr/bin/time -v -o "$work/trivial.time" "$bench/glt-trivial-child" <"$work/one.key" >/dev/null
level_kib=$(peak_kib "$work/level.time")
trivial_kib=$(peak_kib "$work/trivial.time")
row "level program, peak resident" "$(fmt "$(awk -v a="$level_kib" 'BEGIN { print a / 1024 }')" 2)" MiB "$(ratio "$level_kib" "$trivial_kib")" "trivial program $(fmt "$(awk -v a="$trivial_kib" 'BEGIN { print a / 1024 }')" 2) MiB" "< 3 MiB" "$(below "$level_kib" 3072)" "$level_cmd"
# A level program's whole run, from nothing: its start, the board, every
# jewel and Esc, against the trivial program's start and end.
if command -v hyperfine >/dev/null; then
  echo "a level program from start to end (hyperfine)..." >&2
  run_cmd="hyperfine -N --warmup 20 --runs $((quick ? 200 : 1000)) 'bash -c \"GLT_DISPLAY=none $bin/GLT2 < KEYS\"' 'bash -c \"GLT_DISPLAY=none $bench/glt-trivial-child < ONE_KEY\"'"
  hyperfine -N --warmup 20 --runs $((quick ? 200 : 1000)) --export-json "$work/start.json" \
    "bash -c 'GLT_DISPLAY=none $bin/GLT2 < $work/level2.keys > /dev/null'" \
    "bash -c 'GLT_DISPLAY=none $bench/glt-trivial-child < $work/one.key'" >/dev/null 2>&1
  read -r run_ms trivial_ms < <(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(r[0]["median"] * 1000, r[1]["median"] * 1000)' "$work/start.json")
  row "level program start to end, every jewel and Esc" "$(fmt "$run_ms" 2)" ms "$(ratio "$run_ms" "$trivial_ms")" "trivial program $(fmt "$trivial_ms" 2) ms" "-" "-" "$run_cmd"
fi

# ---- Linked dynamically (the default, as distributions link) against the
# same programs linked statically (-DGLT_STATIC_PROGRAMS=ON, in
# build-bench-static): a level's start as a whole glt-console run (the driver
# starts the level, waits until it polls for keys, and ends it), and the six
# programs' size.
echo "a level's start, linked dynamically and statically..." >&2
static=$root/build-bench-static
cmake --preset bench-static >/dev/null
cmake --build --preset bench-static --target game-programs >/dev/null
# The game's programs as the build names them, one a line.
mapfile -t programs <"$build/game-programs.txt"
programs_kib() { (cd "$1" && du -b "${programs[@]}") | awk '{ t += $1 } END { print t / 1024 }'; }
dynamic_kib=$(programs_kib "$bin")
static_kib=$(programs_kib "$static/bin")
if command -v hyperfine >/dev/null; then
  level_start() { echo "$bin/glt-console --graphics $1/GLT2 idle close"; }
  linking_cmd="hyperfine -N --warmup 20 --runs $((quick ? 200 : 1000)) '$(level_start "$bin")' '$(level_start "$static/bin")'"
  hyperfine -N --warmup 20 --runs $((quick ? 200 : 1000)) --export-json "$work/linking.json" \
    "$(level_start "$bin")" "$(level_start "$static/bin")" >/dev/null 2>&1
  read -r dynamic_ms static_ms < <(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(r[0]["median"] * 1000, r[1]["median"] * 1000)' "$work/linking.json")
  row "level start linked dynamically (whole glt-console run), median" "$(fmt "$dynamic_ms" 2)" ms "$(ratio "$dynamic_ms" "$static_ms")" "linked statically $(fmt "$static_ms" 2) ms" "-" "-" "$linking_cmd"
fi
row "  the ${#programs[@]} programs on disk, linked dynamically" "$(fmt "$(awk -v a="$dynamic_kib" 'BEGIN { print a / 1024 }')" 2)" MiB "$(ratio "$dynamic_kib" "$static_kib")" "linked statically $(fmt "$(awk -v a="$static_kib" 'BEGIN { print a / 1024 }')" 2) MiB" "-" "-" "du -b ${programs[*]} in $bin and $static/bin"

chain_cmd="$bench/glt-figures chain-memory $bin"
$chain_cmd >"$work/chain"
chain_kib=$(value chain_peak_kib "$work/chain" | cut -d. -f1)
# A program of every level: as many as the build's table holds.
chain_levels=$(value chain_levels "$work/chain" | cut -d. -f1)

fi

# ---- 3 and 5. The window, on virtual X displays, against a bare SDL window
# of the same size drawing the same way (glt-bare-window), which redraws all
# of itself on every key, and a window of raw Xlib calls (glt-bare-xlib).
# measure_window SIZE COMMAND...: starts the window under /usr/bin/time with
# its trace on, makes it SIZE (WxH; - leaves it as it opens), counts its
# wake-ups (context switches of all its threads) and its processor time over
# 5 s with nothing changing (not with idle_spell=0), then times key to
# photon for "d" and "a" in turn, 40 ms apart, pairing each key of the trace
# with the first frame that shows a change, and reads its peak memory. Sets
# w_wakes, w_idle, p_med, p_p90, p_p99, p_count, w_kib, and the median steps
# of those frames in us: f_convert, f_scale, f_present; with latencies=FILE,
# adds each key's time to FILE. With key_window set (Weston's output), the
# keys go there and the window is left at its size. The game's window keeps
# its size between runs: each run starts from none kept.
key_window=
idle_spell=1
latencies=
measure_window() {
  local size=$1
  shift
  : >"$work/trace"
  rm -rf "$work/state"
  XDG_STATE_HOME="$work/state" GLT_WINDOW_TRACE="$work/trace" /usr/bin/time -v -o "$work/window.time" "$@" \
    >/dev/null 2>"$work/window.err" &
  window=$!
  local id s0 s1 c0 c1 t0 t1 from keys
  for _ in $(seq 200); do
    # Not started yet under a busy machine: no match is no failure.
    wpid=$(pgrep -P "$window" | head -1 || true)
    [ -n "$wpid" ] && break
    sleep 0.05
  done
  if [ -n "$key_window" ]; then
    id=$key_window
    sleep 1  # until the window shows
  else
    id=$(timeout 10 xdotool search --sync --pid "$wpid" | head -1 || true)
  fi
  if [ -z "$id" ]; then
    # Seen once on a busy machine: SDL's window never mapped. That run is left out.
    echo "  $1 showed no window within 10 s: left out" >&2
    kill -9 "$wpid" 2>/dev/null || true
    wait "$window" || true
    window='' wpid='' p_med=0 p_p90=0 p_p99=0 p_count=0 w_kib=0 w_wakes=0 w_idle=0 f_convert=0 f_scale=0 f_present=0
    return 0
  fi
  [ "$size" != - ] && xdotool windowsize --sync "$id" "${size%x*}" "${size#*x}"
  xdotool windowfocus --sync "$id"
  sleep 1
  if [ "$idle_spell" = 1 ]; then
    s0=$(switches "$wpid"); c0=$(cpu_ns "$wpid"); t0=$(now_ns)
    sleep 5
    s1=$(switches "$wpid"); c1=$(cpu_ns "$wpid"); t1=$(now_ns)
    w_wakes=$(awk -v s="$((s1 - s0))" -v t="$((t1 - t0))" 'BEGIN { print s / (t / 1e9) }')
    w_idle=$(awk -v c="$((c1 - c0))" -v t="$((t1 - t0))" 'BEGIN { print c / t }')
  fi
  from=$(stat -c %s "$work/trace")
  keys=()
  for ((i = 0; i < photons / 2; i++)); do keys+=(d a); done
  xdotool key --delay 40 "${keys[@]}"
  sleep 0.5
  # Each key's time to its photon in ms, one a line, then the frames' steps.
  awk '
    $1 == "key" { pending[++n] = $2; seen[n] = $3 }
    $1 == "frame" {
      for (i = done + 1; i <= n; i++) if ($3 != seen[i]) { print "lat", ($2 - pending[i]) / 1e6; done = i; answered = 1 }
      if (answered && NF >= 6) print "steps", $4 / 1e3, $5 / 1e3, $6 / 1e3
      answered = 0
    }' <(tail -c +$((from + 1)) "$work/trace") >"$work/paired"
  awk '$1 == "lat" { print $2 }' "$work/paired" >"$work/lat"
  [ -n "$latencies" ] && cat "$work/lat" >>"$latencies"
  read -r p_med p_p90 p_p99 p_count < <(photon_stats "$work/lat")
  read -r f_convert f_scale f_present < <(awk '
    function median(a, n,   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      return n == 0 ? 0 : a[int((n + 1) / 2)]
    }
    $1 == "steps" { conv[++f] = $2; scal[f] = $3; pres[f] = $4 }
    END { printf "%f %f %f\n", median(conv, f), median(scal, f), median(pres, f) }' "$work/paired")
  xdotool key Escape
  # A key lost on a busy machine does not stop the run: the stop signal ends
  # the window too, and a bare window stuck in SDL's start (seen on a busy
  # machine: its window shown, SDL_CreateWindow never returning) is killed.
  for _ in $(seq 100); do kill -0 "$wpid" 2>/dev/null || break; sleep 0.05; done
  kill "$wpid" 2>/dev/null || true
  for _ in $(seq 20); do kill -0 "$wpid" 2>/dev/null || break; sleep 0.05; done
  kill -9 "$wpid" 2>/dev/null || true
  wait "$window" || true
  window=
  wpid=
  w_kib=$(peak_kib "$work/window.time")
}
# photon_stats FILE: the median, 90th and 99th percentile and count of the
# times in FILE, one a line.
photon_stats() {
  sort -g "$1" | awk '
    { v[++n] = $1 }
    function at(p,   i) { i = int(n * p + 0.5); if (i < 1) i = 1; return v[i] }
    END { if (n == 0) print "0 0 0 0"; else printf "%f %f %f %d\n", at(0.5), at(0.9), at(0.99), n }'
}
switches() { cat /proc/"$1"/task/*/status | awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { print s }'; }
mib() { fmt "$(awk -v a="$1" 'BEGIN { print a / 1024 }')" 1; }

# One X server of each size: SIZE as the screen, the window's default size
# on it (960x720 on 1280x1024) or the whole screen.
start_xserver() {
  Xvfb -displayfd 3 -screen 0 "$1"x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xserver=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  DISPLAY=:$(head -1 "$work/display")
  export DISPLAY
  : >"$work/display"
}
stop_xserver() { kill "$xserver" 2>/dev/null || true; wait "$xserver" 2>/dev/null || true; xserver=; }

if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  unset WAYLAND_DISPLAY GLT_CONSOLE GLT_DISPLAY
  photon_cmd="GLT_WINDOW_TRACE=FILE glt-window $bin/GLT2 on Xvfb; xdotool key --delay 40 d a ...; each key of FILE to the next frame that changed"
  bare_cmd="GLT_WINDOW_TRACE=FILE $bench/glt-bare-window W H surface and $bench/glt-bare-xlib W H, keyed and paired the same way"
  # The size the game's window is made on each screen (-: as it opens), and the bare windows'.
  screen_sizes() {
    if [ "$1" = 1280x1024 ]; then size=- bare_size="960 720" label="960x720 (default)"; else size=3840x2160 bare_size="3840 2160" label="3840x2160"; fi
  }
  for screen in 1280x1024 3840x2160; do
    start_xserver "$screen"
    screen_sizes "$screen"
    echo "the window at $label on Xvfb ($photons keys)..." >&2
    measure_window "$size" "$bin/glt-window" "$bin/GLT2"
    g_med=$p_med g_p90=$p_p90 g_p99=$p_p99 g_count=$p_count g_kib=$w_kib g_wakes=$w_wakes g_idle=$w_idle
    g_steps="$(fmt "$f_convert") / $(fmt "$f_scale") / $(fmt "$f_present")"
    # shellcheck disable=SC2086
    measure_window - "$bench/glt-bare-window" $bare_size surface
    b_med=$p_med b_p90=$p_p90 b_p99=$p_p99 b_kib=$w_kib b_wakes=$w_wakes
    # shellcheck disable=SC2086
    idle_spell=0 measure_window - "$bench/glt-bare-xlib" $bare_size
    x_med=$p_med x_p90=$p_p90
    stop_xserver
    p_ratio=$(ratio "$g_med" "$b_med")
    row "key to photon at $label, median" "$(fmt "$g_med" 2)" ms "$p_ratio" "bare SDL window $(fmt "$b_med" 2) ms, Xlib $(fmt "$x_med" 2) ms" "<= 1.5x" "$(below "$p_ratio" 1.5001)" "$photon_cmd   # $g_count keys; baselines: $bare_cmd"
    row "  90th percentile" "$(fmt "$g_p90" 2)" ms "$(ratio "$g_p90" "$b_p90")" "bare SDL window $(fmt "$b_p90" 2) ms, Xlib $(fmt "$x_p90" 2) ms" "-" "-" "$photon_cmd"
    row "  99th percentile" "$(fmt "$g_p99" 2)" ms "$(ratio "$g_p99" "$b_p99")" "bare SDL window $(fmt "$b_p99" 2) ms" "-" "-" "$photon_cmd"
    row "  that frame: convert / scale / present, median" "$g_steps" us "-" "-" "-" "-" "the trace's frame lines (ns of each step)"
    if [ "$screen" = 1280x1024 ]; then target="< 64 MiB" met=$(below "$g_kib" 65536); window_kib=$g_kib bare_kib=$b_kib; else target="<= 48 MiB" met=$(below "$g_kib" 49153); fi
    row "glt-window at $label, peak resident" "$(mib "$g_kib")" MiB "$(ratio "$g_kib" "$b_kib")" "bare SDL window $(mib "$b_kib") MiB" "$target" "$met" "/usr/bin/time -v glt-window $bin/GLT2 (Xvfb $screen)"
    row "glt-window at $label, idle: wake-ups a second" "$(fmt "$g_wakes" 1)" /s "-" "bare SDL window $(fmt "$b_wakes" 1) /s" "0 /s" "$(below "$g_wakes" 0.5)" "context switches of every thread of glt-window (/proc/PID/task/*/status) over 5 s with nothing changing"
    row "  processor per wall second" "$(fmt "$(awk -v a="$g_idle" 'BEGIN { print a * 100 }')" 2)" % "$(ratio "$g_idle" "${busy:-0}")" "playing level $(fmt "$(awk -v a="${busy:-0}" 'BEGIN { print a * 100 }')" 0) %" "< 2 %" "$(below "$g_idle" 0.02)" "/proc/PID/task/*/schedstat of glt-window over the same 5 s"
  done
  if [ "$window_only" = 0 ]; then
    total_kib=$((chain_kib + window_kib))
    base_kib=$((chain_levels * trivial_kib + bare_kib))
    row "whole chain: $chain_levels levels and the window" "$(mib "$total_kib")" MiB "$(ratio "$total_kib" "$base_kib")" "$chain_levels trivial + bare SDL window $(mib "$base_kib") MiB" "< 80 MiB" "$(below "$total_kib" 81920)" "$chain_cmd (VmHWM of every level program summed), plus glt-window's peak at 960x720"
  fi

  # ---- The same with every processor compiling a small file in a loop, as
  # a player's machine is while something builds (a churn of short
  # processes, each wanting a processor at once): the three windows in turn,
  # round after round, so that all three see the same load.
  cat >"$work/load.c" <<'EOF'
#include <stdio.h>
#include <string.h>
struct cell { int x, y, kind; char name[16]; };
static int score(const struct cell *cells, int n) {
  int total = 0;
  for (int i = 0; i < n; ++i) total += cells[i].kind * (cells[i].x + 3 * cells[i].y) + (int)strlen(cells[i].name);
  return total;
}
int main(void) {
  struct cell cells[64];
  for (int i = 0; i < 64; ++i) { cells[i].x = i % 8; cells[i].y = i / 8; cells[i].kind = i % 5; snprintf(cells[i].name, 16, "cell%d", i); }
  printf("%d\n", score(cells, 64));
  return 0;
}
EOF
  for ((i = 0; i < $(nproc); i++)); do
    (set +e; while :; do cc -O2 -c "$work/load.c" -o "$work/load-$i.o" >/dev/null 2>&1; done) &
    loads+=($!)
  done
  load_cmd="$(nproc) loops of cc -O2 -c load.c (a 15-line C file), one a processor"
  rounds=$((quick ? 2 : 3))
  idle_spell=0
  for screen in 1280x1024 3840x2160; do
    start_xserver "$screen"
    screen_sizes "$screen"
    echo "the window at $label on Xvfb, every processor compiling ($rounds rounds of $photons keys)..." >&2
    for kind in game sdl xlib; do : >"$work/lat-$kind"; done
    for ((round = 0; round < rounds; round++)); do
      latencies=$work/lat-game measure_window "$size" "$bin/glt-window" "$bin/GLT2"
      # shellcheck disable=SC2086
      latencies=$work/lat-sdl measure_window - "$bench/glt-bare-window" $bare_size surface
      # shellcheck disable=SC2086
      latencies=$work/lat-xlib measure_window - "$bench/glt-bare-xlib" $bare_size
    done
    stop_xserver
    read -r g_med g_p90 _ g_count < <(photon_stats "$work/lat-game")
    read -r b_med b_p90 _ _ < <(photon_stats "$work/lat-sdl")
    read -r x_med x_p90 _ _ < <(photon_stats "$work/lat-xlib")
    row "key to photon at $label, every processor compiling, median" "$(fmt "$g_med" 2)" ms "$(ratio "$g_med" "$b_med")" "bare SDL window $(fmt "$b_med" 2) ms, Xlib $(fmt "$x_med" 2) ms" "<= bare SDL" "$(below "$g_med" "$(awk -v b="$b_med" 'BEGIN { print b + 0.0001 }')")" "$photon_cmd, under $load_cmd   # $g_count keys in $rounds rounds; baselines: $bare_cmd, in turn with it"
    row "  90th percentile" "$(fmt "$g_p90" 2)" ms "$(ratio "$g_p90" "$b_p90")" "bare SDL window $(fmt "$b_p90" 2) ms, Xlib $(fmt "$x_p90" 2) ms" "<= bare SDL" "$(below "$g_p90" "$(awk -v b="$b_p90" 'BEGIN { print b + 0.0001 }')")" "$photon_cmd, under $load_cmd"
  done
  idle_spell=1
  kill "${loads[@]}" 2>/dev/null || true
  wait "${loads[@]}" 2>/dev/null || true
  loads=()
else
  echo "no Xvfb or xdotool: the window's figures are skipped" >&2
fi

if [ "$window_only" = 0 ]; then
# ---- The window on Wayland: Weston's X11 backend nested in an Xvfb of the
# output's size, at scale 1 and 2, keys typed into Weston's seat, against
# the bare SDL window on the same compositor. There SDL has no window
# surface of its own: both draw through SDL's default renderer (OpenGL,
# drawn in software without a GPU).
start_weston() {
  start_xserver "$((1280 * $1))x$((1024 * $1))"
  mkdir -p "$work/runtime"
  chmod 700 "$work/runtime"
  XDG_RUNTIME_DIR=$work/runtime weston --backend=x11-backend.so --width=1280 --height=1024 --scale="$1" \
    --use-pixman --idle-time=0 --no-config --socket=glt-figures >"$work/weston.log" 2>&1 &
  weston=$!
  key_window=
  for _ in $(seq 200); do
    [ -S "$work/runtime/glt-figures" ] && key_window=$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -1)
    [ -n "$key_window" ] && break
    sleep 0.05
  done
}
stop_weston() { kill "$weston" 2>/dev/null || true; wait "$weston" 2>/dev/null || true; weston=''; key_window=''; stop_xserver; }
if command -v weston >/dev/null && command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  on_weston=(env -u DISPLAY WAYLAND_DISPLAY=glt-figures XDG_RUNTIME_DIR="$work/runtime")
  weston_cmd="weston --backend=x11-backend.so --width=1280 --height=1024 --scale=S --use-pixman in Xvfb; GLT_WINDOW_TRACE=FILE glt-window $bin/GLT2 with WAYLAND_DISPLAY only; xdotool key --delay 40 d a ... into Weston's window"
  # Each window on a Weston of its own: desktop-shell gives the keyboard
  # to a window that appears, but not always to the second one.
  for scale in 1 2; do
    echo "the window under Weston at scale $scale ($photons keys)..." >&2
    start_weston "$scale"
    measure_window - "${on_weston[@]}" "$bin/glt-window" "$bin/GLT2"
    stop_weston
    g_med=$p_med g_p99=$p_p99 g_count=$p_count g_kib=$w_kib
    g_steps="$(fmt "$f_convert") / $(fmt "$f_scale") / $(fmt "$f_present")"
    start_weston "$scale"
    measure_window - "${on_weston[@]}" "$bench/glt-bare-window" 960 720 opengl
    stop_weston
    b_med=$p_med b_p99=$p_p99 b_kib=$w_kib
    p_ratio=$(ratio "$g_med" "$b_med")
    label="Weston at scale $scale, 960x720 window ($((960 * scale))x$((720 * scale)) pixels)"
    row "key to photon under $label, median" "$(fmt "$g_med" 2)" ms "$p_ratio" "bare SDL window $(fmt "$b_med" 2) ms" "<= 1.5x" "$(below "$p_ratio" 1.5001)" "$weston_cmd   # $g_count keys; baseline: glt-bare-window 960 720 opengl on the same Weston"
    row "  99th percentile" "$(fmt "$g_p99" 2)" ms "$(ratio "$g_p99" "$b_p99")" "bare SDL window $(fmt "$b_p99" 2) ms" "-" "-" "$weston_cmd"
    row "  that frame: convert / scale / present, median" "$g_steps" us "-" "-" "-" "-" "the trace's frame lines (ns of each step)"
    row "glt-window under Weston at scale $scale, peak resident" "$(mib "$g_kib")" MiB "$(ratio "$g_kib" "$b_kib")" "bare SDL window $(mib "$b_kib") MiB" "-" "-" "/usr/bin/time -v glt-window $bin/GLT2 (Weston, scale $scale)"
  done
else
  echo "no weston: the window's figures under Wayland are skipped" >&2
fi
row "$chain_levels level programs loaded (headless)" "$(fmt "$(awk -v a="$chain_kib" 'BEGIN { print a / 1024 }')" 1)" MiB "$(ratio "$chain_kib" "$((chain_levels * trivial_kib))")" "$chain_levels trivial $(fmt "$(awk -v a="$((chain_levels * trivial_kib))" 'BEGIN { print a / 1024 }')" 1) MiB" "-" "-" "$chain_cmd   # VmHWM of every level program summed"

# ---- 7. The web page (scripts/web.sh builds it), in headless Chromium.
# Download against the native GLT1 it holds the same code as, first frame
# against a blank page's, key and next board against the animation frame and
# a move, the idle page against a blank page.
measure_web() {
  scripts/web.sh --build >/dev/null
  (cd web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  cmake --build --preset default --target glt-test-routes >/dev/null
  local page_gz one_gz native_gz
  page_gz=$(cat build-web/site/index.html build-web/site/index.js build-web/site/index.wasm | gzip -9 | wc -c)
  one_gz=$(gzip -9 <build-web/site/glimmerthief.html | wc -c)
  native_gz=$(gzip -9 <"$bin/GLT1" | wc -c)
  row "web page download, gzipped (index.html, .js, .wasm)" "$(fmt "$(awk -v a="$page_gz" 'BEGIN { print a / 1024 }')" 1)" KiB "$(ratio "$page_gz" "$native_gz")" "native GLT1 $(fmt "$(awk -v a="$native_gz" 'BEGIN { print a / 1024 }')" 0) KiB" "<= 100 KB" "$(below "$page_gz" 100001)" "cat build-web/site/index.{html,js,wasm} | gzip -9 | wc -c"
  row "  one-file page, gzipped" "$(fmt "$(awk -v a="$one_gz" 'BEGIN { print a / 1024 }')" 1)" KiB "$(ratio "$one_gz" "$native_gz")" "native GLT1" "-" "-" "gzip -9 < build-web/site/glimmerthief.html | wc -c"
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
  phone_first=$(value phone_first_frame_median_ms "$work/web")
  phone_blank=$(value phone_blank_first_frame_median_ms "$work/web")
  offline_first=$(value offline_first_frame_median_ms "$work/web")
  key_running=$(value key_thread_ms_running "$work/web")
  key_ended=$(value key_thread_ms_ended "$work/web")
  slow_first=$(value slow4g_first_frame_median_ms "$work/web")
  slow_blank=$(value slow4g_blank_first_frame_median_ms "$work/web")
  visit_bytes=$(value first_visit_bytes "$work/web")
  gzipped_bytes=$(value page_gzipped_bytes "$work/web")
  worker_key=$(value worker_key_to_canvas_median_ms "$work/web")
  busy_page=$(value idle_page_busy_share "$work/web")
  busy_blank=$(value blank_page_busy_share "$work/web")
  row "web page: first frame after navigation, median" "$(fmt "$first" 1)" ms "$(ratio "$first" "$blank_first")" "blank page $(fmt "$blank_first" 1) ms" "<= 100 ms" "$(below "$first" 100.0001)" "$web_cmd"
  row "  on a phone's viewport (390x844, 3 device pixels a CSS pixel, touch), median" "$(fmt "$phone_first" 1)" ms "$(ratio "$phone_first" "$phone_blank")" "blank page there $(fmt "$phone_blank" 1) ms" "<= 100 ms" "$(below "$phone_first" 100.0001)" "$web_cmd"
  row "  started by its service worker with no server, median" "$(fmt "$offline_first" 1)" ms "$(ratio "$offline_first" "$first")" "the first visit $(fmt "$first" 1) ms" "<= first visit" "$(below "$offline_first" "$(awk -v f="$first" 'BEGIN { print f + 0.0001 }')")" "$web_cmd"
  row "  on that phone over a network throttled to Slow 4G (562.5 ms, 1.44 Mbit/s), median" "$(fmt "$slow_first" 0)" ms "$(ratio "$slow_first" "$slow_blank")" "blank page there $(fmt "$slow_blank" 0) ms" "-" "-" "$web_cmd   # DevTools' network emulation"
  row "web page: a first visit's bytes over the wire, worker installed" "$(fmt "$(awk -v a="$visit_bytes" 'BEGIN { print a / 1024 }')" 1)" KiB "$(ratio "$visit_bytes" "$gzipped_bytes")" "the page's files gzipped $(fmt "$(awk -v a="$gzipped_bytes" 'BEGIN { print a / 1024 }')" 1) KiB" "<= 1.3x" "$(below "$visit_bytes" "$(awk -v g="$gzipped_bytes" 'BEGIN { print g * 1.3 + 1 }')")" "$web_cmd   # bytes web/serve.mjs wrote until navigator.serviceWorker.ready"
  row "web page: main-thread time of a key, game running (keys flooding in)" "$(fmt "$key_running" 3)" ms "$(ratio "$key_running" "$key_ended")" "the ended page $(fmt "$key_ended" 3) ms" "<= 4x" "$(below "$key_running" "$(awk -v e="$key_ended" 'BEGIN { print e * 4 + 0.0001 }')")" "$web_cmd   # Chromium's TaskDuration"
  row "web page: key to canvas, median / p99" "$(fmt "$k_med" 1) / $(fmt "$k_p99" 1)" ms "$(ratio "$k_med" "$frame")" "animation frame $(fmt "$frame" 1) ms" "<= 1 frame" "$(below "$k_med" "$(awk -v f="$frame" 'BEGIN { print f + 0.5 }')")" "$web_cmd"
  row "  served by its service worker, median" "$(fmt "$worker_key" 1)" ms "$(ratio "$worker_key" "$frame")" "animation frame $(fmt "$frame" 1) ms" "<= 1 frame" "$(below "$worker_key" "$(awk -v f="$frame" 'BEGIN { print f + 0.5 }')")" "$web_cmd"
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

fi

# ---- The table.
if [ "$window_only" = 0 ]; then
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
fi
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

#!/bin/sh
# The window's figures under Wine on this machine: time from process start
# to the first painted main window, one LayoutWindow pass and single
# paints, then the CPU the window adds to the engine. Runs on a private X
# server and the live tests' private PulseAudio server (with a speaking
# microphone), so the engine really processes a voice. Needs scripts/build
# to have run.
#   bench/gui_bench.sh [RUNS] [CPU_SECONDS]
# RUNS 0 skips the start-up, layout and paint timings. ORVALEN_BENCH_EXE
# names another Orvalen.exe to measure (an older build, for a before/after).
#
# The CPU spans are measured side by side: the command-line program's
# `run` (the same engine, no window) runs on the same server during every
# span of the windowed program, so both see the same load of the machine,
# and the window's cost is the difference of the two in each span.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
RUNS=${1:-5}
SECONDS_CPU=${2:-30}
export WINEPREFIX="${ORVALEN_WINEPREFIX:-$ROOT/build/wineprefix}"
export WINEDEBUG=-all
WIN=${ORVALEN_WIN_BIN:-$ROOT/build/win}
NATIVE=${ORVALEN_NATIVE_BIN:-$ROOT/build/bin}
EXE=${ORVALEN_BENCH_EXE:-$WIN/Orvalen.exe}
OUT=build/bench
mkdir -p "$OUT"
winpath() { printf 'Z:%s' "$1" | tr '/' '\\'; }
ticks() { [ -n "$1" ] && [ -r "/proc/$1/stat" ] && awk '{print $14 + $15}' "/proc/$1/stat" || echo 0; }

if [ "${1:-}" = "--inner" ]; then
  RUNS=$2 SECONDS_CPU=$3
  if [ "$RUNS" -gt 0 ]; then
    wine "$WIN/orvalen_uidriver.exe" bench --exe "$(winpath "$EXE")" --runs "$RUNS"
  fi
  # The engine without a window, started first and left running through
  # every span (a private copy, so that its command line names only this
  # run); stopped by its own process id at the end.
  cli="$ROOT/$OUT/orvalen-cli-bench-$$.exe"
  cp "$WIN/orvalen-cli.exe" "$cli"
  wine "$cli" run --out "CABLE Input" --seconds $((6 * (SECONDS_CPU + 3) + 90)) >/dev/null 2>&1 &
  cli_job=$!
  sleep 5
  clipid=$(grep -l -a "orvalen-cli-bench-$$" /proc/[0-9]*/cmdline 2>/dev/null | grep -v self | head -n 1 | cut -d/ -f3)
  [ -n "$clipid" ] || echo "error: the command-line engine did not start"
  # The driver marks the start and end of each span; at each mark the wine
  # process of this copy of the program (found by its private folder on
  # its command line), this prefix's wineserver and the command-line
  # engine are sampled from /proc, with the load average.
  wine "$WIN/orvalen_uidriver.exe" cpu --exe "$(winpath "$EXE")" --seconds "$SECONDS_CPU" | while IFS= read -r line; do
    echo "$line"
    case "$line" in
      cpu_*_start:*|cpu_*_end:*)
        folder=$(printf '%s' "${line#*: }" | tr -d '\r' | sed 's/.*\\//')
        pid=$(grep -l -a "$folder" /proc/[0-9]*/cmdline 2>/dev/null | grep -v self | head -n 1 | cut -d/ -f3)
        srv=
        for p in $(pgrep -x 'wineserver|wineserver64'); do
          grep -qa "WINEPREFIX=$WINEPREFIX" "/proc/$p/environ" 2>/dev/null && srv=$p
        done
        echo "proc_${line%%:*}: $(ticks "$pid") $(ticks "$srv") $(ticks "$clipid") $(date +%s.%N) $(cut -d' ' -f1 /proc/loadavg) $(ticks "$pid/task/$pid")"
        ;;
    esac
  done
  [ -n "$clipid" ] && kill "$clipid" 2>/dev/null || true
  wait "$cli_job" 2>/dev/null || true
  rm -f "$cli"
  exit 0
fi

"$NATIVE/orvalen_pulse_run" --speech -- xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
  "$0" --inner "$RUNS" "$SECONDS_CPU" | tee "$OUT/gui_bench.txt"
# Shares of one core from the /proc samples, per span: the program, the
# wineserver (which carries its messages), the command-line engine in the
# same seconds, what the window adds (program less command line), and the
# program's window thread alone (its first thread: the window, its timer
# and paints; the engine's audio runs on threads of its own), which the
# machine's load moves far less than the difference.
hz=$(getconf CLK_TCK)
for phase in stopped running minimised running_again; do
  awk -v p="$phase" -v hz="$hz" '$1 == "proc_cpu_" p "_start:" {a=$2; s=$3; c=$4; t=$5; l=$6; m=$7}
    $1 == "proc_cpu_" p "_end:" { dt=$5-t; if (dt>0) printf "proc_cpu_percent_%s: program %.1f, wineserver %.1f, command line %.1f, window adds %.1f, window thread %.1f (over %.1f s, load %s-%s)\n", p, 100*($2-a)/hz/dt, 100*($3-s)/hz/dt, 100*($4-c)/hz/dt, 100*(($2-a)-($4-c))/hz/dt, 100*($7-m)/hz/dt, dt, l, $6 }' \
    "$OUT/gui_bench.txt"
done | tee -a "$OUT/gui_bench.txt"

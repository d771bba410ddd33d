#!/bin/sh
# The window's figures under Wine on this machine: time from process start
# to the first painted main window (and the splash's share of it), one
# LayoutWindow pass, and the CPU use of the program with the engine running
# and the window shown over 30 s. Runs on a private X server and the live
# tests' private PulseAudio server (with a speaking microphone), so the
# engine really processes a voice. Needs scripts/build to have run.
#   bench/gui_bench.sh [RUNS] [CPU_SECONDS]
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
RUNS=${1:-5}
SECONDS_CPU=${2:-30}
export WINEPREFIX="${ORVALEN_WINEPREFIX:-$ROOT/build/wineprefix}"
export WINEDEBUG=-all
WIN=${ORVALEN_WIN_BIN:-$ROOT/build/win}
NATIVE=${ORVALEN_NATIVE_BIN:-$ROOT/build/bin}
OUT=build/bench
mkdir -p "$OUT"
winpath() { printf 'Z:%s' "$1" | tr '/' '\\'; }

if [ "${1:-}" = "--inner" ]; then
  # On the private servers. The driver marks the start and end of each CPU
  # span (engine stopped, then running); at each mark the wine process of
  # that copy of the program (found by its private folder on its command
  # line) and this prefix's wineserver are sampled from /proc.
  RUNS=$2 SECONDS_CPU=$3
  wine "$WIN/orvalen_uidriver.exe" bench --exe "$(winpath "$WIN/Orvalen.exe")" --runs "$RUNS" \
    --cpu-seconds "$SECONDS_CPU" | while IFS= read -r line; do
    echo "$line"
    case "$line" in
      cpu_*_start:*|cpu_*_end:*)
        folder=$(printf '%s' "${line#*: }" | tr -d '\r' | sed 's/.*\\//')
        pid=$(grep -l -a "$folder" /proc/[0-9]*/cmdline 2>/dev/null | grep -v self | head -n 1 | cut -d/ -f3)
        srv=
        for p in $(pgrep -x 'wineserver|wineserver64'); do
          grep -qa "WINEPREFIX=$WINEPREFIX" "/proc/$p/environ" 2>/dev/null && srv=$p
        done
        if [ -n "$pid" ]; then
          ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat")
          sticks=$( [ -n "$srv" ] && awk '{print $14 + $15}' "/proc/$srv/stat" || echo 0)
          echo "proc_${line%%:*}: $ticks $sticks $(date +%s.%N)"
        fi
        ;;
    esac
  done
  # The same engine without a window: the command-line program's run on
  # the same server, sampled the same way (a private copy, so that its
  # command line names only this run).
  cli="$ROOT/$OUT/orvalen-cli-bench-$$.exe"
  cp "$WIN/orvalen-cli.exe" "$cli"
  wine "$cli" run --out "CABLE Input" --seconds $((SECONDS_CPU + 8)) >/dev/null 2>&1 &
  sleep 5
  pid=$(grep -l -a "orvalen-cli-bench-$$" /proc/[0-9]*/cmdline 2>/dev/null | grep -v self | head -n 1 | cut -d/ -f3)
  if [ -n "$pid" ]; then
    echo "proc_cpu_cli_start: $(awk '{print $14 + $15}' "/proc/$pid/stat") 0 $(date +%s.%N)"
    sleep "$SECONDS_CPU"
    echo "proc_cpu_cli_end: $(awk '{print $14 + $15}' "/proc/$pid/stat") 0 $(date +%s.%N)"
  fi
  wait
  rm -f "$cli"
  exit 0
fi

"$NATIVE/orvalen_pulse_run" --speech -- xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
  "$0" --inner "$RUNS" "$SECONDS_CPU" | tee "$OUT/gui_bench.txt"
# Share of one core from the /proc samples: the program's process, and the
# wineserver (which carries its messages) beside it.
hz=$(getconf CLK_TCK)
for phase in stopped running cli; do
  awk -v p="$phase" -v hz="$hz" '$1 == "proc_cpu_" p "_start:" {a=$2; s=$3; t=$4}
    $1 == "proc_cpu_" p "_end:" { dt=$4-t; if (dt>0) printf "proc_cpu_percent_%s: program %.1f, wineserver %.1f (over %.1f s)\n", p, 100*($2-a)/hz/dt, 100*($3-s)/hz/dt, dt }' \
    "$OUT/gui_bench.txt"
done | tee -a "$OUT/gui_bench.txt"

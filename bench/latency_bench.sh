#!/bin/sh
# Microphone-to-cable and microphone-to-headset delays of `orvalen run`,
# natively and under Wine (`orvalen-cli.exe run`), each beside the sound
# server's own loopback in the same run (see bench/live/latency_probe.cpp).
# Needs scripts/build to have run.
#   bench/latency_bench.sh [RUNS] [SECONDS]
# RUNS (3) runs of each, SECONDS (20) of clicks analysed per run. The
# programs measured can be others (an older build, for a before/after):
# ORVALEN_NATIVE_EXE and ORVALEN_WIN_EXE. Full outputs go to build/bench/.
# Under Wine the probe also runs orvalen_loopback_peer.exe, the audio
# library's shortest trip to each output there (bench/live/loopback_peer.cpp):
# what the program takes beyond it is its own, what that takes beyond the
# sound server's loopback is Wine's.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
RUNS=${1:-3}
SECS=${2:-20}
export WINEPREFIX="${ORVALEN_WINEPREFIX:-$ROOT/build/wineprefix}"
export WINEDEBUG=-all
NATIVE=${ORVALEN_NATIVE_EXE:-$ROOT/build/bin/orvalen}
WINEXE=${ORVALEN_WIN_EXE:-$ROOT/build/win/orvalen-cli.exe}
PROBE=$ROOT/build/bin/orvalen_latency_bench
PEER=$ROOT/build/win/orvalen_loopback_peer.exe
OUT=build/bench
mkdir -p "$OUT"
RUNFOR=$((SECS + 70))

one() {  # NAME COMMAND...
  name=$1
  shift
  log="$OUT/latency-$name-$i.txt"
  echo "== $name, run $i, load $(cut -d' ' -f1-3 /proc/loadavg)"
  "$PROBE" --seconds "$SECS" --verbose -- "$@" run --in "Microphone sur casque (Test)" --out "CABLE Input" \
    --monitor "Casque test" --seconds "$RUNFOR" >"$log" 2>&1 || echo "(exit status $?)"
  # The program's last line of meters (with the latency it reckons), then
  # the measured figures.
  grep '^in ' "$log" | tail -1 | sed 's/^.*underruns  //'
  sed -n '/^clicks in the microphone/,$p' "$log" | grep -v 'click by click'
}

i=1
while [ "$i" -le "$RUNS" ]; do
  one native "$NATIVE"
  one wine wine "$WINEXE"
  one wine-peer wine "$PEER"
  i=$((i + 1))
done

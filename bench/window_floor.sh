#!/bin/sh
# What a bare window pays under Wine for the interface's 33 ms tick, with
# no engine and no drawing of its own (bench/window_floor/): idle, the
# timer alone, the timer with one small paint through a window DC, and
# through WM_PAINT. Runs on a private Xvfb display. Needs scripts/build.
#   bench/window_floor.sh [SECONDS]
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
export WINEPREFIX="${ORVALEN_WINEPREFIX:-$ROOT/build/wineprefix}"
export WINEDEBUG=-all
xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" wine "$ROOT/build/win/orvalen_window_floor.exe" "${1:-20}"

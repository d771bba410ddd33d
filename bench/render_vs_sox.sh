#!/bin/sh
# `orvalen render` against SoX running a comparable broadcast chain (gain,
# fourth-order high-pass, AGC-like compander, three-band compander, five
# peaking bands, fast limiter-like compander) on the same speech file, in
# the same run. Prints a Markdown table: the wall-time ratio SoX / orvalen
# first (above 1: orvalen is faster), then both times in seconds, for the
# default voice, every chain block on, each fun voice, and --bypass against
# a plain SoX copy to 32-bit float.
#
# The speech is made at run time: espeak-ng reading a French text, repeated
# and resampled by SoX to a 48 kHz mono WAV of --seconds seconds. Runs are
# interleaved (SoX, then orvalen, case after case) and repeated; each time
# is the median of its repeats, and each ratio pairs the medians of the two
# programs measured side by side for that case.
#
# With --ref OLD_ORVALEN, every render is also made by that other build and
# compared sample by sample: the largest difference is printed, and the
# script fails when it exceeds 1e-5 of full scale or a length differs.
#
# usage: bench/render_vs_sox.sh [--bin ORVALEN] [--ref OLD_ORVALEN]
#                               [--repeats N] [--seconds S] [--only CASES]
#   --bin      default build/bin/orvalen
#   --repeats  default 5
#   --seconds  default 120
#   --only     space-separated case names (default, all-on, ns, bypass, fx1..fx33)
set -eu
cd "$(dirname "$0")/.."

BIN=build/bin/orvalen
REF=
REPEATS=5
SECONDS_LEN=120
ONLY=
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) BIN=$2; shift 2 ;;
    --ref) REF=$2; shift 2 ;;
    --repeats) REPEATS=$2; shift 2 ;;
    --seconds) SECONDS_LEN=$2; shift 2 ;;
    --only) ONLY=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
for tool in sox espeak-ng; do
  command -v $tool >/dev/null || { echo "$tool is missing: run scripts/setup" >&2; exit 2; }
done
[ -x "$BIN" ] || { echo "no orvalen program at $BIN" >&2; exit 2; }
[ -z "$REF" ] || [ -x "$REF" ] || { echo "no reference program at $REF" >&2; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# --- the speech -------------------------------------------------------------
TEXT="Bonjour à tous et bienvenue dans cette émission. Aujourd'hui nous parlons \
de la radio, du micro et de la voix. Le son doit être clair, chaleureux et \
présent, sans souffle ni sifflement. Merci de votre écoute, et à très bientôt."
i=0
: >"$WORK/text.txt"
while [ $i -lt $((SECONDS_LEN / 10 + 1)) ]; do echo "$TEXT" >>"$WORK/text.txt"; i=$((i + 1)); done
espeak-ng -v fr -s 150 -f "$WORK/text.txt" -w "$WORK/espeak.wav"
sox "$WORK/espeak.wav" -r 48000 -c 1 -b 16 "$WORK/speech.wav" trim 0 "$SECONDS_LEN"
IN=$WORK/speech.wav

# --- the cases ----------------------------------------------------------------
ALL_ON="--set ax_on=1 --set tube_amt=50 --set bb_amt=6 --set ax_amt=6 --set am_on=1 --set rot_on=1 \
--set clip_db=6 --set eq1_g=3 --set eq2_g=-2 --set eq3_g=1.5 --set eq4_g=2.5 --set eq5_g=-3 --set de_on=1"
VOICES="Robot Démon Chipmunk Géant Ténèbres Téléphone Talkie-walkie Mégaphone Radio_vintage \
Sous_l'eau Alien 8-bit Double_voix Vibrato Flanger Fantôme Stade Grotte Auto-tune Vocodeur Chorale \
Canard Monstre Cyborg Saturé Astronaute Chuchoteur À_l'envers OVNI Bourré Phaser Annonce_gare Cathédrale"

CASES=${ONLY:-"default all-on ns $(seq -f 'fx%g' 1 33 | tr '\n' ' ') bypass"}

orvalen_args() {
  case "$1" in
    default) echo "" ;;
    all-on) echo "$ALL_ON" ;;
    ns) echo "--set ns_on=1" ;;
    bypass) echo "--bypass" ;;
    fx*) echo "--set fx_type=${1#fx}" ;;
  esac
}
label() {
  case "$1" in
    default) echo "default voice (Radio)" ;;
    all-on) echo "every block on" ;;
    ns) echo "noise suppressor on (default voice) vs noisered" ;;
    bypass) echo "--bypass vs sox copy" ;;
    fx*) n=${1#fx}; echo "$n $(echo "$VOICES" | tr -s ' ' '\n' | sed -n "${n}p" | tr '_' ' ')" ;;
  esac
}

# The noise suppressor's case: SoX's own denoiser (noisered, with a profile
# of the file's first second) before the same chain.
sox -q "$IN" -n trim 0 1 noiseprof "$WORK/noise.prof"
sox_chain() {
  if [ "$1" = bypass ]; then
    sox "$IN" -e float -b 32 "$WORK/sox.wav"
  else
    pre=
    [ "$1" = ns ] && pre="noisered $WORK/noise.prof 0.5"
    # shellcheck disable=SC2086
    sox "$IN" -e float -b 32 "$WORK/sox.wav" $pre gain 6 highpass 70 highpass 70 \
      compand 0.3,1.5 6:-70,-70,-60,-40,-16,-16,0,-8 0 -90 0.1 \
      mcompand "0.008,0.12 6:-20,-20,0,-14" 200 "0.008,0.12 6:-20,-20,0,-14" 3000 \
      "0.008,0.12 6:-20,-20,0,-14" \
      equalizer 120 1q 3 equalizer 400 1q -1 equalizer 1500 1q 2 equalizer 4000 1q 4 \
      equalizer 10000 1q 1 compand 0.001,0.06 -1,-1 0 -90 0.003
  fi
}

now_ns() { date +%s%N; }
# Seconds taken by a command, as a decimal number.
timed() {
  t0=$(now_ns)
  "$@" >/dev/null 2>"$WORK/err" || { cat "$WORK/err" >&2; exit 1; }
  t1=$(now_ns)
  echo "$t0 $t1" | awk '{ printf "%.4f\n", ($2 - $1) / 1e9 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# --- the runs -----------------------------------------------------------------
for c in $CASES; do : >"$WORK/sox.$c"; : >"$WORK/orv.$c"; done
r=0
while [ $r -lt "$REPEATS" ]; do
  for c in $CASES; do
    # shellcheck disable=SC2046
    timed sox_chain "$c" >>"$WORK/sox.$c"
    # shellcheck disable=SC2046
    timed "$BIN" render "$IN" "$WORK/orv.wav" $(orvalen_args "$c") >>"$WORK/orv.$c"
  done
  r=$((r + 1))
done

# --- same output as the reference build -----------------------------------------
worst=0
worst_case=
if [ -n "$REF" ]; then
  for c in $CASES; do
    # shellcheck disable=SC2046
    "$BIN" render "$IN" "$WORK/new.wav" $(orvalen_args "$c") >/dev/null
    # shellcheck disable=SC2046
    "$REF" render "$IN" "$WORK/old.wav" $(orvalen_args "$c") >/dev/null
    if cmp -s "$WORK/new.wav" "$WORK/old.wav"; then
      d=0
    elif [ "$(soxi -s "$WORK/new.wav")" != "$(soxi -s "$WORK/old.wav")" ]; then
      echo "$c: the lengths differ" >&2
      exit 1
    else
      # Largest |new - old|, both read by SoX as 32-bit integers (steps of 2^-31).
      d=$(sox -m -v 1 "$WORK/new.wav" -v -1 "$WORK/old.wav" -n stats 2>&1 |
        awk '/^Pk lev dB/ { if ($4 == "-inf") print 0; else printf "%.3g\n", 10 ^ ($4 / 20) }')
    fi
    if awk -v d="$d" -v w="$worst" 'BEGIN { exit !(d > w) }'; then worst=$d; worst_case=$c; fi
  done
fi

# --- the table --------------------------------------------------------------------
echo "| case | SoX / orvalen | orvalen, s | SoX, s |"
echo "|---|---|---|---|"
for c in $CASES; do
  s=$(median <"$WORK/sox.$c")
  o=$(median <"$WORK/orv.$c")
  awk -v l="$(label "$c")" -v s="$s" -v o="$o" 'BEGIN { printf "| %s | %.2f× | %.3f | %.3f |\n", l, s / o, o, s }'
done
echo
echo "$SECONDS_LEN s of speech, $REPEATS runs each, medians; $(lscpu | sed -n 's/^Model name: *//p' | head -1)"
if [ -n "$REF" ]; then
  echo "largest difference from $REF: $worst${worst_case:+ ($worst_case)}"
  if awk -v d="$worst" 'BEGIN { exit !(d > 1e-5) }'; then
    echo "the renders differ from the reference by more than 1e-5" >&2
    exit 1
  fi
fi

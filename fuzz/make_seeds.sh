#!/bin/sh
# Seed corpora for the fuzz targets, made on the spot (nothing binary is
# kept in the repository): small WAV, FLAC and MP3 files from sox, flac,
# lame and espeak-ng, a WAV whose 'fact' chunk is shorter than its 4-byte
# count, and preset files (in UTF-8 and UTF-16). Usage: fuzz/make_seeds.sh OUTDIR
# (writes OUTDIR/decoder and OUTDIR/preset).
set -eu
out=${1:?usage: fuzz/make_seeds.sh OUTDIR}
dec="$out/decoder"
pre="$out/preset"
mkdir -p "$dec" "$pre"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Short tones in the shapes a pack holds: rates, channels, sample formats.
sox -n -r 8000 -c 1 -b 16 "$dec/tone8k.wav" synth 0.05 sine 440
sox -n -r 44100 -c 2 -b 16 "$dec/stereo44.wav" synth 0.02 sine 440 sine 660
sox -n -r 22050 -c 1 -b 8 "$dec/u8.wav" synth 0.05 square 300
sox -n -r 48000 -c 1 -e floating-point -b 32 "$dec/float48.wav" synth 0.02 sine 1000
sox -n -r 16000 -c 1 -b 24 "$dec/s24.wav" synth 0.03 sine 500
sox -n -r 8000 -c 1 -e u-law "$dec/ulaw.wav" synth 0.05 sine 700
sox -n -r 8000 -c 1 -e ima-adpcm "$dec/adpcm.wav" synth 0.05 sine 700
sox -n -r 8000 -c 1 -e ms-adpcm "$dec/msadpcm.wav" synth 0.05 sine 700
sox -n -r 8000 -c 1 -b 16 "$dec/tone.aiff" synth 0.03 sine 440
sox -n -r 44100 -c 1 -b 16 "$tmp/t.wav" synth 0.1 sine 440
flac --silent --no-padding -o "$dec/tone.flac" "$tmp/t.wav"
sox -n -r 8000 -c 2 -b 16 "$tmp/s.wav" synth 0.05 sine 440 sine 550
flac --silent --padding=64 -o "$dec/stereo8k.flac" "$tmp/s.wav"
lame --quiet -b 32 "$tmp/t.wav" "$dec/tone.mp3"
lame --quiet -t -b 8 --resample 8 "$tmp/s.wav" "$dec/notag.mp3"
# A spoken word, the kind of sound a pack is made of.
espeak-ng -w "$tmp/w.wav" "oui" 2>/dev/null
sox "$tmp/w.wav" -r 8000 "$dec/word.wav" trim 0 0.15
lame --quiet -b 16 --resample 8 "$dec/word.wav" "$dec/word.mp3"
flac --silent --no-padding -o "$dec/word.flac" "$dec/word.wav"

# 440 bytes: RIFF, fmt (16-bit mono 48000 Hz), a 'fact' chunk claiming one
# byte, and 193 frames of data. A reader that takes 4 bytes off that size
# wraps it around to almost 2^64.
python3 - "$dec/fact_size1.wav" <<'EOF'
import struct, sys
body = (b'WAVE' + b'fmt ' + struct.pack('<IHHIIHH', 16, 1, 1, 48000, 96000, 2, 16)
        + b'fact' + struct.pack('<I', 1) + b'\0\0'
        + b'data' + struct.pack('<I', 193 * 2) + b'\x10\x00' * 193)
open(sys.argv[1], 'wb').write(b'RIFF' + struct.pack('<I', len(body)) + body)
EOF

# Preset files: a whole one (every key of the parameter table, in order),
# a partial one, one with values to clamp, one with odd spellings.
src=$(dirname "$0")/../src/params/params.cpp
{
    printf '[orvalen]\r\nversion=3.7.0\r\n'
    grep -o '{"[a-z_0-9]*", *"' "$src" | sed 's/{"\([a-z_0-9]*\)".*/\1=1.000\r/'
} > "$pre/full.ovset"
printf '[orvalen]\r\nversion=3.7.0\r\nin_db=6.000\r\nhpf_hz=80.000\r\ngate_db=-50.000\r\nout_db=-1.000\r\nfx_type=3.000\r\nfx_mix=100.000\r\n' > "$pre/small.ovset"
printf '[orvalen]\nin_db=99\nhpf_hz=abc\nfx_type=-4\nout_db=\nrot_on=1\n' > "$pre/clamped.ovset"
printf '[dsp]\nin_db=3\n[orvalen]\nin_db = 2.5 \nhpf_hz=1e3\nfx_mix=nan\nfx_type=inf\ngate_db=-1e400\n' > "$pre/odd.ovset"
# The same small preset with lone CR line ends, and as "Unicode" text
# (UTF-16LE with its mark) and UTF-16BE, as older editors save it.
tr '\n' '\r' < "$pre/clamped.ovset" > "$pre/cr.ovset"
{ printf '\377\376'; iconv -f UTF-8 -t UTF-16LE "$pre/small.ovset"; } > "$pre/utf16le.ovset"
{ printf '\376\377'; iconv -f UTF-8 -t UTF-16BE "$pre/small.ovset"; } > "$pre/utf16be.ovset"

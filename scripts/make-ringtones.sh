#!/usr/bin/env bash
# Synthesises Torvel's seven ringtones with sox and writes them as OUTDIR/0.mp3 to
# OUTDIR/6.mp3. Every sound is made here from oscillators and noise; nothing is
# sampled. The build runs this script (assets/media/CMakeLists.txt); run it by hand
# to listen while tuning a sound:  scripts/make-ringtones.sh /tmp/ringtones
#
#   0 Car Horn       two short honks and a long one from a two-tone horn
#   1 Train          a steam engine pulling away, then its whistle
#   2 Cuckoo Clock   tick-tock, then the bird's falling third, three times
#   3 Comical Piano  a bouncy staccato tune ending on a plonk
#   4 Alarm Clock    the hammer of a mechanical bell, two bursts
#   5 Double Bells   a high and a low bell answering each other
#   6 Good Morning   a rising arpeggio that opens into a chord, with a bird
#
# The files are mono, 44.1 kHz, 128 kbit/s, each a few seconds long. They peak at
# most 7 dB below full scale: the app plays them at twice their level, and that
# headroom keeps the loudest moments out of the player's limiter. Each ends with a
# short rest, because the arrival alarm plays its ringtone over and over.
set -euo pipefail
export LC_ALL=C

out="${1:?usage: make-ringtones.sh OUTDIR}"
if ! sox -h 2>/dev/null | grep -q 'AUDIO FILE FORMATS:.* mp3'; then
    echo "make-ringtones: this sox cannot write MP3 (install libsox-fmt-mp3)" >&2
    exit 1
fi
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# -R: repeatable noise and dither, so a rebuild gives the same bytes.
SOX=(sox -R -q)
# Intermediate files are floating point: no clipping and no dither until the end.
FLOAT=(-e floating-point -b 32)
RATE=44100
PEAK_DB=-7
RMS_DB=-23

# calc EXPRESSION: arithmetic on decimals (awk is everywhere; bc is not).
calc() { awk "BEGIN { print $* }"; }

notes=()   # the files of the sound being built, each already placed in time
count=0

# note START LENGTH sox-synth-and-effect-arguments...
# Renders one event and delays it to START seconds into the sound.
note() {
    local start="$1" length="$2"
    shift 2
    local f="$work/n$((count++)).wav"
    "${SOX[@]}" -r "$RATE" -c 1 -n "${FLOAT[@]}" "$f" synth "$length" "$@" pad "$start@0"
    notes+=("$f")
}

# finish NUMBER TOTAL_LENGTH [effects...]
# Mixes the events, applies the effects, makes the sound TOTAL_LENGTH seconds long,
# sets the level and encodes. The events are mixed at a low level first: sox's
# effects work in fixed point, and sums of many events must not clip in them.
finish() {
    local number="$1" total="$2"
    shift 2
    # A silent track a little longer than the sound lets trim cut it to length.
    local silence="$work/silence$number.wav"
    "${SOX[@]}" -r "$RATE" -c 1 -n "${FLOAT[@]}" "$silence" synth "$(calc "$total + 1")" sine 0 vol 0
    local inputs=(-v 0.2 "$silence")
    for f in "${notes[@]}"; do inputs+=(-v 0.2 "$f"); done
    local mixed="$work/mix$number.wav"
    "${SOX[@]}" -m "${inputs[@]}" "${FLOAT[@]}" "$mixed"
    local shaped="$work/shaped$number.wav" cut="$work/cut$number.wav"
    "${SOX[@]}" "$mixed" "${FLOAT[@]}" "$shaped" "$@"
    # trim gets a step of its own: after reverb, sox misjudges the length and warns.
    "${SOX[@]}" "$shaped" "${FLOAT[@]}" "$cut" trim 0 "$total"
    # Level: as loud as the peak allows, but no louder on average than RMS_DB, so
    # sustained sounds do not drown the struck ones when the user compares them.
    local gain
    gain=$(sox "$cut" -n stats 2>&1 | awk -v peak="$PEAK_DB" -v rms="$RMS_DB" '
        /^Pk lev dB/ { p = $4 } /^RMS lev dB/ { r = $4 }
        END { a = peak - p; b = rms - r; print (a < b ? a : b) }')
    "${SOX[@]}" "$cut" -C 128 "$work/$number.mp3" gain "$gain"
    mv "$work/$number.mp3" "$out/$number.mp3"
    notes=()
}

# --- 0 Car Horn -------------------------------------------------------------
# Two horns a major third apart, buzzy like a diaphragm horn: square waves through
# a band-pass, a little overdrive, quick attacks and releases.
honk() {
    local start="$1" length="$2"
    note "$start" "$length" square 370 synth "$length" square mix 466 \
        vol 0.5 overdrive 8 vol 0.5 bandpass 900 2.5o fade h 0.015 "$length" 0.04
}
honk 0.00 0.20
honk 0.30 0.20
honk 0.62 0.75
finish 0 1.9 lowpass 3500

# --- 1 Train ----------------------------------------------------------------
# Puffs of steam (filtered noise) that speed up, then a three-note chime whistle
# with a breath of air in it.
chuff() {
    local start="$1"
    note "$start" 0.22 brownnoise bandpass 350 1.5o fade q 0.01 0.22 0.18
    note "$start" 0.18 pinknoise bandpass 2200 1o vol 0.5 fade q 0.01 0.18 0.15
}
t=0.00
for gap in 0.34 0.30 0.26 0.22 0.19 0.17 0.16 0.15; do
    chuff "$t"
    t=$(calc "$t + $gap")
done
whistle() {
    local start="$1" length="$2"
    note "$start" "$length" sine 587 synth "$length" sine mix 740 synth "$length" sine mix 880 \
        synth "$length" sine amod 5.5 90 fade q 0.06 "$length" 0.12
    note "$start" "$length" pinknoise bandpass 1500 0.5o vol 0.12 fade q 0.06 "$length" 0.12
}
whistle 1.80 0.35
whistle 2.25 1.00
finish 1 3.6 reverb 25

# --- 2 Cuckoo Clock ---------------------------------------------------------
# The clock's tick and tock (short wooden clicks), then the bird: two soft pipe
# notes a major third apart, falling, with a little breath.
click() {
    local start="$1" freq="$2"
    note "$start" 0.03 sine "$freq" synth 0.03 brownnoise mix fade l 0 0.03 0.028
}
click 0.00 1900
click 0.45 1500
pipe() {
    local start="$1" freq="$2" length="$3"
    note "$start" "$length" sine "$freq" fade q 0.03 "$length" 0.09
    note "$start" "$length" sine "$((freq * 2))" vol 0.25 fade q 0.03 "$length" 0.09
    note "$start" "$length" pinknoise highpass 1200 vol 0.08 fade q 0.03 "$length" 0.09
}
for start in 0.95 1.75 2.55; do
    pipe "$start" 784 0.20
    pipe "$(calc "$start + 0.26")" 622 0.34
done
finish 2 3.4 reverb 30

# --- 3 Comical Piano --------------------------------------------------------
# A bouncy tune on a plucked, bright piano-like tone: quick decays, staccato,
# a bass note under the strong beats, and a low plonk with a high ping to end.
# Each key: a few harmonics that fade like a struck string, the higher ones
# sooner, and a touch of a plucked string for the hammer's knock.
key() {
    local start="$1" freq="$2" length="${3:-0.3}" touch="${4:-1}" h
    for h in 1:1 2:0.5 3:0.3 4:0.15; do
        local n="${h%%:*}" level="${h##*:}" len
        len=$(calc "$length / (0.6 + 0.4 * $n)")
        note "$start" "$len" sine "$(calc "$freq * $n")" vol "$(calc "$level * $touch")" \
            fade l 0.003 "$len" "$len"
    done
    note "$start" 0.05 pluck "$freq" vol "$(calc "0.3 * $touch")" fade l 0 0.05 0.05
}
# C E G E | F A G . | a quick run down from B-flat, then the plonk (played softer,
# as its three notes together would otherwise set the level of the whole tune)
key 0.00 523.25; key 0.00 130.81 0.35
key 0.16 659.25
key 0.32 783.99; key 0.32 196.00 0.35
key 0.48 659.25
key 0.64 698.46; key 0.64 174.61 0.35
key 0.80 880.00
key 0.96 783.99 0.30; key 0.96 196.00 0.35
key 1.36 932.33 0.12
key 1.46 783.99 0.12
key 1.56 659.25 0.12
key 1.66 523.25 0.12
key 1.76 466.16 0.12
key 2.02 65.41 0.60 0.5; key 2.02 98.00 0.60 0.5; key 2.02 2093.00 0.25 0.4
finish 3 2.9 lowpass 6000 reverb 15

# --- 4 Alarm Clock ----------------------------------------------------------
# The hammer of a wind-up clock rattling between its two bells, 18 strikes a
# second: each strike is a short, bright, slightly inharmonic ping, the two bells
# a tone apart. Two bursts.
strike() {
    local start="$1" f="$2"
    note "$start" 0.09 sine "$f" synth 0.09 sine mix "$(calc "$f * 2.32")" \
        synth 0.09 sine mix "$(calc "$f * 3.1")" fade l 0.001 0.09 0.085
}
ring() {
    local start="$1" strikes="$2" i
    for ((i = 0; i < strikes; i++)); do
        if ((i % 2)); then
            strike "$(calc "$start + $i / 18")" 1480
        else
            strike "$(calc "$start + $i / 18")" 1320
        fi
    done
}
ring 0.00 17
ring 1.25 17
finish 4 2.6 lowpass 5000 reverb 10

# --- 5 Double Bells ---------------------------------------------------------
# Two church-like bells a fourth apart, struck in turn twice. Each bell is a hum
# note, its fundamental and the partials that make a bell sound like a bell
# (minor third, fifth, octave, and a high, fast-fading shimmer).
bell() {
    local start="$1" f="$2"
    local hum fifth third octave shimmer
    hum=$(calc "$f * 0.5")
    third=$(calc "$f * 1.2")
    fifth=$(calc "$f * 1.5")
    octave=$(calc "$f * 2")
    shimmer=$(calc "$f * 2.76")
    note "$start" 1.8 sine "$hum" fade l 0.004 1.8 1.79
    note "$start" 1.5 sine "$f" fade l 0.002 1.5 1.49
    note "$start" 1.5 sine "$f" fade l 0.002 1.5 1.49
    note "$start" 1.0 sine "$third" vol 0.7 fade l 0.002 1.0 0.99
    note "$start" 0.8 sine "$fifth" vol 0.5 fade l 0.002 0.8 0.79
    note "$start" 0.7 sine "$octave" vol 0.6 fade l 0.002 0.7 0.69
    note "$start" 0.3 sine "$shimmer" vol 0.4 fade l 0.001 0.3 0.29
}
bell 0.00 659.25
bell 0.55 493.88
bell 1.10 659.25
bell 1.65 493.88
finish 5 3.8 reverb 35

# --- 6 Good Morning ---------------------------------------------------------
# A soft marimba climbing a G major arpeggio, then the chord held and swelling
# like the sun coming up, and a small bird chirping over the top.
mallet() {
    local start="$1" freq="$2" length="${3:-0.5}"
    note "$start" "$length" sine "$freq" synth "$length" sine mix "$(calc "$freq * 4")" \
        fade l 0.004 "$length" "$(calc "$length - 0.01")"
}
mallet 0.00 392.00
mallet 0.18 493.88
mallet 0.36 587.33
mallet 0.54 783.99
mallet 0.72 987.77 0.8
for f in 392.00 493.88 587.33 783.99; do
    note 0.90 1.9 sine "$f" synth 1.9 sine amod 4 20 fade q 0.6 1.9 0.8
done
chirp() {
    local start="$1"
    note "$start" 0.07 sine 2600-3900 vol 0.4 fade h 0.01 0.07 0.03
}
chirp 1.50
chirp 1.62
chirp 2.05
chirp 2.15
chirp 2.25
finish 6 3.4 reverb 40

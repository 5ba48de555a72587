#!/usr/bin/env bash
# Makes tone.mp3, the sound tests' input: one second of a 440 Hz stereo sine,
# quiet for the first half (amplitude 0.1 of full scale) and loud for the second
# (0.9), so one file shows both what a gain of 2 passes unchanged and what it has to
# limit. Run it again only to change the tone; the MP3 is committed beside it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

sox -R -n -r 44100 -c 2 -b 16 "$work/quiet.wav" synth 0.5 sine 440 vol 0.1
sox -R -n -r 44100 -c 2 -b 16 "$work/loud.wav" synth 0.5 sine 440 vol 0.9
sox -R "$work/quiet.wav" "$work/loud.wav" -C 96 "$here/tone.mp3"

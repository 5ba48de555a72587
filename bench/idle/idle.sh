#!/usr/bin/env bash
# Processor time and wake-ups of the real program while its window sits idle,
# under Xvfb (its own one unless DISPLAY is set), in a 480 x 800 window with
# the offline map and geocoder and a replayed track at real speed:
#   1. the Home screen after the splash, no trip: should be near zero;
#   2. a running trip on Check, reached as a person would with xdotool: tap
#      the splash, type an address into Home's input, Find, Next.
# Each case is measured for IDLE_SECONDS (60) after IDLE_SETTLE (5) seconds:
# CPU time is utime + stime of the whole process (/proc/PID/stat, which counts
# threads that ended too); wake-ups are voluntary + involuntary context
# switches summed over all of its threads (/proc/PID/task/*/status), sampled
# every second so that a thread that ends loses at most its last second.
# Set IDLE_SHOTS=DIR to keep a screenshot of each case.
set -euo pipefail
bin=${1:-build/release/bin/torvel}
seconds=${IDLE_SECONDS:-60}
settle=${IDLE_SETTLE:-5}
address=${IDLE_ADDRESS:-Firenze Santa Maria Novella}
share=$(cd "$(dirname "$bin")/../share/torvel" && pwd)
track=${IDLE_TRACK:-$share/tracks/pistoia-firenze.gpx}
ticks=$(getconf CLK_TCK)

work=$(mktemp -d)
xvfb='' app=''
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display and writes its number to fd 3.
  Xvfb -displayfd 3 -screen 0 1080x1920x24 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 "$work/display")"
fi

"$bin" --window-size=480x800 --database-dir="$work/db" --log-file="$work/torvel.log" \
  --position-source="replay:$track,speed=1" >/dev/null 2>&1 &
app=$!

alive() {
  kill -0 "$app" 2>/dev/null || { echo "idle: torvel (pid $app) has gone; log:" >&2; cat "$work/torvel.log" >&2; exit 1; }
}
# Waits up to 20 s for a line of the debug log.
wait_log() {
  for _ in $(seq 200); do
    grep -q "$1" "$work/torvel.log" 2>/dev/null && return 0
    alive
    sleep 0.1
  done
  echo "idle: the log never said '$1'; log:" >&2
  cat "$work/torvel.log" >&2
  exit 1
}

wid=''
for _ in $(seq 100); do
  wid=$(xdotool search --onlyvisible --name '^Torvel$' 2>/dev/null | head -1 || true)
  [ -n "$wid" ] && break
  alive
  sleep 0.1
done
[ -n "$wid" ] || { echo "idle: no Torvel window" >&2; exit 1; }
# Window coordinates are stage units at 480 x 800.
tap() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
shot() { if [ -n "${IDLE_SHOTS:-}" ]; then mkdir -p "$IDLE_SHOTS"; import -window "$wid" "$IDLE_SHOTS/$1.png"; fi; }

# One line per thread: tid, name, voluntary, involuntary.
sample() {
  for t in /proc/"$app"/task/*; do
    awk -v tid="${t##*/}" -F'\t' '
      $1 == "Name:" { name = $2 }
      $1 == "voluntary_ctxt_switches:" { v = $2 + 0 }
      $1 == "nonvoluntary_ctxt_switches:" { n = $2 + 0 }
      END { if (name != "") printf "%s\t%s\t%d\t%d\n", tid, name, v, n }' "$t/status" 2>/dev/null || true
  done
}
cpu_ticks() { sed 's/.*) //' "/proc/$app/stat" | awk '{ print $12 + $13 }'; }

measure() {
  local label=$1 name=$2 samples="$work/samples" t0 t1 c0 c1
  alive
  sleep "$settle"
  : >"$samples"
  c0=$(cpu_ticks); t0=$(date +%s%N)
  sample | sed 's/^/0\t/' >>"$samples"
  for i in $(seq "$seconds"); do
    sleep 1
    alive
    sample | sed "s/^/$i\t/" >>"$samples"
  done
  c1=$(cpu_ticks); t1=$(date +%s%N)
  shot "$name"
  awk -F'\t' -v label="$label" -v ms="$(( (t1 - t0) / 1000000 ))" -v cpu="$(( c1 - c0 ))" -v hz="$ticks" '
    {
      # A thread first seen after the start was born during the window: it counts from 0.
      if (!($2 in firstV)) { firstV[$2] = ($1 == 0) ? $4 : 0; firstN[$2] = ($1 == 0) ? $5 : 0 }
      lastV[$2] = $4; lastN[$2] = $5; name[$2] = $3
    }
    END {
      min = ms / 60000.0
      for (t in lastV) {
        dv = lastV[t] - firstV[t]; dn = lastN[t] - firstN[t]
        v += dv; n += dn
        byName[name[t]] += dv + dn; count[name[t]]++
      }
      printf "  %s\n", label
      printf "    CPU %.3f %% (%.0f ms of processor time in %.1f s)\n", 100.0 * cpu / hz / (ms / 1000.0), 1000.0 * cpu / hz, ms / 1000.0
      printf "    wake-ups %.0f per minute (voluntary %d, involuntary %d context switches in all)\n", (v + n) / min, v, n
      line = ""
      for (k in byName) line = line sprintf("%s%s x%d: %.0f/min", line == "" ? "" : "; ", k, count[k], byName[k] / min)
      printf "    by thread: %s\n", line
    }' "$samples"
}

sleep 1
echo "idle: torvel at 480x800 under Xvfb $DISPLAY, ${seconds} s per case after ${settle} s to settle"
tap 240 400
wait_log 'switching to Home'
sleep 2  # the footer menu's slide
measure "Home, no trip (after the splash, before any Find)" home

tap 160 127
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool type --delay 20 "$address"
tap 395 127          # Find: the map comes up, then the address is searched
sleep 4
tap 379 662          # Next
wait_log 'switching to Check'
wait_log 'replay:'   # the trip map is ready and the track is playing
measure "trip on Check to \"$address\" (track replayed at speed 1, window idle)" trip

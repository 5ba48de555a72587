#!/usr/bin/env bash
# Processor time, wake-ups and painting of the real program while its window
# sits idle, under Xvfb (its own one unless DISPLAY is set), with the offline
# map and geocoder and a replayed track at real speed:
#   1. the Home screen after the splash, no trip, at 480 x 800: near zero;
#   2. a running trip on Check at 480 x 800, reached as a person would with
#      xdotool: tap the splash, type an address into Home's input, Find, Next;
#   3. the same trip at 1080 x 1920;
#   4. the same trip at 480 x 800 with the window unmapped (as when minimised
#      or the screen is off): nothing may be painted.
# Each case is measured for IDLE_SECONDS (60) after IDLE_SETTLE (5) seconds:
# CPU time is utime + stime of the whole process (/proc/PID/stat, which counts
# threads that ended too); wake-ups are voluntary + involuntary context
# switches summed over all of its threads (/proc/PID/task/*/status), sampled
# every second so that a thread that ends loses at most its last second;
# pixels painted come from the window's paint log (torvel.paint).
# Set IDLE_SHOTS=DIR to keep a screenshot of each case, IDLE_LOGS=DIR to keep
# each run's debug log, IDLE_CASES to a list of case numbers to run only those.
set -euo pipefail
bin=${1:-build/release/bin/torvel}
seconds=${IDLE_SECONDS:-60}
settle=${IDLE_SETTLE:-5}
address=${IDLE_ADDRESS:-Firenze Santa Maria Novella}
share=$(cd "$(dirname "$bin")/../share/torvel" && pwd)
track=${IDLE_TRACK:-$share/tracks/pistoia-firenze.gpx}
ticks=$(getconf CLK_TCK)
cases=${IDLE_CASES:-1 2 3 4}

work=$(mktemp -d)
xvfb='' app=''
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$app" ] && wait "$app" 2>/dev/null || true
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


# Starts Torvel in a window of $1 (WxH) and waits for its window.
launch() {
  size=$1
  scale_x=$(( ${size%x*} * 1000 / 480 )) scale_y=$(( ${size#*x} * 1000 / 800 ))
  rm -rf "$work/db"
  : >"$work/torvel.log"
  QT_LOGGING_RULES="torvel.paint.debug=true" \
  "$bin" --window-size="$size" --database-dir="$work/db" --log-file="$work/torvel.log" \
    --position-source="replay:$track,speed=1" >/dev/null 2>&1 &
  app=$!
  wid=''
  for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --name '^Torvel$' 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    alive
    sleep 0.1
  done
  [ -n "$wid" ] || { echo "idle: no Torvel window" >&2; exit 1; }
  sleep 1
}

finish() {
  if [ -n "${IDLE_LOGS:-}" ]; then mkdir -p "$IDLE_LOGS"; cp "$work/torvel.log" "$IDLE_LOGS/$size.$(date +%s).log"; fi
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=''
  sleep 1
}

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

# Taps at stage units (480 x 800), whatever the window's size.
tap() { xdotool mousemove --window "$wid" $(( $1 * scale_x / 1000 )) $(( $2 * scale_y / 1000 )) click 1; }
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
# Pixels painted since the start, from the last paint line of the log.
painted() { { grep -o 'paint: [0-9]* pixels in [0-9]* rectangles, total [0-9]*' "$work/torvel.log" || true; } | tail -1 | awk '{ print $NF + 0 }'; }
paints() { grep -c 'paint: ' "$work/torvel.log" || true; }

measure() {
  local label=$1 name=$2 samples="$work/samples" t0 t1 c0 c1 p0 p1 n0 n1
  alive
  sleep "$settle"
  : >"$samples"
  c0=$(cpu_ticks); t0=$(date +%s%N); p0=$(painted); n0=$(paints)
  sample | sed 's/^/0\t/' >>"$samples"
  for i in $(seq "$seconds"); do
    sleep 1
    alive
    sample | sed "s/^/$i\t/" >>"$samples"
  done
  c1=$(cpu_ticks); t1=$(date +%s%N); p1=$(painted); n1=$(paints)
  shot "$name"
  awk -F'\t' -v label="$label" -v ms="$(( (t1 - t0) / 1000000 ))" -v cpu="$(( c1 - c0 ))" -v hz="$ticks" \
      -v px="$(( ${p1:-0} - ${p0:-0} ))" -v np="$(( n1 - n0 ))" '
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
      printf "    painted %.0f pixels a second (%d paints, %.0f pixels each)\n", px / (ms / 1000.0), np, np ? px / np : 0
    }' "$samples"
}

# From the splash to a running trip on Check.
start_trip() {
  tap 240 400
  wait_log 'switching to Home'
  sleep 2  # the footer menu's slide
  tap 160 127
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool type --delay 20 "$address"
  tap 395 127          # Find: the map comes up, then the address is searched
  sleep 4
  tap 379 662          # Next
  wait_log 'switching to Check'
  wait_log 'replay:'   # the trip map is ready and the track is playing
}

want() { case " $cases " in *" $1 "*) return 0 ;; esac; return 1; }

echo "idle: torvel under Xvfb $DISPLAY, ${seconds} s per case after ${settle} s to settle"
if want 1 || want 2; then
  launch 480x800
  if want 1; then
    tap 240 400
    wait_log 'switching to Home'
    sleep 2
    measure "1. Home at 480x800, no trip (after the splash, before any Find)" home
    finish
    launch 480x800
  fi
  if want 2; then
    start_trip
    measure "2. trip on Check to \"$address\" at 480x800 (track replayed at speed 1, window idle)" trip-480x800
  fi
  finish
fi
if want 3; then
  launch 1080x1920
  start_trip
  measure "3. trip on Check to \"$address\" at 1080x1920" trip-1080x1920
  finish
fi
if want 4; then
  launch 480x800
  start_trip
  xdotool windowunmap "$wid"
  wait_log 'window: not exposed'
  IDLE_SHOTS='' measure "4. trip on Check at 480x800, window unmapped" trip-unmapped
  finish
fi

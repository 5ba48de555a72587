# shellcheck shell=bash disable=SC2153
# The program and its rehearsal side by side, for tests/e2e/run.sh (sourced
# after lib.sh, with run.sh's ROOT, BUILD, TORVEL, TRACK and start_torvel):
# the real torvel replays a track with its 5 s checks at a known phase
# against it (--replay-phase), to a destination that a geocoder on loopback
# answers with, and must ring at the same check, by the same rule and at the
# same distance as torvel-rehearse on the same track, destination, radius,
# speed factor and phase (--phase). The engine's rules may change; the two
# programs must not part, so nothing here is a fixed number of the engine.
# An estimate grows with the time since the last fix, which the program
# reads off a real clock a few ms from the check's own moment: its distance
# may differ by a metre or two.
#
#   agree   a few tracks of tests/data/tracks and the demonstration ride, each
#           with its head cut (both programs get the cut track) and each at
#           two phases of the checks

REHEARSE=$BUILD/bin/torvel-rehearse
AGREE_CHECK_MS=5000

# name, track, fixes cut from its head, destination, radius (m), its row in
# Options' radius table, speed factor, phases of the checks (ms). The speeds
# keep a second of track at 50 ms or more of the clock, so that a busy frame
# does not deliver two fixes in one wake-up.
AGREE_CASES=(
  "regional-stop tests/data/tracks/regional-stop.gpx 150 43.8,11.1 500 4 20 1250 3700"
  "highspeed-through tests/data/tracks/highspeed-through.gpx 300 43.8,11.1 100 1 10 900 3300"
  "bus-minute tests/data/tracks/bus-minute.gpx 5 43.8,11.1 300 3 40 1250 3700"
  "ride-to-prato assets/tracks/pistoia-firenze.gpx 60 43.877200,11.108300 500 4 60 2100 4800"
  "underground tests/data/tracks/underground.gpx 150 43.8,11.1 500 4 20 2500"
)

# A geocoder with one answer for every query: the case's destination.
agree_geocoder() {
  AGREE_PORT=$(free_port)
  start_loopback_nginx AGREE_NGINX "$WORK/agree-http" "$AGREE_PORT" 'application/json json;' \
    'access_log off;' 'location = /search { try_files /search.json =404; }'
}

agree_answer() {
  local lat=${1%,*} lon=${1#*,}
  printf '[{"lat":"%s","lon":"%s","display_name":"Rehearsed stop"}]\n' "$lat" "$lon" \
    >"$WORK/agree-http/www/search.json"
}

# agree_app TRACK SPEED PHASE LIMIT: one trip of the real program; sets
# APP_LINE to "alarm at S s: RULE, D m" (S the track time of the check that
# rang) or "no alarm".
agree_app() {
  local track=$1 speed=$2 phase=$3 limit=$4
  APP_LINE="no alarm"
  start_torvel --geocoder="nominatim:http://127.0.0.1:$AGREE_PORT" \
    --position-source="replay:$track,speed=$speed" --replay-phase="$phase"
  search_from_splash "stop" || return 1
  check "the geocoder's one answer puts the pin on the map, with Next" \
    wait_pixel 20 blue 240 305 228 320 310 650 || return 1
  tap 379 661
  check "Next starts the trip on Check" wait_log 10 'screens: switching to Check' || return 1
  check "the replay starts on the checks' grid" \
    wait_log 30 '^replay: the first fix at [0-9]+ ms of the clock' || return 1
  wait_log "$limit" '^alerts: arrival at [0-9]+ ms of the clock' || return 0
  local first arrival reached
  first=$(sed -n 's/^replay: the first fix at \([0-9]*\) ms of the clock.*/\1/p' "$TORVEL_LOG" | head -n 1)
  arrival=$(sed -n 's/^alerts: arrival at \([0-9]*\) ms of the clock.*/\1/p' "$TORVEL_LOG" | head -n 1)
  reached=$(sed -n 's/^check: destination reached, \([0-9]*\) m, radius [0-9]* m, by \([a-z]*\).*$/\2, \1 m/p' \
    "$TORVEL_LOG" | head -n 1)
  # The clock read at the arrival runs a few ms behind the check that rang;
  # the checks are 5 s apart, so the nearest one is it.
  APP_LINE=$(awk -v f="$first" -v a="$arrival" -v p="$phase" -v c="$AGREE_CHECK_MS" -v s="$speed" \
    -v r="$reached" 'BEGIN {
      k = int((a - f - p) / c + 0.5)
      t = (p + k * c) * s / 1000
      printf "alarm at %d s: %s\n", int(t + 0.5), r }')
}

# agree_tool TRACK DESTINATION RADIUS SPEED PHASE: the rehearsal's alarm line
# cut to the same words as APP_LINE.
agree_tool() {
  "$REHEARSE" "$1" --to="$2" --radius="$3" --speed="$4" --phase="$5" 2>/dev/null | tail -n 1 |
    sed -E 's/^(alarm at [0-9]+ s: [a-z]+, [0-9]+ m) from the destination.*/\1/'
}

# agree_lines APP TOOL: the same check and rule, and the same whole metres (an
# estimate's within 2 m).
agree_lines() {
  [ "$1" = "$2" ] && return 0
  awk -v a="$1" -v b="$2" 'BEGIN {
    na = split(a, x, " "); nb = split(b, y, " ")
    if (na != 7 || nb != 7 || x[3] != y[3] || x[5] != y[5] || x[5] != "estimate,") exit 1
    d = x[6] - y[6]; exit (d <= 2 && d >= -2) ? 0 : 1 }'
}

agree_trip() {
  check "a geocoder on loopback answers with the destination" agree_geocoder || return
  local row name track cut to radius index speed phases phase cutTrack tool limit
  for row in "${AGREE_CASES[@]}"; do
    read -r name track cut to radius index speed phases <<<"$row"
    cutTrack=$WORK/agree-$name.gpx
    awk -v k="$cut" '/<trkpt/ && n++ < k { next } { print }' "$ROOT/$track" >"$cutTrack"
    agree_answer "$to"
    for phase in $phases; do
      SCENARIO=agree-$name-$phase
      TORVEL_LOG=$WORK/$SCENARIO/torvel.log
      mkdir -p "$WORK/$SCENARIO"
      tool=$(agree_tool "$cutTrack" "$to" "$radius" "$speed" "$phase")
      # The rehearsal's alarm, or the whole track, and a little more.
      limit=$(awk -v l="$tool" -v s="$speed" 'BEGIN {
        n = split(l, w, " "); t = (w[1] == "alarm") ? w[3] : 3600
        printf "%d\n", t / s + 15 }')
      check "the options store holds the $radius m radius" store_options "$index" || continue
      if agree_app "$cutTrack" "$speed" "$phase" "$limit"; then
        echo "  torvel-rehearse: $tool"
        echo "  torvel:          $APP_LINE"
        check "torvel rings as torvel-rehearse: same check, rule and distance" \
          agree_lines "$APP_LINE" "$tool"
      fi
      cp "$TORVEL_LOG" "$SHOTS/$SCENARIO.log" 2>/dev/null
      if ((SCENARIO_FAILED)); then show_log_tail; fi
      stop_group "${TORVEL_PID:-}"
      TORVEL_PID=
      SCENARIO_FAILED=0
    done
  done
  SCENARIO=agree
}

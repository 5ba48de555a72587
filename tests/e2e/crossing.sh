# shellcheck shell=bash disable=SC2153
# The arrival that a single sampled distance misses, for tests/e2e/run.sh
# (sourced after lib.sh, with run.sh's TRACK, BUILD and TORVEL): the
# demonstration ride replayed at speed 30, so that the 5 s checks fall 150 s
# of track time apart, to Prato with a 50 m radius.
# The line runs 7 m from Prato's point, but the fixes, 10 s (about 225 m)
# apart, fall 98 m from it and more: no fix is ever inside the circle, so the
# landed rule cannot ring whatever the phase of the checks, and only the path
# between two fixes (crossing) or the passing of the stop can. Both programs
# run with no lead ("0 min" stored in Options), the radius rules alone.
#
#   crossing         torvel-rehearse says so for every phase of the checks;
#                    then the real program, with the default rule, rings by
#                    crossing (or passed), shows the overlay, and OK stops it
#   crossing-strict  the real program with --arrival=strict does not ring over
#                    the same track time (skipped when the program has no
#                    --arrival option)

CROSSING_PLACE=Prato
CROSSING_RADIUS_M=50
# Options' radius table starts at "50m"; the stored row holds its index.
CROSSING_RADIUS_INDEX=0
CROSSING_SPEED=30
REHEARSE=$BUILD/bin/torvel-rehearse
# What the full run took from the start of the replay to its alarm, for the
# strict run to wait as long (and more).
CROSSING_FULL_SECONDS=
# The track's closest approach to the place, in whole metres, as the rehearsal gives it.
CROSSING_CLOSEST_M=

# The default rule is the one under test; a rule from the caller's environment would hide it.
unset TORVEL_ARRIVAL

# rehearse TRACK ARGS...: torvel-rehearse's last line, the alarm line.
rehearse() {
  local track=$1
  shift
  "$REHEARSE" "$track" --to="$CROSSING_PLACE" --radius="$CROSSING_RADIUS_M" \
    --speed="$CROSSING_SPEED" --lead=0 "$@" 2>/dev/null | tail -n 1
}

# trimmed_track GPX K OUT: the ride with its first K fixes left out. The checks
# then fall K times 10 s later along the track, so K = 0..14 tries every phase
# of the 150 s period.
trimmed_track() {
  awk -v k="$2" '/<trkpt/ && n++ < k { next } { print }' "$1" >"$3"
}

crossing_rehearsal() {
  local full strict
  full=$(rehearse "$TRACK")
  strict=$(rehearse "$TRACK" --arrival=strict)
  CROSSING_CLOSEST_M=$("$REHEARSE" "$TRACK" --to="$CROSSING_PLACE" 2>/dev/null |
    sed -n 's/^closest approach: \([0-9]*\) m at .*/\1/p')
  check "torvel-rehearse: the line passes within the radius of $CROSSING_PLACE" \
    test "${CROSSING_CLOSEST_M:-999999}" -lt "$CROSSING_RADIUS_M"
  echo "  rehearsal, full rule:   $full"
  echo "  rehearsal, strict rule: $strict"
  check "torvel-rehearse: the full rule rings by crossing or passed, not by radius" \
    grep -Eq "^alarm at [0-9.]+ s: (crossing|passed), [0-9]+ m from the destination" <<<"$full"
  check "torvel-rehearse: the strict rule does not ring" test "$strict" = "no alarm"

  local k track rings=0 silent=0 lines=""
  for k in $(seq 0 14); do
    track=$WORK/$SCENARIO/phase-$k.gpx
    trimmed_track "$TRACK" "$k" "$track"
    full=$(rehearse "$track")
    strict=$(rehearse "$track" --arrival=strict)
    grep -Eq '^alarm at [0-9.]+ s: (crossing|passed), ' <<<"$full" && rings=$((rings + 1))
    [ "$strict" = "no alarm" ] && silent=$((silent + 1))
    lines+="    phase $((k * 10)) s: full: $full; strict: $strict"$'\n'
  done
  check "torvel-rehearse: at each of the 15 phases the full rule rings by crossing or passed" \
    test "$rings" -eq 15 || printf '%s' "$lines"
  check "torvel-rehearse: at each of the 15 phases the strict rule does not ring" \
    test "$silent" -eq 15 || printf '%s' "$lines"
}

# From the splash to Check watching the trip to Prato: the name typed on Home,
# and the first answer of the list it brings, as a user would pick it.
crossing_drive_to_check() {
  search_from_splash "$CROSSING_PLACE" || return 1
  check "\"$CROSSING_PLACE\" has several answers: a list opens" \
    wait_log 30 'screens: a list opens on Home' || return 1
  # The list's white rows over the blue shade of the screen behind.
  check "the list comes to rest" wait_pixel 10 light 240 150 240 700 -a blue 5 400 || return 1
  screenshot "$SHOTS/$SCENARIO-answers.png"
  # The first row: "Prato, Toscana, Italia", the gazetteer's first answer, as
  # torvel-rehearse takes it.
  tap 170 180
  check "the first answer puts the pin on the map, with Next" \
    wait_pixel 20 blue 240 305 228 320 310 650 || return 1
  tap 379 661
  check "Next starts the trip on Check" wait_log 10 'screens: switching to Check' || return 1
  check "the replay of the ride starts at speed $CROSSING_SPEED" \
    wait_log 30 'replay: .*pistoia-firenze\.gpx.* [0-9]+ fixes' || return 1
  REPLAY_STARTED=$SECONDS
}

start_crossing_torvel() {
  check "the options store holds the 50 m radius and no lead" \
    store_options "$CROSSING_RADIUS_INDEX" 0 || return 1
  start_torvel --position-source="replay:$TRACK,speed=$CROSSING_SPEED" "$@"
}

crossing_trip() {
  crossing_rehearsal
  start_crossing_torvel || return
  crossing_drive_to_check || return

  local reached="check: destination reached, [0-9]+ m, radius $CROSSING_RADIUS_M m, by"
  check "the default rule rings by crossing or passed" \
    wait_log 120 "$reached (crossing|passed)$" || return
  CROSSING_FULL_SECONDS=$((SECONDS - REPLAY_STARTED))
  grep -E "^($reached|trip: )" "$TORVEL_LOG" | sed 's/^/  /'
  check "the trip engine says why: the path came within the radius, or the stop was passed" \
    log_has "^trip: (crossing: the path since the last check came within [0-9]+ m of the destination \(radius $CROSSING_RADIUS_M m\)|passed the stop)"
  check "not by radius: no sampled fix was inside the circle" eval "! log_has '$reached radius'"
  # The first answer on Home is the place torvel-rehearse took: the path came
  # as close to it as the rehearsal's closest approach.
  if log_has "$reached crossing$" && [ -n "${CROSSING_CLOSEST_M:-}" ]; then
    check "the program and the rehearsal agree: the path came within $CROSSING_CLOSEST_M m" \
      log_has "^trip: crossing: the path since the last check came within $CROSSING_CLOSEST_M m "
  fi
  check "the arrival loops the ringtone (100 loops, volume 2)" \
    wait_log 10 'sound: playing [0-9]+\.mp3 on channel [0-9]+ - 100 loops at volume 2$' || return
  check "the arrival overlay is announced" wait_log 5 "footer menu hides for Check's message" || return
  check "the arrival overlay covers the screen" wait_pixel 10 blue 195 235 170 615 -a light 300 20 ||
    return
  screenshot "$SHOTS/$SCENARIO-arrival.png"
  check "a screenshot of the arrival is kept" test -s "$SHOTS/$SCENARIO-arrival.png"

  tap 240 629
  check "OK stops the ringtone" wait_log 5 'sound: stopped channel [0-9]+' || return
  check "OK takes the overlay away" wait_log 5 "footer menu returns after Check's message" || return
  check "Check is shown again" wait_pixel 10 blue 300 20 -a light 60 240 || return
  screenshot "$SHOTS/$SCENARIO-after-ok.png"
  check "one alarm: one ringtone played and stopped" \
    test "$(grep -c 'sound: playing' "$TORVEL_LOG")" -eq 1 -a \
    "$(grep -c 'sound: stopped' "$TORVEL_LOG")" -eq 1 -a \
    "$(grep -c 'check: destination reached' "$TORVEL_LOG")" -eq 1
}

crossing_strict_trip() {
  if ! "$TORVEL" --help 2>/dev/null | grep -q -- '--arrival'; then
    echo "SKIP: $SCENARIO: this torvel has no --arrival option (torvel --help); the strict run is not made"
    return
  fi
  start_crossing_torvel --arrival=strict || return
  crossing_drive_to_check || return
  # The track time the full run needed to ring, from the start of its replay,
  # or else the rehearsal's worst phase (crossing at 794 s, rung by the check
  # after it, at most 150 s later); then 10 s more, two more checks.
  local wait=${CROSSING_FULL_SECONDS:-$(((794 + 150) / CROSSING_SPEED + 1))}
  wait=$((wait + 10))
  echo "  watching ${wait} s from the start of the replay, about $((wait * CROSSING_SPEED)) s of track time"
  local until=$((REPLAY_STARTED + wait))
  while ((SECONDS < until)) && torvel_alive && ! log_has 'check: destination reached'; do sleep 0.5; done
  grep -E '^(check|trip): ' "$TORVEL_LOG" | sed 's/^/  /'
  check "Torvel still runs" torvel_alive || return
  check "the strict rule does not ring past Prato" eval "! log_has 'check: destination reached'"
  check "no ringtone, no overlay" \
    eval "! log_has 'sound: playing' && ! log_has \"footer menu hides for Check's message\""
  check "Check still watches the trip" wait_pixel 10 blue 300 20 -a light 60 240
  screenshot "$SHOTS/$SCENARIO-past-prato.png"
}

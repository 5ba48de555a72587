# shellcheck shell=bash
# The platform's position source on a GeoClue2 of our own, for
# tests/e2e/run.sh (sourced after lib.sh and desktop.sh): a private system bus
# per scenario with tests/e2e/fake-geoclue2.py on it, and Torvel started with
# its default position source, Qt Positioning's geoclue2 plugin. The fake's
# log of calls and property writes is the evidence.
#
#   geoclue-ok       the ride's last fixes from the fake: the desktop id, the
#                    exact accuracy level, Start, an update naming a missing
#                    Location object dropped, the arrival, and Stop after it
#   geoclue-abort    Abort sends Stop, and the updates end; a second trip
#                    starts it again, and Quit sends Stop on the way out
#   geoclue-absent   no system bus at all: after 10 s the band over the map
#                    says the location service does not answer (screenshot)
#   geoclue-missing  a system bus without GeoClue2: the same band

# start_system_bus: a private system bus for the scenario running now; sets
# BUS_DIR and exports its address.
start_system_bus() {
  BUS_DIR=$WORK/$SCENARIO/bus
  mkdir -p "$BUS_DIR"
  bus_config system "$BUS_DIR/system.sock" >"$BUS_DIR/system.conf"
  start_group BUS_system "$BUS_DIR/system-daemon.log" dbus-daemon --nofork \
    --config-file="$BUS_DIR/system.conf"
  wait_for 10 test -S "$BUS_DIR/system.sock" || return 1
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$BUS_DIR/system.sock
}

# start_fake_geoclue ARGS...: the fake on the scenario's system bus.
start_fake_geoclue() {
  GEOCLUE_LOG=$BUS_DIR/geoclue.log
  start_group GEOCLUE "$BUS_DIR/geoclue.out" "$MOCK_PYTHON" "$HERE/fake-geoclue2.py" \
    --log "$GEOCLUE_LOG" --track "$TRACK" "$@"
  wait_for 20 name_owned system org.freedesktop.GeoClue2
}

# geoclue_calls WORD: the fake's log lines of that call, one a line.
geoclue_calls() { grep -E "^[0-9.]+ $1( |$)" "$GEOCLUE_LOG" 2>/dev/null; }
geoclue_count() { geoclue_calls "$1" | wc -l; }
# The fake's log lines after the last Stop.
after_last_stop() { awk '/ Stop /{n=NR} END {print n+0}' "$GEOCLUE_LOG" | xargs -I{} tail -n +{} "$GEOCLUE_LOG" | tail -n +2; }

start_geoclue_torvel() {
  check "a private system bus" start_system_bus || return 1
  check "the fake GeoClue2 owns org.freedesktop.GeoClue2" start_fake_geoclue "$@" || return 1
  start_torvel
}

# The client's settings as Torvel wrote them before its first Start.
check_geoclue_client() {
  check "GeoClue2 is started" wait_for 20 eval '[ "$(geoclue_count Start)" -ge 1 ]' || return 1
  check "the desktop id is org.torvel.Torvel" \
    eval "geoclue_calls SetProperty | grep -qE \" DesktopId 'org\\.torvel\\.Torvel'\$\""
  check "the accuracy level asked for is 8, exact (satellites)" \
    eval "geoclue_calls SetProperty | grep -qE ' RequestedAccuracyLevel 8$'"
  check "no lower accuracy level is ever asked for" \
    eval "! geoclue_calls SetProperty | grep -E ' RequestedAccuracyLevel ' | grep -qvE ' 8$'"
  check "the trip's update interval reaches GeoClue2 (TimeThreshold 5 s)" \
    eval "geoclue_calls SetProperty | grep -qE ' TimeThreshold 5$'"
}

# updates_stop: no LocationUpdated after the last Stop, for 3 s.
updates_stop() {
  local before
  before=$(geoclue_count LocationUpdated)
  sleep 3
  [ "$(geoclue_count LocationUpdated)" -eq "$before" ] && [ -z "$(after_last_stop | grep LocationUpdated)" ]
}

geoclue_ok_trip() {
  start_geoclue_torvel --from-end 120 --speed 2 --missing-first || return
  drive_to_check || return
  check_geoclue_client || return
  check "an update naming a missing Location object is dropped, not a fix at (0, 0)" \
    wait_log 20 'position: dropped a fix at \(0, 0\) with accuracy 0'
  check "the positions come from GeoClue2" wait_for 20 eval '[ "$(geoclue_count LocationUpdated)" -ge 3 ]'
  check "no Stop while the trip is watched" test "$(geoclue_count Stop)" -eq 0
  check "the arrival loops the ringtone" \
    wait_log 90 'sound: playing [0-9]+\.mp3 on channel [0-9]+ - 100 loops at volume 2$' || return
  check "Torvel stops the source at the arrival" wait_log 5 'check: the position source stops: arrived'
  check "GeoClue2 is told Stop after the arrival" wait_for 10 eval '[ "$(geoclue_count Stop)" -eq 1 ]' ||
    return
  check "no update comes after the Stop" updates_stop
  screenshot "$SHOTS/$SCENARIO-arrival.png"
  tap 240 629
  check "OK takes the overlay away" wait_log 5 "footer menu returns after Check's message"
  check "still one Stop, and no new Start, after OK" \
    test "$(geoclue_count Stop)" -eq 1 -a "$(geoclue_count Start)" -eq 1
  cp "$GEOCLUE_LOG" "$SHOTS/$SCENARIO-geoclue.log"
}

geoclue_abort_trip() {
  start_geoclue_torvel --from-end 900 --speed 2 || return
  drive_to_check || return
  check_geoclue_client || return
  check "the positions come from GeoClue2" wait_for 20 eval '[ "$(geoclue_count LocationUpdated)" -ge 3 ]' ||
    return
  tap 101 661
  check "Abort goes back to Home" wait_log 10 'screens: switching to Home' || return
  check "GeoClue2 is told Stop after Abort" wait_for 10 eval '[ "$(geoclue_count Stop)" -eq 1 ]' || return
  check "no update comes after the Stop" updates_stop
  # Next again from Home, then Quit from the footer while the trip is watched.
  tap 379 661
  check "Next starts a second trip" wait_for 10 eval '[ "$(grep -c "screens: switching to Check" "$TORVEL_LOG")" -eq 2 ]' &&
    check "GeoClue2 is started again for it" wait_for 20 eval '[ "$(geoclue_count Start)" -eq 2 ]' || return
  tap 432 760
  check "Quit stops the source on the way out" wait_log 10 'check: the position source stops: the application quits'
  check "Torvel ends at Quit" wait_for 10 eval '! torvel_alive'
  wait "$TORVEL_PID" 2>/dev/null
  TORVEL_PID=
  check "GeoClue2 is told Stop at Quit" wait_for 10 eval '[ "$(geoclue_count Stop)" -eq 2 ]'
  cp "$GEOCLUE_LOG" "$SHOTS/$SCENARIO-geoclue.log"
}

# no_service_band: the band over the top of the map, 10 s after the start.
no_service_band() {
  drive_to_check || return
  check "Check is shown" wait_pixel 10 blue 300 20 -a light 60 240 || return
  check "nothing is said before 10 s" eval '! log_has "the location service does not answer"'
  check "after 10 s the log says the location service does not answer, and why" \
    wait_log 20 'check: no position 10 s after the position source started - the location service does not answer \(.+\)' ||
    return
  screenshot "$SHOTS/$SCENARIO-band.png"
  check "the band lies across the top of the map" wait_pixel 5 blue 20 177 465 177 || return
  check "the log says it once" test "$(grep -c 'the location service does not answer' "$TORVEL_LOG")" -eq 1
  check "no distance is made up" eval '! log_has "check: destination reached"'
}

geoclue_absent_trip() {
  # No bus at all: a socket that does not exist, as run.sh sets it first.
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$WORK/no-system-bus
  start_torvel
  no_service_band
}

geoclue_missing_trip() {
  check "a private system bus without GeoClue2" start_system_bus || return
  start_torvel
  no_service_band
}

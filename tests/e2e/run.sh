#!/usr/bin/env bash
# End-to-end run of Torvel: the release program in a real X window (Xvfb),
# driven with xdotool as a user would drive it, and judged by its log, by the
# colours on the screen and, online, by the server's access log.
#
#   offline  the built-in map and gazetteer, the bundled Pistoia - Firenze ride
#            replayed: splash, a typed address, Find, Next, the arrival with its
#            ringtone and overlay, OK.
#   crossing, crossing-strict
#            the ride at speed 30 to Prato with a 50 m radius, which no sampled
#            fix falls inside: rung by crossing under the default rule, as
#            torvel-rehearse predicts, and not under --arrival=strict
#            (tests/e2e/crossing.sh)
#   agree    the real program and torvel-rehearse on the same tracks, at the
#            same phases of the checks (--replay-phase, --phase): the same
#            check, rule and distance (tests/e2e/rehearsal.sh)
#   online   the same trip with the tiles and the geocoder served by nginx on
#            loopback and the position from gpsd fed by gpsfake.
#   desktop-ok, desktop-abort, desktop-kill
#            the trip on private D-Bus buses with mocked logind, notifications
#            and feedbackd (tests/e2e/desktop.sh)
#   geoclue-ok, geoclue-abort, geoclue-absent, geoclue-missing
#            the platform's source on a GeoClue2 of our own on a private system
#            bus: what it is asked, Start, Stop after the arrival and after
#            Abort, and the band when no service answers (tests/e2e/geoclue.sh)
#   wayland-headless, wayland-trip
#            Torvel on Weston: started on the headless back end, and the whole
#            trip with screenshots taken by the compositor (tests/e2e/desktop.sh)
#   wayland-keyboard, x11-dead-key
#            typing with Weston's on-screen keyboard, and with a dead key and
#            the compose table on X11 (tests/e2e/input.sh)
#
# Screenshots and the logs go to build/e2e/. Ends with "N passed, M failed" and
# exits non-zero on any failure. Environment: TORVEL_BUILD (default
# build/release), TORVEL_E2E_SECONDS (limit of the whole run, default 1200),
# TORVEL_E2E_DISPLAYS (the X display numbers to try, default 90 to 99).
set -uo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD=${TORVEL_BUILD:-$ROOT/build/release}
TORVEL=$BUILD/bin/torvel
TRACK=$BUILD/share/torvel/tracks/pistoia-firenze.gpx
SHOTS=$ROOT/build/e2e
MAP_KEY=e2e-secret-key
DESTINATION="Firenze Santa Maria Novella"

# One limit over everything, so that a hung window or daemon cannot hold up CI.
if [ -z "${TORVEL_E2E_LIMITED:-}" ]; then
  TORVEL_E2E_LIMITED=1 exec timeout --kill-after=20 "${TORVEL_E2E_SECONDS:-1200}" bash "$0" "$@"
fi

# shellcheck source=tests/e2e/lib.sh
source "$HERE/lib.sh"
# shellcheck source=tests/e2e/desktop.sh
source "$HERE/desktop.sh"
# shellcheck source=tests/e2e/geoclue.sh
source "$HERE/geoclue.sh"
# shellcheck source=tests/e2e/crossing.sh
source "$HERE/crossing.sh"
# shellcheck source=tests/e2e/rehearsal.sh
source "$HERE/rehearsal.sh"
# shellcheck source=tests/e2e/input.sh
source "$HERE/input.sh"
SCENARIO=setup

WORK=$(mktemp -d "${TMPDIR:-/tmp}/torvel-e2e.XXXXXX")
finish() {
  local status=$?
  trap - EXIT TERM INT HUP
  stop_all
  rm -rf "$WORK"
  echo "$PASSED passed, $FAILED failed"
  ((FAILED == 0 && status == 0)) || exit 1
  exit 0
}
trap finish EXIT
trap 'fail "stopped by a signal or the time limit"; show_log_tail; exit 1' TERM INT HUP

# --- The environment -------------------------------------------------------------

# Nothing of the user's own: caches, settings and databases live in WORK.
export HOME=$WORK/home XDG_CACHE_HOME=$WORK/cache XDG_DATA_HOME=$WORK/data
export XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK/runtime
mkdir -p "$HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$SHOTS"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8
# Whatever input method Qt finds by itself, as a user's machine gets it.
unset QT_IM_MODULE QT_IM_MODULES
unset WAYLAND_DISPLAY http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
unset TORVEL_MAP_SOURCE TORVEL_GEOCODER TORVEL_POSITION_SOURCE TORVEL_MAP_KEY TORVEL_ARCH
unset TORVEL_LOG_FILE TORVEL_DATABASE_DIR TORVEL_WINDOW_SIZE TORVEL_ARRIVAL TORVEL_DATA_DIR
unset TORVEL_REPLAY_PHASE
# Never the machine's own buses: scenarios that want a bus start their own.
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$WORK/no-system-bus
export DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-session-bus
export no_proxy=127.0.0.1,localhost NO_PROXY=127.0.0.1,localhost
# gpsfake starts gpsd, which Debian installs in sbin.
export PATH=$PATH:/usr/sbin:/sbin

missing=()
for tool in Xvfb xdpyinfo xdotool xwininfo import convert nginx gpsfake gpsd setsid dbus-daemon \
  dbus-send; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
check "the tools are installed (scripts/setup.sh)" test ${#missing[@]} -eq 0 || echo "missing: ${missing[*]}"
check "the release build holds the program and the demonstration ride" test -x "$TORVEL" -a -f "$TRACK" ||
  exit 1

display_up() { xdpyinfo -display "$1" >/dev/null 2>&1; }
start_display() {
  local d
  for d in ${TORVEL_E2E_DISPLAYS:-90 91 92 93 94 95 96 97 98 99}; do
    [ -e "/tmp/.X$d-lock" ] || [ -e "/tmp/.X11-unix/X$d" ] && continue
    # -noreset: a server that resets when its last client leaves refuses the
    # next one for a moment, and Qt aborts when it cannot connect.
    start_group XVFB "$WORK/xvfb-$d.log" Xvfb ":$d" -screen 0 600x900x24 -nolisten tcp -noreset
    if wait_for 10 display_up ":$d"; then
      export DISPLAY=:$d
      return 0
    fi
    stop_group "$XVFB_PID"
  done
  return 1
}
check "Xvfb runs on a free display" start_display || exit 1

# --- One trip through the window --------------------------------------------------

# start_torvel ARGS...: a fresh Torvel with its own databases and log.
start_torvel() {
  TORVEL_LOG=$WORK/$SCENARIO/torvel.log
  mkdir -p "$WORK/$SCENARIO/db"
  start_group TORVEL "$WORK/$SCENARIO/stderr.log" "$TORVEL" \
    --database-dir="$WORK/$SCENARIO/db" --log-file="$TORVEL_LOG" --window-size=480x800 "$@"
}

# drive_trip MAP_READY_PATTERN SENSOR_PATTERN [BEFORE_NEXT]: from the splash to
# the arrival and OK. Stops at the first step that fails: the rest depends on it.
drive_trip() {
  local map_ready=$1 sensor=$2 before_next=${3:-}
  search_from_splash "$DESTINATION" || return 1
  check "Find brings up the map" wait_log 60 "$map_ready" || return 1
  check "the search follows by itself and puts the pin on the destination, with Next" \
    wait_pixel 20 blue 240 305 228 320 310 650 || return 1
  check "the address has a single answer, so no list is offered" \
    eval '! log_has "screens: a list opens on Home"' || return 1

  if [ -n "$before_next" ]; then "$before_next" || return 1; fi
  tap 379 661
  check "Next starts the trip on Check" wait_log 10 'screens: switching to Check' || return 1
  check "the position source starts with the trip map" wait_log 30 "$sensor" || return 1

  check "the arrival loops the ringtone (100 loops, volume 2)" \
    wait_log 120 'sound: playing [0-9]+\.mp3 on channel [0-9]+ - 100 loops at volume 2$' || return 1
  check "the arrival overlay is announced" wait_log 5 "footer menu hides for Check's message" || return 1
  # The bell and OK in blue, the top of the screen without the title bar.
  check "the arrival overlay covers the screen" wait_pixel 10 blue 195 235 170 615 -a light 300 20 ||
    return 1
  screenshot "$SHOTS/$SCENARIO-arrival.png"
  check "a screenshot of the arrival is kept" test -s "$SHOTS/$SCENARIO-arrival.png"

  tap 240 629
  check "OK stops the ringtone" wait_log 5 'sound: stopped channel [0-9]+' || return 1
  check "OK takes the overlay away" wait_log 5 "footer menu returns after Check's message" || return 1
  # Check's title bar back at the top, the map beneath the texts.
  check "Check is shown again" wait_pixel 10 blue 300 20 -a light 60 240 || return 1
  screenshot "$SHOTS/$SCENARIO-after-ok.png"
  check "OK ends the alarm: one ringtone played and stopped" \
    test "$(grep -c 'sound: playing' "$TORVEL_LOG")" -eq 1 -a "$(grep -c 'sound: stopped' "$TORVEL_LOG")" -eq 1
}

# run_scenario NAME FUNCTION: one scenario with its PASS/FAIL lines and, when
# something failed, the end of its log; everything it started is stopped after.
run_scenario() {
  SCENARIO=$1
  SCENARIO_FAILED=0
  TORVEL_LOG=$WORK/$1/torvel.log
  mkdir -p "$WORK/$1"
  echo "== $1 =="
  WIN=
  "$2"
  if ((SCENARIO_FAILED)) && [ -n "$WIN" ] && screenshot "$SHOTS/$1-failed.png"; then
    echo "the screen at the failure: $SHOTS/$1-failed.png"
  fi
  if [ -n "${TORVEL_PID:-}" ] && ! torvel_alive; then
    wait "$TORVEL_PID"
    fail "Torvel ended by itself, with status $? (above 128: killed by signal number minus 128)"
  fi
  stop_group "${TORVEL_PID:-}"
  TORVEL_PID=
  cp "$TORVEL_LOG" "$SHOTS/$1.log" 2>/dev/null
  cp "$WORK/$1/stderr.log" "$SHOTS/$1-stderr.log" 2>/dev/null
  if ((SCENARIO_FAILED)); then
    show_log_tail
    echo "---- Torvel's standard error ----"
    tail -n 20 "$WORK/$1/stderr.log" 2>/dev/null
  fi
  stop_all_but_display
}

stop_all_but_display() {
  local keep=() pid
  for pid in "${STARTED_GROUPS[@]}"; do
    if [ "$pid" = "$XVFB_PID" ]; then keep+=("$pid"); else stop_group "$pid"; fi
  done
  STARTED_GROUPS=("${keep[@]}")
}

# --- Offline ----------------------------------------------------------------------

offline_trip() {
  # About 35 s of riding for the half-hour track.
  start_torvel --position-source="replay:$TRACK,speed=50"
  drive_trip 'gazetteer: [0-9]+ places loaded' 'replay: .*pistoia-firenze\.gpx.* [0-9]+ fixes'
}

# --- Online, on loopback ----------------------------------------------------------

start_nginx() {
  local dir=$WORK/nginx
  mkdir -p "$dir/www" "$dir/logs"
  NGINX_PORT=$(free_port)
  # One plain map tile for every address: a pale ground with a grid.
  convert -size 256x256 xc:'#e3eee0' -fill none -stroke '#b4c9ad' -strokewidth 2 \
    -draw 'line 0,1 255,1' -draw 'line 1,0 1,255' "$dir/www/tile.png" || return 1
  cp "$HERE/data/search-firenze-smn.json" "$dir/www/search.json"
  # Each request as its line and User-Agent, for the checks of what Torvel sent.
  local access="log_format e2e '\"\$request\" \"\$http_user_agent\" \$status';
  access_log $dir/logs/access.log e2e;"
  start_loopback_nginx NGINX "$dir" "$NGINX_PORT" 'image/png png; application/json json;' \
    "$access" 'location /tiles/ { try_files /tile.png =404; }
    location = /search { try_files /search.json =404; }'
}

# gpsd on its own port, fed once through the approach to Firenze; started just
# before Next, as the trip map connects to it as soon as it is ready.
launch_gpsfake() {
  start_group GPSFAKE "$WORK/gpsfake.log" gpsfake -P "$GPSD_PORT" -1 -q -c 0.4 \
    "$HERE/data/approach-firenze.nmea"
  check "gpsfake's gpsd listens on 127.0.0.1:$GPSD_PORT" wait_for 15 port_open "$GPSD_PORT"
}

online_trip() {
  check "nginx serves tiles and the geocoder on 127.0.0.1" start_nginx || return
  GPSD_PORT=$(free_port)
  start_torvel --map-source="http:http://127.0.0.1:$NGINX_PORT/tiles/{z}/{x}/{y}.png?key={key}" \
    --geocoder="nominatim:http://127.0.0.1:$NGINX_PORT" \
    --position-source="gpsd:127.0.0.1:$GPSD_PORT" --map-key="$MAP_KEY"
  drive_trip 'geocoder: GET "?http://127\.0\.0\.1:[0-9]+/search\?' "gpsd: connected to \"?127\.0\.0\.1:$GPSD_PORT" \
    launch_gpsfake || return

  local access=$WORK/nginx/logs/access.log
  check "the geocoder found one place" log_has 'geocoder: 1 places'
  check "the built-in gazetteer was not used" eval '! log_has "gazetteer:"'
  check "tiles were fetched from nginx with Torvel's User-Agent" \
    grep -Eq '^"GET /tiles/[0-9]+/[0-9]+/[0-9]+\.png[^"]*" "Torvel/[^"]*" 200$' "$access"
  check "the address was searched at /search (jsonv2) with Torvel's User-Agent" \
    grep -Eq '^"GET /search\?q=Firenze[^"]*format=jsonv2[^"]*" "Torvel/[^"]*" 200$' "$access"
  check "the key reached the tile server and the geocoder" \
    eval "grep -Eq '^\"GET /tiles/.*key=$MAP_KEY' '$access' && grep -Eq '^\"GET /search.*key=$MAP_KEY' '$access'"
  check "the key never appears in Torvel's log" \
    eval "! grep -qF '$MAP_KEY' '$TORVEL_LOG' '$WORK/$SCENARIO/stderr.log'"
  cp "$access" "$SHOTS/online-access.log"
}

# Every scenario by default; "run.sh online crossing" runs those.
scenarios=("$@")
((${#scenarios[@]})) || scenarios=(offline crossing crossing-strict agree online desktop-ok desktop-abort desktop-kill geoclue-ok geoclue-abort geoclue-absent geoclue-missing wayland-headless wayland-trip wayland-keyboard x11-dead-key)
for name in "${scenarios[@]}"; do
  case $name in
    offline) run_scenario offline offline_trip ;;
    crossing) run_scenario crossing crossing_trip ;;
    crossing-strict) run_scenario crossing-strict crossing_strict_trip ;;
    agree) run_scenario agree agree_trip ;;
    online) run_scenario online online_trip ;;
    desktop-ok) run_scenario desktop-ok desktop_ok_trip ;;
    desktop-abort) run_scenario desktop-abort desktop_abort_trip ;;
    desktop-kill) run_scenario desktop-kill desktop_kill_trip ;;
    geoclue-ok) run_scenario geoclue-ok geoclue_ok_trip ;;
    geoclue-abort) run_scenario geoclue-abort geoclue_abort_trip ;;
    geoclue-absent) run_scenario geoclue-absent geoclue_absent_trip ;;
    geoclue-missing) run_scenario geoclue-missing geoclue_missing_trip ;;
    wayland-headless) run_scenario wayland-headless wayland_headless ;;
    wayland-trip) run_scenario wayland-trip wayland_trip ;;
    wayland-keyboard) run_scenario wayland-keyboard wayland_keyboard ;;
    x11-dead-key) run_scenario x11-dead-key x11_dead_key ;;
    *) SCENARIO=$name fail "no such scenario" ;;
  esac
done

# shellcheck shell=bash
# The desktop around a trip, for tests/e2e/run.sh (sourced after lib.sh): a
# private system bus and session bus (dbus-daemon) per scenario, with
# python3-dbusmock serving logind, a notification daemon and feedbackd, and
# Torvel started on them. The mocks' call logs and logind's list of
# inhibitors are the evidence; nothing here touches the machine's own buses.
#
#   desktop-ok     the whole trip: the inhibitor from the start of the watch to
#                  OK, one arrival notification, feedbackd's alarm, the
#                  ringtone as an "alarm" stream of a private PulseAudio with a
#                  null sink, and the notification's own OK ending the alarm as
#                  the overlay's does
#   desktop-abort  Abort releases the inhibitor
#   desktop-kill   kill -9 of Torvel releases it (its descriptor closes)
#   wayland-headless  Torvel on Weston's headless back end: it starts on Qt's
#                  Wayland platform, full-screen, and a Wayland screenshot shows it
#   wayland-trip   the whole trip on Wayland: Weston's X11 back end inside Xvfb,
#                  so that xdotool's taps reach Torvel through the compositor
#                  (the headless back end takes no input)

MOCK_PYTHON=/usr/bin/python3

bus_config() {
  local type=$1 socket=$2
  cat <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$type</type>
  <listen>unix:path=$socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_type="method_return"/>
    <allow send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
  </policy>
</busconfig>
EOF
}

name_owned() {
  dbus-send "--$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$2" 2>/dev/null | grep -q 'boolean true'
}

# start_buses: both buses and the mocks, for the scenario running now. Sets
# BUS_DIR and exports the two bus addresses.
start_buses() {
  BUS_DIR=$WORK/$SCENARIO/bus
  mkdir -p "$BUS_DIR"
  local type
  for type in system session; do
    bus_config "$type" "$BUS_DIR/$type.sock" >"$BUS_DIR/$type.conf"
    start_group "BUS_$type" "$BUS_DIR/$type-daemon.log" dbus-daemon --nofork \
      --config-file="$BUS_DIR/$type.conf"
    wait_for 10 test -S "$BUS_DIR/$type.sock" || return 1
  done
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$BUS_DIR/system.sock
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$BUS_DIR/session.sock

  start_group LOGIND "$BUS_DIR/logind.out" "$MOCK_PYTHON" -m dbusmock --system -t logind \
    -l "$BUS_DIR/logind.log"
  start_group NOTIFY "$BUS_DIR/notify.out" "$MOCK_PYTHON" -m dbusmock --session \
    -t notification_daemon -l "$BUS_DIR/notify.log"
  start_group FEEDBACK "$BUS_DIR/feedback.out" "$MOCK_PYTHON" -m dbusmock --session \
    -l "$BUS_DIR/feedback.log" org.sigxcpu.Feedback /org/sigxcpu/Feedback org.sigxcpu.Feedback
  wait_for 20 name_owned system org.freedesktop.login1 &&
    wait_for 20 name_owned session org.freedesktop.Notifications &&
    wait_for 20 name_owned session org.sigxcpu.Feedback || return 1
  # feedbackd's two calls; every alarm gets the id 7.
  dbus-send --session --print-reply --dest=org.sigxcpu.Feedback /org/sigxcpu/Feedback \
    org.freedesktop.DBus.Mock.AddMethod string:org.sigxcpu.Feedback string:TriggerFeedback \
    'string:ssa{sv}i' string:u 'string:ret = 7' >/dev/null &&
    dbus-send --session --print-reply --dest=org.sigxcpu.Feedback /org/sigxcpu/Feedback \
      org.freedesktop.DBus.Mock.AddMethod string:org.sigxcpu.Feedback string:EndFeedback \
      string:u string: string: >/dev/null
}

# The inhibitors logind holds now, one "what|who|why|mode" a line.
inhibitors() {
  "$MOCK_PYTHON" - <<'EOF'
import dbus
manager = dbus.SystemBus().get_object("org.freedesktop.login1", "/org/freedesktop/login1")
for what, who, why, mode, _uid, _pid in manager.ListInhibitors(
        dbus_interface="org.freedesktop.login1.Manager"):
    print(f"{what}|{who}|{why}|{mode}")
EOF
}

# The name is the geocoder's whole address of the place, which begins with what was typed.
inhibitor_held() { inhibitors | grep -Eqx "sleep:idle\|Torvel\|Watching a trip to $DESTINATION[^|]*\|block"; }
no_inhibitor() { [ -z "$(inhibitors)" ]; }

# calls LOG METHOD: the mock's logged calls of METHOD, one a line.
calls() { grep -E "^[0-9.]+ $2( |$)" "$BUS_DIR/$1.log" 2>/dev/null; }
call_count() { calls "$@" | wc -l; }

# emit_action ID KEY: the notification server reports a press of an action.
emit_action() {
  "$MOCK_PYTHON" - "$1" "$2" <<'EOF'
import sys, dbus
mock = dbus.SessionBus().get_object("org.freedesktop.Notifications", "/org/freedesktop/Notifications")
mock.EmitSignal("org.freedesktop.Notifications", "ActionInvoked", "us",
                [dbus.UInt32(int(sys.argv[1])), sys.argv[2]],
                dbus_interface="org.freedesktop.DBus.Mock")
EOF
}

# From the splash to Check watching a trip to DESTINATION.
drive_to_check() {
  search_from_splash "$DESTINATION" "${FIND_WINDOW:-find_window}" || return 1
  check "the search puts the pin on the destination, with Next" \
    wait_pixel 60 blue 240 305 228 320 310 650 || return 1
  tap 379 661
  check "Next starts the trip on Check" wait_log 10 'screens: switching to Check'
}

# A PulseAudio of the scenario's own, playing into a null sink.
start_pulseaudio() {
  local dir=$WORK/$SCENARIO/pulse
  mkdir -p "$dir"
  export PULSE_SERVER=unix:$dir/native
  HOME=$dir start_group PULSE "$dir/pulseaudio.log" pulseaudio --daemonize=no -n \
    --exit-idle-time=-1 --use-pid-file=no --disallow-exit "--load=module-null-sink sink_name=e2e" \
    "--load=module-native-protocol-unix auth-anonymous=1 socket=$dir/native"
  wait_for 15 pactl info >/dev/null
}

# The media role of every stream playing now, one a line.
stream_roles() { pactl list sink-inputs 2>/dev/null | sed -n 's/^[[:space:]]*media\.role = "\(.*\)"$/\1/p'; }

start_desktop_torvel() {
  check "private system and session buses with logind, notification and feedbackd mocks" \
    start_buses || return 1
  unset PULSE_SERVER
  if [ "${1:-}" = with-sound ]; then
    if command -v pulseaudio >/dev/null && command -v pactl >/dev/null; then
      check "a private PulseAudio with a null sink" start_pulseaudio || return 1
    else
      echo "SKIP: $SCENARIO: pulseaudio and pactl are not installed; the stream role is not checked"
    fi
  fi
  # About 35 s of riding for the half-hour track.
  start_torvel --position-source="replay:$TRACK,speed=50"
}

desktop_ok_trip() {
  start_desktop_torvel with-sound || return
  drive_to_check || return
  check "logind holds the trip's inhibitor while Check watches" wait_for 15 inhibitor_held ||
    { inhibitors; return; }
  check "Inhibit was asked once, for sleep:idle, by Torvel, in block mode" \
    test "$(call_count logind Inhibit)" -eq 1 -a \
    "$(calls logind Inhibit)" != "" -a \
    "$(calls logind Inhibit | grep -c "\"sleep:idle\" \"Torvel\" \"Watching a trip to $DESTINATION[^\"]*\" \"block\"")" -eq 1
  check "no notification before the arrival" test "$(call_count notify Notify)" -eq 0

  check "the arrival loops the ringtone" \
    wait_log 120 'sound: playing [0-9]+\.mp3 on channel [0-9]+ - 100 loops at volume 2$' || return
  check "the arrival overlay comes" wait_log 5 "footer menu hides for Check's message" || return
  check "one notification goes out" wait_for 10 test "$(call_count notify Notify)" -eq 1 || return
  local notify
  notify=$(calls notify Notify)
  echo "  Notify: $notify"
  check "it comes from Torvel, says the arrival and names the destination" \
    grep -qE "\"Torvel\" 0 \"org.torvel.Torvel\" \"Destination has been reached!\" \"$DESTINATION[^\"]*\"" <<<"$notify"
  check "its only action is OK" grep -qE '\["ok", "OK"\]' <<<"$notify"
  check "it is critical (urgency 2), an alarm, of Torvel's desktop entry, and never expires" \
    eval "grep -qE '\"urgency\": 2' <<<'$notify' && grep -qF '\"category\": \"alarm\"' <<<'$notify' &&
      grep -qF '\"desktop-entry\": \"org.torvel.Torvel\"' <<<'$notify' && grep -qE ' 0$' <<<'$notify'"
  check "feedbackd's alarm-clock-elapsed runs until ended" \
    wait_for 10 eval "calls feedback TriggerFeedback | grep -qF '\"org.torvel.Torvel\" \"alarm-clock-elapsed\" {} 0'"
  check "the window is asked to come forward" log_has 'window: asking to come forward'
  check "the inhibitor is still held while the alarm rings" inhibitor_held
  if [ -n "${PULSE_SERVER:-}" ]; then
    check "the ringtone plays as an alarm stream (media.role alarm)" \
      wait_for 10 eval '[ "$(stream_roles)" = alarm ]'
  fi

  # The mock numbers its notifications from 1.
  emit_action 1 ok
  check "the notification's OK stops the ringtone" wait_log 5 'sound: stopped channel [0-9]+' || return
  check "the notification's OK takes the overlay away" \
    wait_log 5 "footer menu returns after Check's message" || return
  check "Check is shown again" wait_pixel 10 blue 300 20 -a light 60 240
  check "the notification is closed" wait_for 10 test "$(call_count notify CloseNotification)" -eq 1
  check "feedbackd's alarm is ended" wait_for 10 eval "calls feedback EndFeedback | grep -q ' 7$'"
  check "the inhibitor is released at OK" wait_for 10 no_inhibitor
  check "one ringtone played and stopped, one notification in all" \
    test "$(grep -c 'sound: playing' "$TORVEL_LOG")" -eq 1 -a \
    "$(grep -c 'sound: stopped' "$TORVEL_LOG")" -eq 1 -a "$(call_count notify Notify)" -eq 1
  screenshot "$SHOTS/$SCENARIO-after-ok.png"
}

desktop_abort_trip() {
  start_desktop_torvel || return
  drive_to_check || return
  check "logind holds the trip's inhibitor while Check watches" wait_for 15 inhibitor_held || return
  tap 101 661
  check "Abort goes back to Home" wait_log 10 'screens: switching to Home' || return
  check "Abort releases the inhibitor" wait_for 10 no_inhibitor
  check "no notification after an Abort" test "$(call_count notify Notify)" -eq 0
}

desktop_kill_trip() {
  start_desktop_torvel || return
  drive_to_check || return
  check "logind holds the trip's inhibitor while Check watches" wait_for 15 inhibitor_held || return
  kill -KILL "$TORVEL_PID"
  check "Torvel is gone after kill -9" wait_for 10 eval '! torvel_alive'
  wait "$TORVEL_PID" 2>/dev/null
  TORVEL_PID=
  check "its descriptor closed with it: the inhibitor is released" wait_for 10 no_inhibitor
}

# --- Wayland ------------------------------------------------------------------

# start_weston BACKEND SHELL [OPTION...]: Weston on its own socket in
# XDG_RUNTIME_DIR, with a shell that shows one window full-screen, as on a
# phone, and the screenshooter open to clients (--debug).
start_weston() {
  WESTON_SOCKET=torvel-e2e-$$
  local backend=$1 shell=$2
  shift 2
  start_group WESTON "$WORK/$SCENARIO/weston.log" weston "--backend=$backend" "--shell=$shell" "$@" \
    "--socket=$WESTON_SOCKET" --width=480 --height=800 --debug --idle-time=0
  wait_for 20 test -S "$XDG_RUNTIME_DIR/$WESTON_SOCKET"
}

# Torvel as a Wayland client only: with no X display it cannot fall back to X11.
start_wayland_torvel() {
  WAYLAND_DISPLAY=$WESTON_SOCKET QT_QPA_PLATFORM=wayland DISPLAY= start_torvel --fullscreen "$@"
}

# Weston's output on the X screen, where xdotool and the pixel checks reach it,
# once Torvel's splash is on it: the output is there before Torvel is.
find_weston_window() {
  # xdotool's search by name misses Weston's window; the window tree does not.
  WIN=$(xwininfo -root -tree 2>/dev/null | awk '/"Weston Compositor/ {print $1; exit}')
  [ -n "$WIN" ] || return 1
  window_geometry && pixel_settled blue 20 20 60 100
}

# wayland_screenshot FILE: the compositor's own picture of its output.
wayland_screenshot() {
  local dir=$WORK/$SCENARIO/shots
  rm -rf "$dir" && mkdir -p "$dir"
  (cd "$dir" && WAYLAND_DISPLAY=$WESTON_SOCKET timeout 20 weston-screenshooter) \
    >"$WORK/$SCENARIO/screenshooter.log" 2>&1
  local shot
  shot=$(ls "$dir"/*.png 2>/dev/null | head -n 1)
  [ -s "$shot" ] && cp "$shot" "$1"
}

wayland_tools() {
  command -v weston >/dev/null && command -v weston-screenshooter >/dev/null &&
    [ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so ] ||
    ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1
}

wayland_headless() {
  check "weston and Qt's Wayland platform are installed (scripts/setup.sh)" wayland_tools || return
    # Pixels need a real renderer (the headless default draws nothing); the
  # kiosk shell never maps a window there, the full-screen shell does.
  check "headless Weston runs" start_weston headless-backend.so fullscreen-shell.so --use-pixman ||
    return
  QT_WAYLAND_SHELL_INTEGRATION=fullscreen-shell-v1 start_wayland_torvel
  check "Torvel starts on Wayland" \
    wait_log 20 'Storage: settings in' || return
  sleep 2
  check "Torvel is still running on Wayland" torvel_alive || return
  check "Qt took its Wayland platform" eval "! grep -qiE 'could not (load|connect)|xcb' '$WORK/$SCENARIO/stderr.log'"
  check "a Wayland screenshot shows the splash" wayland_screenshot "$SHOTS/wayland-splash.png"
  # The splash's blue sky at the top, white title text in the middle.
  check "the screenshot is Torvel's splash" \
    eval "[ \"\$(convert '$SHOTS/wayland-splash.png' -crop 1x1+20+20 -depth 8 txt:- | grep -oE '#[0-9A-F]{6}' | cut -c6-7)\" \> A0 ]"
}

wayland_trip() {
  check "weston and Qt's Wayland platform are installed (scripts/setup.sh)" wayland_tools || return
  check "private system and session buses with logind, notification and feedbackd mocks" \
    start_buses || return
  check "Weston runs on the X display" start_weston x11-backend.so kiosk-shell.so || return
  start_wayland_torvel --position-source="replay:$TRACK,speed=50"
  FIND_WINDOW=find_weston_window drive_to_check || return
  check "Torvel runs as a Wayland client" eval "! grep -qiE 'could not (load|connect)' '$WORK/$SCENARIO/stderr.log'"
  check "logind holds the trip's inhibitor on Wayland too" wait_for 15 inhibitor_held
  check "the position source starts with the trip map" wait_log 30 'replay: .*pistoia-firenze\.gpx' || return
  # Check at rest: its title bar at the top, the map beneath the texts.
  check "Check is shown on Wayland" wait_pixel 10 blue 300 20 -a light 60 240 || return
  sleep 6
  check "a Wayland screenshot of Check is kept" wayland_screenshot "$SHOTS/wayland-check.png"
  check "the arrival loops the ringtone" \
    wait_log 120 'sound: playing [0-9]+\.mp3 on channel [0-9]+ - 100 loops at volume 2$' || return
  check "the arrival overlay covers the screen" wait_pixel 10 blue 195 235 170 615 -a light 300 20 ||
    return
  wayland_screenshot "$SHOTS/wayland-arrival.png"
  check "one notification goes out" wait_for 10 test "$(call_count notify Notify)" -eq 1
  tap 240 629
  check "OK stops the ringtone" wait_log 5 'sound: stopped channel [0-9]+' || return
  check "OK takes the overlay away" wait_log 5 "footer menu returns after Check's message"
  check "the overlay's OK closes the notification" \
    wait_for 10 test "$(call_count notify CloseNotification)" -eq 1
  check "the inhibitor is released at OK" wait_for 10 no_inhibitor
}

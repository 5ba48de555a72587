# shellcheck shell=bash
# Typing without a hardware keyboard's plain keys, for tests/e2e/run.sh
# (sourced after lib.sh and desktop.sh). Neither sets QT_IM_MODULE: Qt picks
# what the platform offers, as on a user's machine.
#
#   wayland-keyboard  Weston's own on-screen keyboard (weston-keyboard, over
#                  text-input v1) under desktop-shell, Weston's X11 back end in
#                  an Xvfb of its own, tall enough for a phone's output: taps on
#                  the keyboard's keys type a destination into Home, each word
#                  composed as a preedit, and the keyboard's Enter finds it
#   x11-dead-key   a dead-key layout (us, variant intl) and a UTF-8 locale with a
#                  compose table: "'" then "e" types "é" into Home

# The output of a phone held upright: weston-keyboard's keys are 60 x 50
# pixels, eleven and a half to a row, so a 480-pixel output would cut off its
# Enter. Torvel stretches its surface over the whole output.
KEYBOARD_OUTPUT_W=720
KEYBOARD_OUTPUT_H=1200

weston_keyboard_path() {
  local p
  for p in /usr/lib/*/weston-keyboard /usr/libexec/weston-keyboard /usr/lib/weston/weston-keyboard; do
    [ -x "$p" ] && { echo "$p"; return 0; }
  done
  return 1
}

# An Xvfb of this scenario's own on a free display, big enough for the output.
start_tall_display() {
  local d
  for d in 80 81 82 83 84 85 86 87 88 89; do
    [ -e "/tmp/.X$d-lock" ] || [ -e "/tmp/.X11-unix/X$d" ] && continue
    start_group TALL_XVFB "$WORK/$SCENARIO/xvfb-$d.log" Xvfb ":$d" -screen 0 800x1300x24 \
      -nolisten tcp -noreset
    if wait_for 10 display_up ":$d"; then
      export DISPLAY=:$d
      return 0
    fi
    stop_group "$TALL_XVFB_PID"
  done
  return 1
}

# Weston moves its pointer by the distance the X pointer moved, starting from
# where it entered the output and held to the output's edges, so it drifts
# from xdotool's position. Every tap leaves the output and enters it at its
# corner first: from there both agree. Points are output pixels.
weston_tap() {
  xdotool mousemove 795 1295 sleep 0.05 mousemove --window "$WIN" 0 0 sleep 0.05 \
    mousemove --window "$WIN" "$1" "$2" sleep 0.05 click 1 sleep 0.25
}

# Where weston-keyboard's keys are on the output: its four rows fill the
# bottom 200 pixels, 60 pixels a key from the left edge.
# key_column ROW LETTER: LETTER's place in ROW, from 1.
key_column() {
  local before=${1%%"$2"*}
  echo $((${#before} + 1))
}

keyboard_key_at() {
  local top=$((KEYBOARD_OUTPUT_H - 200)) row col
  case $1 in
    [qwertyuiop]) row=0 col=$(key_column qwertyuiop "$1") ;;
    # Tab comes first on the second row, the two-key-wide Shift on the third.
    [asdfghjkl]) row=1 col=$(($(key_column asdfghjkl "$1") + 1)) ;;
    [zxcvbnm]) row=2 col=$(($(key_column zxcvbnm "$1") + 2)) ;;
    ' ') echo "200 $((top + 175))"; return ;;
    Enter) echo "660 $((top + 75))"; return ;;
    *) return 1 ;;
  esac
  echo "$((col * 60 - 30)) $((top + row * 50 + 25))"
}

# keyboard_type TEXT: taps TEXT's keys (lower-case letters and spaces) on the
# on-screen keyboard.
keyboard_type() {
  local i at
  for ((i = 0; i < ${#1}; i++)); do
    at=$(keyboard_key_at "${1:i:1}") || return 1
    # shellcheck disable=SC2086
    weston_tap $at
  done
}

text_input_log() { grep -E 'zwp_text_input_v1@[0-9]+\.' "$WORK/$SCENARIO/stderr.log" 2>/dev/null; }

# The scenario draws on its own display; the others go on with the run's.
wayland_keyboard() {
  local run_display=$DISPLAY status
  wayland_keyboard_steps
  status=$?
  export DISPLAY=$run_display
  return $status
}

wayland_keyboard_steps() {
  check "weston and Qt's Wayland platform are installed (scripts/setup.sh)" wayland_tools || return
  local keyboard
  keyboard=$(weston_keyboard_path)
  check "weston-keyboard is installed (weston)" test -n "$keyboard" || return
  check "an Xvfb tall enough for a phone's output" start_tall_display || return
  cat >"$WORK/$SCENARIO/weston.ini" <<INI
[core]
idle-time=0

[shell]
panel-position=none

[input-method]
path=$keyboard
INI
  WESTON_SOCKET=torvel-e2e-kbd-$$
  start_group WESTON "$WORK/$SCENARIO/weston.log" weston --backend=x11-backend.so \
    --shell=desktop-shell.so "--config=$WORK/$SCENARIO/weston.ini" "--socket=$WESTON_SOCKET" \
    "--width=$KEYBOARD_OUTPUT_W" "--height=$KEYBOARD_OUTPUT_H" --debug --idle-time=0
  check "Weston runs with desktop-shell and its keyboard" \
    wait_for 20 test -S "$XDG_RUNTIME_DIR/$WESTON_SOCKET" || return
  # The protocol log shows what Torvel says to the keyboard and hears back.
  WAYLAND_DEBUG=client start_wayland_torvel
  check "Torvel's splash is on Weston's output" wait_for 20 find_weston_window || return
  local w=$KEYBOARD_OUTPUT_W h=$KEYBOARD_OUTPUT_H
  weston_tap $((w / 2)) $((h / 2))
  check "a tap on the splash brings Home" wait_log 15 'screens: switching to Home' || return
  check "Home comes to rest with its Find button" wait_pixel 10 blue 340 110 || return
  # The destination field, at (160, 125) of the design surface.
  check "Home's footer shows, blue, before the keyboard" wait_pixel 10 blue 100 712
  weston_tap $((160 * w / 480)) $((125 * h / 800))
  check "the focused field activates text input" \
    wait_for 5 eval 'text_input_log | grep -q "activate(wl_seat"' || return
  check "and asks for the input panel" eval 'text_input_log | grep -q "show_input_panel()"'
  check "the compositor enters the keyboard's text input on Torvel's surface" \
    wait_for 5 eval 'text_input_log | grep -q "\.enter(wl_surface"' || return
  check "the keyboard comes up over the footer" wait_for 10 eval '! pixel_is blue 100 712' || return
  wayland_screenshot "$SHOTS/wayland-keyboard-up.png"
  check "a screenshot of the keyboard over Home is kept" test -s "$SHOTS/wayland-keyboard-up.png"

  keyboard_type "firenze smn" || return
  check "each tap is composed as a preedit first" \
    wait_for 5 eval 'text_input_log | grep -q "preedit_string(0, \"smn\""' || return
  check "the surrounding text is told back to the keyboard" \
    eval 'text_input_log | grep -q "set_surrounding_text(\"firenze \""'
  sleep 0.5
  wayland_screenshot "$SHOTS/wayland-keyboard-typed.png"
  check "a screenshot of the typed destination is kept" test -s "$SHOTS/wayland-keyboard-typed.png"

  # shellcheck disable=SC2046
  weston_tap $(keyboard_key_at Enter)
  check "the keyboard's Enter commits the word, then sends Return" \
    wait_for 5 eval 'text_input_log | grep -q "commit_string(0, \"smn\")" && text_input_log | grep -q "keysym([0-9]*, [0-9]*, 65293, 1"' ||
    return
  check "Enter is Find: the whole text is searched" \
    wait_log 20 'home: searching for "firenze smn"' || return
  check "the keyboard goes with the focus" eval 'text_input_log | grep "hide_input_panel()" | tail -n 1 | grep -q .'
  check "the search puts the pin on the destination, with Next" \
    wait_pixel 20 blue 240 305 228 320 310 650 || return
  sleep 1
  wayland_screenshot "$SHOTS/wayland-keyboard-found.png"
  check "a screenshot of the destination found is kept" test -s "$SHOTS/wayland-keyboard-found.png"
}

# The layout is the display's: the next scenarios get the plain one back.
x11_dead_key() {
  local status
  x11_dead_key_steps
  status=$?
  setxkbmap us
  return $status
}

x11_dead_key_steps() {
  check "setxkbmap and the compose tables are installed (scripts/setup.sh)" \
    eval 'command -v setxkbmap >/dev/null && [ -f /usr/share/X11/locale/en_US.UTF-8/Compose ] &&
      ls /usr/lib/*/qt6/plugins/platforminputcontexts/libcomposeplatforminputcontextplugin.so >/dev/null' ||
    return
  check "the locale is UTF-8" test "$(locale charmap)" = UTF-8
  check "a dead-key layout (us, variant intl)" setxkbmap us -variant intl || return
  start_torvel
  check "the window appears" wait_for 20 find_window || return
  tap 240 400
  check "a tap on the splash brings Home" wait_log 15 'screens: switching to Home' || return
  check "Home comes to rest with its Find button" wait_pixel 10 blue 340 110 || return
  tap 160 125
  # The layout's apostrophe key is dead_acute: it waits for the next letter.
  xdotool type --delay 40 "S"
  xdotool key --delay 60 dead_acute e
  xdotool type --delay 40 "tif"
  xdotool key Return
  check "the dead key and e made one é, and Enter found it" wait_log 20 'home: searching for "Sétif"'
  screenshot "$SHOTS/x11-dead-key.png"
}

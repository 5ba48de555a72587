#!/usr/bin/env bash
# Pictures of Options in every language and under the strict arrival rule
# (which has no lead time box), and of Home in each added language, as the
# README shows them: the release program in a real window under Xvfb, driven
# with xdotool, captured with ImageMagick's import. Run from the repository
# after a release build: bash docs/screenshots/make-language-shots.sh [OUTPUT_DIR]
# With REVIEW=1 it also keeps Bookmarks and Check in the added languages, to
# look for a text that does not fit its control. DISPLAY_NUM picks the X display.
set -euo pipefail
cd "$(dirname "$0")/../.."
TORVEL=build/release/bin/torvel
OUT=${1:-docs/screenshots}
WORK=$(mktemp -d)
mkdir -p "$OUT"

DISPLAY_NUM=${DISPLAY_NUM:-97}
Xvfb ":$DISPLAY_NUM" -screen 0 480x800x24 -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
XVFB=$!
trap 'kill "$XVFB" 2>/dev/null || true; rm -rf "$WORK"' EXIT
export DISPLAY=:$DISPLAY_NUM
for _ in {1..50}; do xdpyinfo >/dev/null 2>&1 && break; sleep 0.2; done

shot() { import -window root -crop 480x800+0+0 +repage "$1"; }
# A press and release at a point of the 480 x 800 design surface.
tap() { xdotool mousemove "$1" "$2" sleep 0.1 click 1; }

# The settings file as the program stores it, with this language's index and
# no lead time stored, so the lead time box shows its default.
settings() {
  mkdir -p "$1"
  python3 - "$1/optionsDb.db" "$2" <<'PY'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute("CREATE TABLE IF NOT EXISTS options (id INT, radius INT, ringtone INT, vibration INT, language INT)")
c.execute("INSERT INTO options (id, radius, ringtone, vibration, language) VALUES (0, 4, 6, 0, ?)", (int(sys.argv[2]),))
c.commit()
PY
}

# NAME:LANGUAGE_INDEX:OPTIONS_PICTURE[:ARGUMENTS], the arguments being the
# program's own. Home is taken in the added languages only.
for entry in english:0:options.png italian:1:options-italian.png \
             strict:0:options-strict.png:--arrival=strict \
             german:2:options-german.png french:3:options-french.png \
             spanish:4:options-spanish.png; do
  IFS=: read -r name index picture extra <<<"$entry"
  db=$WORK/$name
  settings "$db" "$index"
  # shellcheck disable=SC2086  # $extra is empty or one argument
  "$TORVEL" --database-dir="$db" --window-size=480x800 --log-file="$db/torvel.log" $extra &
  app=$!
  sleep 3
  tap 240 400                 # the splash
  sleep 3
  if [ "$index" -ge 2 ]; then
    tap 160 125               # the address field
    xdotool type --delay 40 "Firenze Santa Maria Novella"
    tap 395 125               # Find: brings the map, then searches
    sleep 6
    shot "$OUT/home-$name.png"
  fi
  tap 144 752                 # Options in the footer menu
  sleep 3
  shot "$OUT/$picture"
  if [ "${REVIEW:-0}" = 1 ] && [ "$index" -ge 2 ]; then
    tap 240 752               # Bookmarks
    sleep 3
    shot "$OUT/review-bookmarks-$name.png"
    tap 48 752                # back to Home, then Next to Check
    sleep 3
    tap 379 661
    sleep 4
    shot "$OUT/review-check-$name.png"
  fi
  kill "$app"
  wait "$app" 2>/dev/null || true
done

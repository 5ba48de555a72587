# shellcheck shell=bash disable=SC2034
# Helpers for tests/e2e/run.sh: the processes it starts, bounded waits on the
# log and on the screen, the pointer and the keyboard, and the PASS/FAIL tally.
# Sourced, never run. Every wait has a limit; every process started here is
# in its own process group, remembered, and ended by stop_all.

PASSED=0
FAILED=0
SCENARIO_FAILED=0
STARTED_GROUPS=()

pass() { echo "PASS: $SCENARIO: $*"; PASSED=$((PASSED + 1)); }
fail() {
  echo "FAIL: $SCENARIO: $*"
  FAILED=$((FAILED + 1))
  SCENARIO_FAILED=1
}
# check DESCRIPTION COMMAND...: one PASS or FAIL line; returns the command's status.
check() {
  local what=$1
  shift
  if "$@"; then pass "$what"; return 0; fi
  fail "$what"
  return 1
}

# start_group NAME LOGFILE COMMAND...: starts the command in a new session, so
# that it and whatever it forks (gpsfake's gpsd) end together.
start_group() {
  local name=$1 log=$2
  shift 2
  setsid "$@" >"$log" 2>&1 </dev/null &
  local pid=$!
  STARTED_GROUPS+=("$pid")
  eval "${name}_PID=$pid"
}

# start_loopback_nginx NAME DIR PORT TYPES ACCESS LOCATIONS: nginx in one
# process, running as whoever runs the test, with every path in DIR, serving
# DIR/www on 127.0.0.1:PORT; TYPES are its MIME types, ACCESS its access-log
# lines, LOCATIONS its location blocks. Waits until the port answers.
start_loopback_nginx() {
  local name=$1 dir=$2 port=$3 types=$4 access=$5 locations=$6
  mkdir -p "$dir/www" "$dir/temp" "$dir/logs"
  cat >"$dir/nginx.conf" <<EOF
daemon off;
master_process off;
worker_processes 1;
pid $dir/nginx.pid;
error_log $dir/logs/error.log;
events { worker_connections 64; }
http {
  $access
  client_body_temp_path $dir/temp/body;
  proxy_temp_path $dir/temp/proxy;
  fastcgi_temp_path $dir/temp/fastcgi;
  uwsgi_temp_path $dir/temp/uwsgi;
  scgi_temp_path $dir/temp/scgi;
  types { $types }
  server {
    listen 127.0.0.1:$port;
    root $dir/www;
    $locations
  }
}
EOF
  start_group "$name" "$dir/logs/stdout.log" nginx -p "$dir" -c "$dir/nginx.conf" -e "$dir/logs/error.log"
  wait_for 10 port_open "$port"
}

stop_group() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill -TERM -- "-$pid" 2>/dev/null || return 0
  local i
  for ((i = 0; i < 30; i++)); do
    kill -0 -- "-$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  echo "  still running after TERM, killed: $(ps -o pid=,args= -g "$pid" | tr '\n' ';')"
  kill -KILL -- "-$pid" 2>/dev/null || true
}

stop_all() {
  local i
  for ((i = ${#STARTED_GROUPS[@]} - 1; i >= 0; i--)); do stop_group "${STARTED_GROUPS[i]}"; done
  STARTED_GROUPS=()
}

port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# A port on 127.0.0.1 that nothing listens on now.
free_port() {
  local port _
  for _ in {1..100}; do
    # Below the range the kernel hands out to outgoing connections.
    port=$((20000 + RANDOM % 12000))
    port_open "$port" || { echo "$port"; return 0; }
  done
  return 1
}

# wait_for SECONDS COMMAND...: polls the command every 0.2 s until it succeeds.
wait_for() {
  local limit=$1
  shift
  local deadline=$((SECONDS + limit))
  while ((SECONDS < deadline)); do
    "$@" && return 0
    sleep 0.2
  done
  "$@"
}

# --- Torvel's log ------------------------------------------------------------

log_has() { grep -Eq -- "$1" "$TORVEL_LOG" 2>/dev/null; }
torvel_alive() { kill -0 "$TORVEL_PID" 2>/dev/null; }
log_has_or_died() { log_has "$1" || ! torvel_alive; }

# wait_log SECONDS PATTERN: true once a line of the log matches the extended
# regular expression; gives up at once if Torvel has died.
wait_log() {
  wait_for "$1" log_has_or_died "$2"
  log_has "$2"
}

# --- The window --------------------------------------------------------------

# Sets WIN, WIN_X, WIN_Y, WIN_W, WIN_H for Torvel's mapped window.
# window_geometry: WIN_X, WIN_Y, WIN_W and WIN_H of the window $WIN, on screen.
window_geometry() {
  local info
  info=$(xwininfo -id "$WIN") || return 1
  WIN_X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  WIN_Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  WIN_W=$(awk '/Width:/ {print $2}' <<<"$info")
  WIN_H=$(awk '/Height:/ {print $2}' <<<"$info")
  [ "$WIN_W" -gt 1 ] && [ "$WIN_H" -gt 1 ]
}

find_window() {
  WIN=$(xdotool search --onlyvisible --name '^Torvel$' 2>/dev/null | head -n 1)
  [ -n "$WIN" ] || return 1
  window_geometry
}

# Design units (a 480 x 800 surface stretched over the window) to window pixels.
to_window() {
  awk -v x="$1" -v y="$2" -v w="$WIN_W" -v h="$WIN_H" \
    'BEGIN { printf "%d %d\n", x * w / 480 + 0.5, y * h / 800 + 0.5 }'
}

# tap X Y: a press and release at a design point, as a finger would.
tap() {
  local wx wy
  read -r wx wy < <(to_window "$1" "$2")
  xdotool mousemove --window "$WIN" "$wx" "$wy" sleep 0.1 click 1
}

type_text() {
  xdotool type --delay 40 "$1"
}

# pixel X Y: "R G B" (0-255) at a design point of the window, read from the screen.
pixel() {
  local wx wy
  read -r wx wy < <(to_window "$1" "$2")
  import -window root -crop "1x1+$((WIN_X + wx))+$((WIN_Y + wy))" +repage -depth 8 txt:- 2>/dev/null |
    sed -n 's/^0,0: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}

# Colour classes of Torvel's look: its saturated blue (buttons, pins, the
# title bar, the bell) and the near-white of its backgrounds.
is_colour() {
  local class=$1 r=$2 g=$3 b=$4
  case $class in
    blue) ((b >= 140 && r <= 60 && g <= 170)) ;;
    light) ((r >= 200 && g >= 200 && b >= 200)) ;;
    *) return 1 ;;
  esac
}

# pixel_is CLASS X Y [X Y ...] [-a CLASS X Y ...]: every point shows its colour class.
pixel_is() {
  local class=$1
  shift
  while (($#)); do
    if [ "$1" = -a ]; then
      class=$2
      shift 2
      continue
    fi
    local rgb
    rgb=$(pixel "$1" "$2")
    [ -n "$rgb" ] || return 1
    # shellcheck disable=SC2086
    is_colour "$class" $rgb || return 1
    shift 2
  done
}

# pixel_settled CLASS X Y...: the same holds twice, 0.3 s apart, so a screen
# sliding past does not count as one at rest.
pixel_settled() {
  pixel_is "$@" && sleep 0.3 && pixel_is "$@"
}

# wait_pixel SECONDS CLASS X Y ...: on failure, says what each point showed.
wait_pixel() {
  local limit=$1
  shift
  wait_for "$limit" pixel_settled "$@" && return 0
  local args=("$@") i seen=""
  for ((i = 0; i < ${#args[@]}; i++)); do
    case ${args[i]} in
      -a | blue | light) ;;
      *) seen+=" (${args[i]},${args[i + 1]}): $(pixel "${args[i]}" "${args[i + 1]}");"; ((i++)) ;;
    esac
  done
  echo "  the screen showed:$seen"
  return 1
}

# screenshot FILE: the window as it is on the screen now.
screenshot() {
  import -window root -crop "${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}" +repage "$1" 2>/dev/null
}

# What went wrong, for the reader of a failed run.
show_log_tail() {
  echo "---- last 40 lines of $SCENARIO's log ($TORVEL_LOG) ----"
  tail -n 40 "$TORVEL_LOG" 2>/dev/null
  echo "---- end of log ----"
}

# search_from_splash TEXT [FIND]: as a user starts: waits for the window (found
# by FIND, find_window by default), taps the splash, waits for Home to rest,
# types TEXT into the destination field and presses Find. Points are in design
# units of the 480 x 800 surface.
search_from_splash() {
  local text=$1 find=${2:-find_window}
  check "the window appears" wait_for 20 "$find" || return 1
  tap 240 400
  check "a tap on the splash brings Home" wait_log 15 'screens: switching to Home' || return 1
  check "Home comes to rest with its Find button" wait_pixel 10 blue 340 110 || return 1
  tap 160 125
  type_text "$text"
  tap 395 125
}

# store_options INDEX [LEAD_SECONDS]: the options row as the Options screen
# saves it (the radius at row INDEX of its table, the default ringtone, no
# vibration, English), and the lead when one is given, into the scenario's
# own settings file.
store_options() {
  local db=$WORK/$SCENARIO/db
  mkdir -p "$db"
  "$MOCK_PYTHON" - "$db/optionsDb.db" "$1" "${2:-}" <<'EOF'
import sqlite3, sys
with sqlite3.connect(sys.argv[1]) as db:
    db.execute("CREATE TABLE IF NOT EXISTS options (id INT, radius INT, ringtone INT, "
               "vibration INT, language INT)")
    db.execute("INSERT INTO options (id, radius, ringtone, vibration, language) "
               "VALUES (0, ?, 6, 0, 0)", (int(sys.argv[2]),))
    if sys.argv[3]:
        db.execute("CREATE TABLE IF NOT EXISTS lead (id INT, seconds INT)")
        db.execute("INSERT INTO lead (id, seconds) VALUES (0, ?)", (int(sys.argv[3]),))
EOF
}

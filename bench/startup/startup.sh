#!/usr/bin/env bash
# Cold start to the first painted frame: median of 10 whole-process runs of the
# built program in a real X window (Xvfb), plus the program's own measurement
# from main() to the first frame.
set -euo pipefail
bin=${1:-build/release/bin/torvel}
runs=${RUNS:-10}
shift || true
if [ -z "${DISPLAY:-}" ]; then
  Xvfb :97 -screen 0 1080x1920x24 >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb' EXIT
  export DISPLAY=:97
  sleep 1
fi
wall=() inner=()
for _ in $(seq "$runs"); do
  t0=$(date +%s%N)
  out=$("$bin" --exit-after-first-frame "$@" 2>/dev/null)
  t1=$(date +%s%N)
  wall+=($(( (t1 - t0) / 1000000 )))
  inner+=("$(sed -n 's/first frame after \([0-9.]*\) ms/\1/p' <<<"$out")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "cold start to first frame, $runs runs"
echo "  whole process (exec to exit after first frame): median $(median "${wall[@]}") ms, all: ${wall[*]}"
echo "  main() to first frame: median $(median "${inner[@]}") ms"

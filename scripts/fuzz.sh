#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each for a
# bounded time (FUZZ_SECONDS, 60 by default). Prints one line per target with
# the number of inputs it ran. Exits non-zero when any target crashed, timed
# out or ran out of memory; the input that did it stays in build/fuzz/crashes/.
# The committed seeds under fuzz/corpus/ are only read; what the fuzzers find
# grows build/fuzz/corpus/, so a second run starts where the first stopped.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

seconds="${FUZZ_SECONDS:-60}"
build=build/fuzz
targets=(nominatim nmea gpx mbtiles rehearse gtfs_stops)

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTORVEL_BUILD_FUZZERS=ON -DTORVEL_BUILD_TESTS=OFF -DTORVEL_BUILD_BENCH=OFF
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/crashes" "$build/logs"
summary=()
failed=0
for name in "${targets[@]}"; do
  target="fuzz_$name"
  corpus="$build/corpus/$name"
  log="$build/logs/$target.log"
  mkdir -p "$corpus"
  echo "fuzz: running $target for ${seconds} s"
  status=0
  # -timeout: one input taking this long is a hang, and a finding. (The
  # MBTiles reader may spend a second on each query of a hostile file.)
  # -rss_limit_mb: well above what any honest input needs.
  "$build/fuzz/$target" "$corpus" "fuzz/corpus/$name" \
    -dict="fuzz/dict/$name.dict" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/crashes/$target-" >"$log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  if [ "$status" -eq 0 ] && [ -n "$runs" ]; then
    summary+=("$target: $runs executions, no crash")
  else
    failed=1
    artifact="$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)"
    summary+=("$target: FAILED (exit $status) after ${runs:-?} executions; input: ${artifact:-none written}; log: $log")
    # The report of what went wrong, for the CI log.
    grep -m 1 -B 2 -A 40 -E '^==[0-9]+==ERROR|runtime error|invariant broken|ALARM|out-of-memory' "$log" || tail -n 40 "$log"
  fi
done

printf '%s\n' "${summary[@]}"
exit "$failed"

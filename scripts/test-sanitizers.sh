#!/usr/bin/env bash
# Builds Torvel and its tests with the address and undefined-behaviour
# sanitizers (the asan preset, in build/asan) and runs every test. Any report
# from either sanitizer fails the test that triggered it, leaks included: the
# preset turns LeakSanitizer on (ASAN_OPTIONS=detect_leaks=1) and suppresses
# only what Qt and the libraries under it keep until exit on purpose
# (scripts/lsan-suppressions.txt); a leak with Torvel's code on its stack fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# A report names the line and the stack that got there, not only the line.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
cmake --preset asan
cmake --build --preset asan
ctest --preset asan

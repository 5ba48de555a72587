#!/usr/bin/env bash
# Installs what is missing, builds Torvel in release mode with warnings as errors
# and runs every test; then the same tests under the address and
# undefined-behaviour sanitizers, the fuzzers for a bounded time, and the
# end-to-end run of the real program in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check-layers.sh
cmake --preset default
cmake --build --preset default
ctest --preset default

echo "== sanitizers =="
bash scripts/test-sanitizers.sh

echo "== fuzzers =="
FUZZ_SECONDS="${FUZZ_SECONDS:-30}" bash scripts/fuzz.sh

if [ -x tests/e2e/run.sh ]; then
  echo "== end to end =="
  bash tests/e2e/run.sh
fi

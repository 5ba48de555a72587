#!/usr/bin/env bash
# Installs what is missing, builds Torvel in release mode with warnings as errors,
# and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default
cmake --build --preset default
ctest --preset default

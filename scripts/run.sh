#!/usr/bin/env bash
# Installs what is missing, builds Torvel and starts it. Any arguments go to
# torvel itself (see `torvel --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default
cmake --build --preset default
exec ./build/release/bin/torvel "$@"

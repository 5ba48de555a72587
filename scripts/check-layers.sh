#!/usr/bin/env bash
# Fails when a source file includes a layer above its own. Layers, bottom up:
# core, stage, then widgets, map and storage side by side (none includes
# another), trip (above map), app, shell. Every target sees the whole src/ as
# its include root, so only this check keeps a lower layer from reaching up.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [core]="core"
  [stage]="core stage"
  [widgets]="core stage widgets"
  [map]="core stage map"
  [storage]="core stage storage"
  [trip]="core stage map trip"
  [app]="core stage widgets map storage trip app"
  [shell]="core stage widgets map storage trip app shell"
)

status=0
for layer in "${!allowed[@]}"; do
  [ -d "src/$layer" ] || continue
  while IFS=: read -r file line include; do
    target=${include#*\"}
    target=${target%%/*}
    [ -n "${allowed[$target]+x}" ] || continue  # a file of the same folder, or no layer
    if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "layer check: $file:$line: $layer includes $target ($include)"
      status=1
    fi
  done < <(grep -rn --include='*.h' --include='*.cpp' -E '^#include "[a-z]+/' "src/$layer" || true)
done
if [ "$status" -eq 0 ]; then echo "layer check: every include looks down"; fi
exit "$status"

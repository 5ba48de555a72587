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

# Inside src/stage, bottom up: basic types and events; the display object and
# container; the render list; the renderer; the stage and runtime. A file
# includes only files of its own tier or below; every file has a tier.
stage_tiers=(
  "base: Event EventDispatcher InputEvents Easing Scheduler Timer TextFormat Application
   BundledFonts FadeOverColour OpaquePixels InkedParts RenderCounters DevicePicture sound/*"
  "node: BitmapCache DisplayObject DisplayObjectWatch DisplayContainer DisplayRoot Shape Bitmap TextField
   Art ArtGroup ArtPicture ArtDrawing ArtImageCache ArtCatalogue"
  "render list: RenderFrame RenderList DeviceBox DrawnBounds OpaqueCover FadeBase"
  "renderer: Renderer"
  "stage and runtime: Stage Runtime Animator ArtLibrary"
)
declare -A tier_of=()
declare -A tier_name=()
for i in "${!stage_tiers[@]}"; do
  tier_name[$i]=${stage_tiers[$i]%%:*}
  for stem in ${stage_tiers[$i]#*:}; do tier_of[$stem]=$i; done
done
stage_tier() {  # the tier of a path below src/stage, without its extension
  local stem=$1
  if [ -n "${tier_of[$stem]+x}" ]; then echo "${tier_of[$stem]}"; return; fi
  if [ -n "${tier_of[${stem%%/*}/*]+x}" ]; then echo "${tier_of[${stem%%/*}/*]}"; return; fi
  echo none
}
while IFS= read -r file; do
  stem=${file#src/stage/}
  stem=${stem%.*}
  own=$(stage_tier "$stem")
  if [ "$own" = none ]; then
    echo "layer check: $file has no tier inside src/stage (scripts/check-layers.sh)"
    status=1
    continue
  fi
  while IFS=: read -r line include; do
    target=${include#*\"stage/}
    target=${target%\"*}
    target=${target%.*}
    theirs=$(stage_tier "$target")
    [ "$theirs" = none ] && continue
    if [ "$theirs" -gt "$own" ]; then
      echo "layer check: $file:$line: ${tier_name[$own]} includes ${tier_name[$theirs]} ($include)"
      status=1
    fi
  done < <(grep -n -E '^#include "stage/' "$file" || true)
done < <(find src/stage -name '*.h' -o -name '*.cpp' | sort)

if [ "$status" -eq 0 ]; then echo "layer check: every include looks down"; fi
exit "$status"

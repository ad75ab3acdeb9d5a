#!/usr/bin/env bash
# Writes the home scene's screens as PNG files, for a look, through the headless runner.
# Usage: tools/home_shots/run.sh BUILD_DIR [OUTPUT_DIR]   (default OUTPUT_DIR: home-shots)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
out="${2:-home-shots}"
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
shots=(
  11:title 13:home-loading 200:manga-opening 470:home-eating 1300:home-levelup-animation
  1360:home-levelup-popup 1390:home-start-highlighted 1436:home-fever-due 1460:home-fever
  1474:home-sound-switch 1495:home-start-menu 1505:home-wallpapers 1515:home-wallpaper4
  1535:home-creature-choice 1548:dan-10 1563:dan-25 1576:dan-38 1588:dan-50 1597:dan-59
)
args=()
for s in "${shots[@]}"; do args+=(--screenshot "${s%%:*}:$out/${s#*:}.png"); done
"$build/tovra" --headless --frames 1598 --seed 7 --epoch 1800000000000 --config /dev/null --data-dir "$data/home" \
  --input "$here/home_shots.input" "${args[@]}"
# A tall phone: the controls keep to the screen's edges; and the title on an iPhone.
printf '12 press startTap\n' >"$data/tall.input"  # a regular file: the runner reads no pipe
"$build/tovra" --headless --frames 40 --seed 7 --epoch 1800000000000 --config /dev/null --data-dir "$data/tall" \
  --device android --screen 1080x2160 --input "$data/tall.input" --screenshot "39:$out/home-tall.png"
"$build/tovra" --headless --frames 12 --seed 7 --epoch 1800000000000 --config /dev/null --data-dir "$data/ios" \
  --device ios --screen 1125x2436 --screenshot "11:$out/title-ios-1125x2436.png"
echo "home shots: ${#shots[@]} + 2 pictures in $out"

#!/usr/bin/env bash
# Writes the dungeon's screens as PNG files, for a look, through the headless runner:
# a battle on each background, the warning, a boss fight on each, the dive movie, the
# hit-box view, the clear and the game-over popups.
# Usage: tools/dungeon_shots/run.sh BUILD_DIR [OUTPUT_DIR]   (default OUTPUT_DIR: dungeon-shots)
set -euo pipefail
build="$1"
out="${2:-dungeon-shots}"
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# battle NAME STAGE,CREATURE LEVEL START_FRAME FRAMES [runner flags…]: a run on a record
# that has read the story up to the stage, the start popup closed at START_FRAME
# (after the dive movie on stages 6 to 10), and the w-key pressed now and then.
battle() {
  local name="$1" which="$2" lv="$3" start="$4" frames="$5"
  shift 5
  mkdir -p "$data/$name"
  "$build/tovra" save set lv "$lv" stageNo 10 chapterNo 20 --data-dir "$data/$name" >/dev/null
  {
    echo "$start press start_pop.window.close_btn"
    for ((f = start + 600; f < frames; f += 8)); do echo "$f keydown W"; echo "$((f + 1)) keyup W"; done
  } >"$data/$name.input"
  "$build/tovra" --headless --battle "$which" --data-dir "$data/$name" --frames "$frames" --seed 7 \
    --epoch 1800000000000 --config /dev/null --input "$data/$name.input" "$@"
}
shot() { echo "--screenshot" "$1:$out/$2.png"; }

# Stage 1 at level 99: the start popup, a battle in the old PC, the warning, the boss
# and the clear popup (the boss falls at 1593, the popup opens 63 frames later).
battle stage1 1,0 99 40 1661 $(shot 30 dungeon-start) $(shot 1000 dungeon-battle-pc) \
  $(shot 1388 dungeon-warning) $(shot 1540 dungeon-boss-pc) $(shot 1660 dungeon-clear)
# Stage 7 at level 40: the dive movie, a battle in the network and the boss's flowers.
battle stage7 7,6 40 120 1761 $(shot 50 dungeon-movie) $(shot 900 dungeon-battle-net) $(shot 1760 dungeon-boss-net)
# Stage 4 at level 9: worn down before the boss; the game-over popup.
battle stage4 4,3 9 40 861 $(shot 860 dungeon-gameover)
# Stage 8 at level 60 with every hit area drawn.
battle stage8 8,7 60 120 801 --hitboxes $(shot 800 dungeon-hitboxes)
echo "dungeon shots: $(ls "$out"/dungeon-*.png | wc -l) pictures in $out"

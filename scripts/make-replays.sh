#!/usr/bin/env bash
# Records the battles of tests/replays/ again: each a real headless run of the game, from
# a save made with `tovra save set` and the input script NAME.input, that must end the way
# its line below says and use the w-key. Run it when the battle's rules change on purpose;
# CI replays every NAME.replay and fails when a battle no longer ends in its recorded state.
#
#   scripts/make-replays.sh [path/to/tovra]      (default: build/tovra)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tovra=${1:-$root/build/tovra}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

#  name               stage,creature  ends in   the save it starts from
replays=(
  "stage01-clear       1,0  clear     lv 20 stageNo 2 chapterNo 1"
  "stage04-gameover    4,3  gameover  lv 15 stageNo 5 chapterNo 7"
  "stage10-clear-lv99  10,9 clear     lv 99 stageNo 10 chapterNo 19"
)
for line in "${replays[@]}"; do
  read -r name battle outcome values <<<"$line"
  data=$work/$name
  # shellcheck disable=SC2086  # the save's KEY VALUE pairs are words
  "$tovra" save set $values --data-dir "$data" 2>/dev/null
  "$tovra" --headless --config /dev/null --seed 11 --epoch 1800000000000 --data-dir "$data" \
    --battle "$battle" --input "$root/tests/replays/$name.input" --record "$work/$name.replay" \
    --events "$work/$name.events" --battle-trace "$work/$name.trace" 2>/dev/null
  if ! grep -q "\"type\":\"battle\",\"state\":\"$outcome\"" "$work/$name.events"; then
    echo "make-replays: $name did not end in $outcome" >&2
    exit 1
  fi
  if ! grep -q '"wBullets":\[{' "$work/$name.trace"; then
    echo "make-replays: $name never threw a w bullet" >&2
    exit 1
  fi
  "$tovra" --replay "$work/$name.replay" 2>/dev/null
  cp "$work/$name.replay" "$root/tests/replays/$name.replay"
done

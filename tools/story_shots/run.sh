#!/usr/bin/env bash
# Writes the mailbox's, the diary's and the encyclopedias' screens as PNG files, for a
# look, through the headless runner, from save records written by story_save.
# Usage: tools/story_shots/run.sh BUILD_DIR [OUTPUT_DIR]   (default OUTPUT_DIR: story-shots)
# The mail-, zukan-, diary-, nakama-, teki- and chara- pictures of docs/screenshots are its output.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
out="${2:-story-shots}"
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
run() {  # run NAME FRAMES INPUT FRAME:SHOT...
  local name="$1" frames="$2" input="$3"
  shift 3
  local args=()
  for s in "$@"; do args+=(--screenshot "${s%%:*}:$out/${s#*:}.png"); done
  "$build/tovra" --headless --frames "$frames" --seed 7 --epoch 1800000000000 --config /dev/null \
    --data-dir "$data/$name" --input "$input" "${args[@]}"
}

# The whole story seen: every mail, every encyclopedia page, the whole diary.
"$build/tools/story_save" "$data/end" stageNo=11 chapterNo=20 opMangaFlg=1 tutoFlg=2 lv=30
run end 300 "$here/end.input" \
  55:mail-list 75:mail-12 135:zukan-menu 175:teki-04 200:teki-08 245:diary-mokuji 270:diary-34

# Stage 3 just cleared: chapter 6 plays, then the new ぴぶ is introduced; the
# encyclopedias are partly open.
"$build/tools/story_save" "$data/clear" stageNo=4 chapterNo=5 opMangaFlg=1 tutoFlg=2 lv=12
run clear 380 "$here/clear.input" \
  200:chara-04 300:nakama-list 315:nakama-03 370:teki-list
echo "story shots in $out"

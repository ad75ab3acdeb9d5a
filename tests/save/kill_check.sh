#!/usr/bin/env bash
# Kills the real game (tovra --headless, the real files and SQLite store, the save writer's
# thread) with SIGKILL at random moments of home play (ten creatures eating, every meal a
# flush) and of stage-7 battles (every kill past the high score a flush), then opens the
# save with the real store (tovra save show) and checks that it holds at least the last
# flush the run acknowledged: the highest counter of a written copy in its events (a
# flush event reaches the events file only once its write is done).
# Usage: kill_check.sh TOVRA WORK_DIR [KILLS] [SEED]     (exit 0: no acknowledged flush lost)
set -uo pipefail
tovra="$1"
work="$2"
kills="${3:-200}"
RANDOM="${4:-1}"
rm -rf "$work"
mkdir -p "$work"
frames=8000
{
  echo "12 press startTap"
  for f in $(seq 60 4 $frames); do echo "$f keydown W"; echo "$((f + 1)) keyup W"; done
} >"$work/home.input"
{
  echo "100 press start_pop.window.close_btn"  # after the dive movie
  for f in $(seq 200 30 $frames); do echo "$f keydown W"; echo "$((f + 2)) keyup W"; done
} >"$work/battle.input"
for where in home battle; do
  "$tovra" save set stageNo 10 chapterNo 20 opMangaFlg 1 tutoFlg 2 lv 99 --data-dir "$work/$where" >/dev/null || exit 1
done
lost=0 during=0 acked_runs=0
for ((i = 0; i < kills; i++)); do
  if ((i % 2 == 0)); then where=home; args=(--input "$work/home.input")
  else where=battle; args=(--battle 7,3 --input "$work/battle.input")
    "$tovra" save set hiscore7 0 --data-dir "$work/$where" >/dev/null || exit 1
  fi
  dir="$work/$where"
  events="$work/events.jsonl"
  rm -f "$events"
  "$tovra" --headless --frames "$frames" --config /dev/null --data-dir "$dir" "${args[@]}" --events "$events" \
    >/dev/null 2>&1 &
  pid=$!
  # A moment anywhere in the run, whatever the build's speed: every eighth kill a random
  # time from its start (opening, repairs), the others once the run has reached a random
  # frame, plus a random delay of up to 20 ms.
  if ((i % 8 == 7)); then
    ms=$((RANDOM % 300))
  else
    target=$((RANDOM % 2600))
    while kill -0 "$pid" 2>/dev/null; do
      last=$(tail -c 300 "$events" 2>/dev/null | grep -o '"frame":[0-9]*' | tail -1 | sed 's/.*://')
      ((${last:-0} >= target)) && break
      sleep 0.005
    done
    ms=$((RANDOM % 20))
  fi
  sleep "$(printf '0.%03d' "$ms")"
  if kill -9 "$pid" 2>/dev/null; then during=$((during + 1)); fi
  wait "$pid" 2>/dev/null
  acked=$(grep -o '"store":"tovra","copy":"[a-z]*","ok":true[^}]*"counter":[0-9]*' "$events" 2>/dev/null |
    sed 's/.*"counter"://' | sort -n | tail -1)
  acked="${acked:-0}"
  ((acked > 0)) && acked_runs=$((acked_runs + 1))
  stored=$("$tovra" save show --data-dir "$dir" 2>/dev/null | sed -n 's/^ *"savelastIterator": \([0-9]*\).*/\1/p')
  stored="${stored:-0}"
  if ((stored < acked)); then
    echo "kill $i ($where): the save holds counter $stored, the run had acknowledged $acked"
    lost=$((lost + 1))
  fi
done
echo "kill check: $kills kills ($during while the game ran, $acked_runs after acknowledged flushes), $lost acknowledged flushes lost"
[ "$lost" -eq 0 ]

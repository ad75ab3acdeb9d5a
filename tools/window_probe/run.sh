#!/usr/bin/env bash
# The game in a real window under Xvfb (no GPU: GL is Mesa's software rasterizer), for
# what a still screen costs and how memory grows. Needs Debian's xvfb and xdotool.
#
# Usage: tools/window_probe/run.sh TOVRA SCENE SECONDS [EVERY]
#   TOVRA    the tovra binary (copy it first for a long run you keep building beside)
#   SCENE    title   the title, untouched
#            home    the home with ten creatures, no input after the start gate
#            play    the home with ten creatures, the w-key pressed every 2 s (they eat)
#            rounds  from the home into stage 1's battle and back, again and again: the start
#                    button, the stage, the creature, the sortie; the battle is left to
#                    itself (about 70 s to its clear), then "home" (about 105 s a round)
#            session what a player does in a sitting, again and again: the mailbox and a
#                    mail, the diary turned back two pages, the companions and one of them,
#                    the enemies and one of them, then a round into stage 1 and home
#                    (about 135 s a round)
#   SECONDS  how long to measure, after 8 s of settling
#   EVERY    seconds between memory samples (default 10)
# Environment: SDL_RENDER_DRIVER (e.g. software, opengl) is passed on; PROBE_DISPLAY
# picks the X display number (default 90 + a free one); PROBE_SHOT=FILE.png keeps what the
# window shows at the end (needs ImageMagick's import).
#
# Prints one line per sample: seconds, VmRSS MB, VmHWM MB; then the CPU share of one core
# over the whole measurement (user + system of every thread, from /proc/PID/stat), the
# renderer's name and the growth of RSS from the first sample to the last.
set -euo pipefail
tovra="$1"
scene="$2"
seconds="$3"
every="${4:-10}"
case "$scene" in title | home | play | rounds | session) ;; *) echo "scene must be title, home, play, rounds or session" >&2; exit 2 ;; esac

work="$(mktemp -d)"
xvfb=""
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

display="${PROBE_DISPLAY:-}"
if [ -z "$display" ]; then
  display=90
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
fi
Xvfb ":$display" -screen 0 1280x1100x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display"

# Ten creatures at the top level (no level-up popups), no story or tutorial owed.
"$tovra" save set opMangaFlg 1 tutoFlg 2 stageNo 10 chapterNo 18 lv 99 --data-dir "$work/data" --config /dev/null
"$tovra" --config /dev/null --data-dir "$work/data" --verbose >"$work/out.log" 2>"$work/err.log" &
game=$!
wid=""
for _ in $(seq 100); do
  wid="$(xdotool search --name '^tovra$' 2>/dev/null | head -1 || true)"
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "no window" >&2; cat "$work/err.log" >&2; exit 1; }
sleep 3
if [ "$scene" != title ]; then
  xdotool mousemove --window "$wid" 320 700 click 1
  # The mouse leaves the stage: a hovering finger would draw its marker.
  xdotool mousemove 1270 1090
fi
sleep 5

presser=""
if [ "$scene" = play ]; then
  (while kill -0 "$game" 2>/dev/null; do xdotool keydown w; sleep 0.1; xdotool keyup w; sleep 1.9; done) &
  presser=$!
fi
# The taps of a round: "SECONDS X Y", a point on the 640 × 960 stage (which the window shows
# one to one) and how long to wait after it.
battle_round='2 70 830
2 170 385
10 100 410
80 320 590
10 320 725'
# start button; stage 1; the first creature, and the dive; the start popup's sortie, and
# the battle to its clear; the clear popup's way home
story_round='2 460 50
3 320 110
1 590 38
1 600 35
2 530 50
2 320 365
1 35 432
1 35 432
2 605 32
2 320 495
2 95 350
2 580 172
1 600 205
2 320 625
2 95 355
2 600 88
1 600 205
1 560 250'
# mailbox; its first mail; the mail's and the box's close; the encyclopedias; the diary,
# two pages back, closed; the companions, the first, both closed; the enemies, stage 1's,
# both closed; the encyclopedias closed
if [ "$scene" = rounds ] || [ "$scene" = session ]; then
  steps="$battle_round"
  [ "$scene" = session ] && steps="$story_round
$battle_round"
  (while kill -0 "$game" 2>/dev/null; do
    while read -r wait x y; do
      xdotool mousemove --window "$wid" "$x" "$y" click 1
      xdotool mousemove 1270 1090 # the mouse leaves the stage: a hovering finger would draw its marker
      sleep "$wait"
    done <<<"$steps"
  done) &
  presser=$!
fi

tick=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$game/stat"; }
mem() { awk '/^VmRSS/{r=$2} /^VmHWM/{h=$2} END{printf "%.1f %.1f", r/1024, h/1024}' "/proc/$game/status"; }
start_cpu=$(cpu)
start=$(date +%s.%N)
first=""
last=""
elapsed=0
while :; do
  m="$(mem)"
  [ -z "$first" ] && first="${m%% *}"
  last="${m%% *}"
  echo "$elapsed $m"
  [ "$elapsed" -ge "$seconds" ] && break
  step=$((seconds - elapsed < every ? seconds - elapsed : every))
  sleep "$step"
  elapsed=$((elapsed + step))
done
end_cpu=$(cpu)
end=$(date +%s.%N)
if [ -n "${PROBE_SHOT:-}" ]; then import -window "$wid" "$PROBE_SHOT" || true; fi
[ -n "$presser" ] && kill "$presser" 2>/dev/null || true
awk -v a="$start_cpu" -v b="$end_cpu" -v t0="$start" -v t1="$end" -v hz="$tick" \
  'BEGIN{printf "cpu %.1f%% of a core over %.0f s\n", (b - a) / hz / (t1 - t0) * 100, t1 - t0}'
grep -o ', renderer [^,]*' "$work/err.log" | head -1 | cut -c3- || true
awk -v f="$first" -v l="$last" 'BEGIN{printf "rss growth %.1f MB (%.1f -> %.1f)\n", l - f, f, l}'
# What was eaten: the experience the save holds.
kill "$game" && wait "$game" 2>/dev/null || true
game=""
"$tovra" save show --data-dir "$work/data" --config /dev/null | grep -o '"exp": *[0-9]*' || true

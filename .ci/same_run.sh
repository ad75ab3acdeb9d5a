#!/usr/bin/env bash
# Plays .ci/same_run.input headless with two builds of tovra (say gcc's and clang's) and
# checks that both write the same events and screenshots, byte for byte.
# Usage: same_run.sh BUILD_A BUILD_B
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
shots=(11 200 470 560 645 700 710 755 765 785 800 830 850)
for i in 1 2; do
  build="${!i}"
  out="$work/$i"
  mkdir -p "$out"
  args=()
  for f in "${shots[@]}"; do args+=(--screenshot "$f:$out/shot-$f.png"); done
  "$build/tovra" --headless --frames 852 --seed 7 --epoch 1800000000000 --config /dev/null \
    --data-dir "$out/data" --input "$here/same_run.input" --events "$out/events.jsonl" "${args[@]}"
done
a="$work/1"
b="$work/2"
status=0
for f in events.jsonl "${shots[@]/#/shot-}"; do
  name="$f"
  [[ "$f" == shot-* ]] && name="$f.png"
  if ! cmp -s "$a/$name" "$b/$name"; then
    echo "same run: $name differs between $1 and $2"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "same run: $(wc -l <"$a/events.jsonl") events and ${#shots[@]} screenshots alike in $1 and $2"
exit "$status"

#!/usr/bin/env bash
# Two games on one data directory: while the first runs, a second one says so in one line
# on stderr and exits 2 without touching the save; once the first is gone it starts.
# Usage: lock_check.sh TOVRA_BINARY WORK_DIR
set -euo pipefail
bin=$1
work=$2
rm -rf "$work"
mkdir -p "$work/data"
"$bin" --headless --frames 1000000000 --data-dir "$work/data" >"$work/first.log" 2>&1 &
first=$!
trap 'kill "$first" 2>/dev/null || true' EXIT
for _ in $(seq 1200); do  # up to a minute: a loaded CI machine starts slowly
  [ -e "$work/data/tovra_master" ] && break
  sleep 0.05
done
[ -e "$work/data/tovra_master" ] || { echo "the first game did not open its save"; cat "$work/first.log"; exit 1; }
listing() { find "$work/data" -printf '%p %s %T@\n' | sort | md5sum; }
# Hold the first game still (it keeps its lock), so any change is the second game's.
kill -STOP "$first"
before=$(listing)
set +e
"$bin" --headless --frames 5 --data-dir "$work/data" >"$work/second.out" 2>"$work/second.err"
rc=$?
set -e
after=$(listing)
kill -CONT "$first"
[ "$rc" -eq 2 ] || { echo "the second game exited with $rc, not 2"; cat "$work/second.err"; exit 1; }
[ "$(wc -l <"$work/second.err")" -eq 1 ] || { echo "the refusal is not one line:"; cat "$work/second.err"; exit 1; }
grep -q "in use by another tovra" "$work/second.err" || { echo "the refusal does not say why:"; cat "$work/second.err"; exit 1; }
[ "$before" = "$after" ] || { echo "the second game touched the data directory"; exit 1; }
kill "$first"
wait "$first" 2>/dev/null || true
"$bin" --headless --frames 5 --data-dir "$work/data" >"$work/third.out" 2>"$work/third.err" ||
  { echo "the directory stayed locked after the first game ended"; cat "$work/third.err"; exit 1; }
echo "lock check: the second game was refused in one line: $(cat "$work/second.err")"

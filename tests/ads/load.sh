#!/usr/bin/env bash
# The load test: N tovra-servers on the loopback address sharing one database (a SQLite
# file, or with --postgres the database of tests/ads/with-postgres.sh), 200 clients at once,
# 20 of them slow, a bounded number of mixed requests; fails when a request failed, when the
# rows differ from the answered writes, or when a server does not stop on SIGTERM.
# Usage: tests/ads/load.sh TOVRA_SERVER TOVRA_SERVER_LOAD N [--postgres] [LOAD FLAGS...]
set -euo pipefail
server=$1 load=$2 n=$3
shift 3
tmp=$(mktemp -d /tmp/tovra-load.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
db="$tmp/load.db"
if [ "${1:-}" = "--postgres" ]; then
  shift
  : "${TOVRA_TEST_PG_DIR:?run under tests/ads/with-postgres.sh}"
  name="load$$"
  psql -q "postgresql://tovra@/postgres?host=$TOVRA_TEST_PG_DIR" -c "CREATE DATABASE $name"
  db="postgresql://tovra@/$name?host=$TOVRA_TEST_PG_DIR"
fi
urls=""
for i in $(seq 1 "$n"); do
  # The log exists before the server starts: the background job opens it in its own time.
  : >"$tmp/server$i.log"
  "$server" --port 0 --db "$db" >"$tmp/server$i.log" 2>&1 &
  pids+=($!)
  port=""
  for _ in $(seq 1 600); do  # up to 30 s: a sanitizer build on a busy machine starts slowly
    port=$(sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\) .*/\1/p' "$tmp/server$i.log")
    [ -n "$port" ] && break
    sleep 0.05
  done
  [ -n "$port" ] || { cat "$tmp/server$i.log"; exit 1; }
  urls="$urls${urls:+,}http://127.0.0.1:$port"
done
"$load" --url "$urls" --db "$db" --clients 200 --slow 20 --requests 3000 --seconds 20 "$@"
for p in "${pids[@]}"; do
  kill -TERM "$p"
  wait "$p"
done
pids=()

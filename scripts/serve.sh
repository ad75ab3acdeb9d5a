#!/usr/bin/env bash
# Builds and starts tovra-server, the reference ad, API and push server, on
# 127.0.0.1:8046 (or --port N), and prints the flags that point the game at it. --db takes
# a SQLite file (the default: build/tovra-server.db) or a postgresql:// address; --workers N
# sets the threads that answer (default: twice the cores, at least 8).
# Usage: bash scripts/serve.sh [--port N] [--db FILE|postgresql://...] [--workers N]   (Ctrl-C stops it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=8046
db="$root/build/tovra-server.db"
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port=$2; shift 2 ;;
    --db) db=$2; shift 2 ;;
    --workers) extra+=(--workers "$2"); shift 2 ;;
    *) echo "usage: bash scripts/serve.sh [--port N] [--db FILE|postgresql://...] [--workers N]" >&2; exit 2 ;;
  esac
done
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target tovra-server tovra >/dev/null
url="http://127.0.0.1:$port"
echo "Play against it with:"
echo "  ./build/tovra --ad-host $url --push-host $url --web-host $url"
exec "$root/build/server/tovra-server" --bind 127.0.0.1 --port "$port" --db "$db" --site "$root/server/site" ${extra[@]+"${extra[@]}"}

#!/usr/bin/env bash
# Runs a command beside a PostgreSQL server of its own: initdb and pg_ctl in a new temporary
# folder (as the user nobody when run as root, whom initdb refuses), the server listening on
# no TCP port, only on a Unix socket in that folder, and stopped and removed on exit. The
# command finds the socket's folder in TOVRA_TEST_PG_DIR; the superuser is tovra, trusted.
# Exits 77 (ctest's skip) when PostgreSQL's server programs are not installed.
# Usage: tests/ads/with-postgres.sh COMMAND [ARGS...]
set -euo pipefail
bin=""
for d in /usr/lib/postgresql/*/bin; do
  [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ] && bin=$d
done
if [ -z "$bin" ]; then
  echo "PostgreSQL's server (Debian's postgresql-15) is not installed: the PostgreSQL cases are skipped"
  exit 77
fi
tmp=$(mktemp -d /tmp/tovra-pg.XXXXXX)
as=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$tmp"
  as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
pg() { (cd "$tmp" && "${as[@]}" "$@"); }
cleanup() {
  pg "$bin/pg_ctl" -D "$tmp/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT
if ! pg "$bin/initdb" -D "$tmp/data" -U tovra --auth=trust -E UTF8 --no-locale >"$tmp/initdb.log" 2>&1; then
  cat "$tmp/initdb.log"
  exit 1
fi
if ! pg "$bin/pg_ctl" -D "$tmp/data" -l "$tmp/server.log" -w -t 30 \
       -o "-c listen_addresses= -k $tmp -c max_connections=200 ${TOVRA_PG_OPTIONS:-}" start >/dev/null; then
  cat "$tmp/server.log"
  exit 1
fi
TOVRA_TEST_PG_DIR="$tmp" "$@"

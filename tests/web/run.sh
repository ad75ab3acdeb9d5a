#!/usr/bin/env bash
# The browser tests: builds the web version into WEB_BUILD_DIR (scripts/web.sh
# --build-only), fetches playwright-core into WEB_BUILD_DIR/npm when it is missing, and drives chromium over it.
# Then the installable page's tests (pwa.test.js) over the same build.
# Usage: tests/web/run.sh NATIVE_TOVRA WEB_BUILD_DIR [TOVRA_SERVER]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$2"
TOVRA_WEB_OUT="$out" bash "$root/scripts/web.sh" --build-only >/dev/null
npm_dir="$out/npm"
if [ ! -d "$npm_dir/node_modules/playwright-core" ]; then
  mkdir -p "$npm_dir"
  (cd "$npm_dir" && npm install --no-audit --no-fund --silent playwright-core@1 >/dev/null)
fi
status=0
NODE_PATH="$npm_dir/node_modules" node "$root/tests/web/browser.test.js" "$out" "$1" ${3:+"$3"} || status=1
NODE_PATH="$npm_dir/node_modules" node "$root/tests/web/pwa.test.js" "$out" || status=1
# The replay viewer's page (tovra.html?watch=URL), after the others.
NODE_PATH="$npm_dir/node_modules" node "$root/tests/web/watch.test.js" "$out" "$1" || status=1
exit $status

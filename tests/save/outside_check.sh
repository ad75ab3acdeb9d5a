#!/usr/bin/env bash
# The outside check: a save written by tovra, decoded by an independent CBOR decoder.
# Usage: outside_check.sh TEST_SAVE_BINARY WORK_DIR
# Installs the npm package "cbor" into WORK_DIR/node when missing. Exit 77: no node/npm.
set -euo pipefail
bin=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "node or npm missing: outside check skipped"
  exit 77
fi
mkdir -p "$work/node" "$work/sample"
if [ ! -f "$work/node/node_modules/cbor/package.json" ]; then
  npm install --prefix "$work/node" --no-audit --no-fund --no-save --loglevel=error cbor@10
fi
rm -f "$work/sample/"*
TOVRA_SAVE_SAMPLE_DIR="$work/sample" "$bin" --gtest_filter='RealStoreTest.SaveOutsideWriteSample' >"$work/sample.log" 2>&1 ||
  { cat "$work/sample.log"; exit 1; }
[ -s "$work/sample/tovra_prim" ] || { echo "no sample written"; cat "$work/sample.log"; exit 1; }
NODE_PATH="$work/node/node_modules" node "$here/outside_check.js" "$work/sample/tovra_prim" "$work/sample/expected.json"

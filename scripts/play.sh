#!/usr/bin/env bash
# Installs what is missing, builds tovra and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVRA_BUILD_TESTS=OFF -DTOVRA_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target tovra
exec ./build/tovra "$@"

#!/usr/bin/env bash
# Installs the Debian packages tovra needs to build, run and test, skipping those present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libcurl4-openssl-dev libsqlite3-dev zlib1g-dev
  libcpp-httplib-dev libssl-dev libbrotli-dev libpq-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-vlgothic fonts-ipafont-gothic
)
if [ "${1:-}" = "--test" ]; then
  packages+=(clang libclang-rt-14-dev sox libstb-dev postgresql-15)
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null

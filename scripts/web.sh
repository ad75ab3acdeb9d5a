#!/usr/bin/env bash
# Builds tovra for the browser into build-web/ (tovra.html, tovra.js, tovra.wasm and the
# font subset font.ttf, the service worker sw.js, the manifest and its icons, a .gz and a .br copy
# of each) and serves it on http://127.0.0.1:8080/tovra.html (scripts/serve-web.py).
#   bash scripts/web.sh               install what is missing, build, serve
#   bash scripts/web.sh --build-only  install what is missing, build
#   bash scripts/web.sh --install-only  install what building and the browser tests need
# TOVRA_WEB_OUT names another build folder (the test suite builds into its own);
# TOVRA_EXCLUDE leaves matching sources out, as in the desktop build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${TOVRA_WEB_OUT:-$root/build-web}"
build_only=0 install_only=0
[ "${1:-}" = "--build-only" ] && build_only=1
[ "${1:-}" = "--install-only" ] && install_only=1

packages=(emscripten libstb-dev fonttools fonts-vlgothic cmake python3 brotli)
# --install-only: what the browser tests need as well (CI), then nothing else.
if [ $install_only -eq 1 ]; then
  packages+=(chromium)
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi

[ $install_only -eq 1 ] && exit 0

# Debian's Emscripten finds its JavaScript tools (the optimizer at -O1 and above) here.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root/app/web" -B "$out" -DCMAKE_BUILD_TYPE=Release -DTOVRA_EXCLUDE="${TOVRA_EXCLUDE:-}" >/dev/null
cmake --build "$out" -j"$(nproc)"
python3 "$root/scripts/web-font.py" /usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf "$out/font.ttf" 2>/dev/null
python3 "$root/scripts/web-pack.py" "$out" >"$out/sizes.txt"
echo "built: $out/tovra.html"
[ $build_only -eq 1 ] && exit 0
exec python3 "$root/scripts/serve-web.py" "$out" "${TOVRA_WEB_PORT:-8080}"

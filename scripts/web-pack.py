#!/usr/bin/env python3
"""Packs the browser build for serving: squeezes the icons' image data, writes the service
worker (sw.js from sw.js.in) with the build's version (a hash of the page's files) and its
file list, and puts a gzip (.gz) and a brotli (.br) copy beside every file of the page.
Prints each file's size raw, gzip and brotli.
Usage: web-pack.py BUILD_WEB_DIR"""
import gzip
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import zlib

# Every file the page loads; the service worker caches exactly these (and itself is sw.js).
PAGE = ["tovra.html", "tovra.js", "tovra.wasm", "font.ttf", "sound-worker.js", "tovra-sounds.js",
        "tovra-sounds.wasm", "manifest.webmanifest", "icon-192.png", "icon-512.png"]


def squeeze_png(path):
    """Recompresses a PNG's image data at zlib's best level (the pixels stay the same)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"web-pack: {path} is no PNG")
    chunks, at, idat = [], 8, b""
    while at + 8 <= len(data):
        n, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        at += 12 + n
        if kind == b"IDAT":
            idat += body
            if not any(c[0] == b"IDAT" for c in chunks):
                chunks.append((b"IDAT", None))
        else:
            chunks.append((kind, body))
    out = [data[:8]]
    for kind, body in chunks:
        if kind == b"IDAT":
            body = zlib.compress(zlib.decompress(idat), 9)
        out.append(struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body)))
    with open(path, "wb") as f:
        f.write(b"".join(out))


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    out = sys.argv[1]
    missing = [n for n in PAGE if not os.path.isfile(os.path.join(out, n))]
    if missing:
        raise SystemExit("web-pack: missing from the build: " + ", ".join(missing))
    for n in PAGE:
        if n.endswith(".png"):
            squeeze_png(os.path.join(out, n))
    digest = hashlib.sha256()
    for n in PAGE:
        with open(os.path.join(out, n), "rb") as f:
            digest.update(n.encode() + b"\0" + f.read())
    version = digest.hexdigest()[:16]
    with open(os.path.join(out, "sw.js.in"), encoding="utf-8") as f:
        sw = f.read()
    sw = sw.replace("'@TOVRA_VERSION@'", json.dumps(version)).replace("@TOVRA_FILES@", json.dumps(PAGE))
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(sw)
    brotli = shutil.which("brotli")
    if not brotli:
        print("web-pack: no brotli program; the page is served without .br copies", file=sys.stderr)
    print(f"version {version}")
    print(f"{'file':<22}{'raw':>10}{'gzip':>10}{'brotli':>10}")
    for n in PAGE + ["sw.js"]:
        path = os.path.join(out, n)
        with open(path, "rb") as f:
            raw = f.read()
        with open(path + ".gz", "wb") as f:
            f.write(gzip.compress(raw, 9, mtime=0))
        if brotli:
            subprocess.run([brotli, "-f", "-q", "11", "-o", path + ".br", path], check=True)
        elif os.path.exists(path + ".br"):
            os.remove(path + ".br")
        br = os.path.getsize(path + ".br") if brotli else 0
        print(f"{n:<22}{len(raw):>10}{os.path.getsize(path + '.gz'):>10}{br:>10}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Serves the browser build (only regular files inside its folder) on 127.0.0.1.
A file with a precompressed copy beside it (NAME.br, NAME.gz, made by web-pack.py) is sent
as that copy with its Content-Encoding when the request's Accept-Encoding takes it; every
answer says Vary: Accept-Encoding. Addresses with "..", a backslash or a NUL, symbolic
links leading out of the folder and anything that is not a regular file are refused.
Usage: serve-web.py BUILD_WEB_DIR [PORT]"""
import http.server
import os
import stat
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".ttf": "font/ttf",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".txt": "text/plain; charset=utf-8",
}
# The encodings we keep copies of, best first.
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


def accepted(header):
    """The codings an Accept-Encoding header takes (a q of 0 refuses one)."""
    taken = set()
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        name = fields[0].lower()
        q = 1.0
        for f in fields[1:]:
            if f.lower().startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        if name and q > 0:
            taken.add(name)
    return taken


def resolve(root, url_path):
    """The real path of a regular file under root for a request path, or None."""
    path = urllib.parse.unquote(url_path.split("?", 1)[0].split("#", 1)[0])
    if "\0" in path or "\\" in path:
        return None
    parts = [p for p in path.split("/") if p]
    if any(p in (".", "..") for p in parts):
        return None
    if not parts:
        parts = ["tovra.html"]
    real = os.path.realpath(os.path.join(root, *parts))
    if os.path.commonpath([root, real]) != root:
        return None
    try:
        st = os.stat(real)
    except OSError:
        return None
    return real if stat.S_ISREG(st.st_mode) else None


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    server_version = "tovra-serve"
    sys_version = ""

    def do_HEAD(self):
        self.answer(head=True)

    def do_GET(self):
        self.answer(head=False)

    def answer(self, head):
        real = resolve(self.root, self.path)
        if real is None:
            self.send_error(404)
            return
        ext = os.path.splitext(real)[1]
        coding, send = None, real
        taken = accepted(self.headers.get("Accept-Encoding"))
        for name, suffix in ENCODINGS:
            copy = resolve(self.root, urllib.parse.quote(os.path.relpath(real, self.root) + suffix))
            if name in taken and copy:
                coding, send = name, copy
                break
        try:
            f = open(send, "rb")
        except OSError:
            self.send_error(404)
            return
        with f:
            size = os.fstat(f.fileno()).st_size
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
            self.send_header("Content-Length", str(size))
            self.send_header("Vary", "Accept-Encoding")
            # Always asked again: a new build must reach the service worker's check.
            self.send_header("Cache-Control", "no-cache")
            self.send_header("X-Content-Type-Options", "nosniff")
            if coding:
                self.send_header("Content-Encoding", coding)
            self.end_headers()
            if not head:
                while True:
                    block = f.read(1 << 16)
                    if not block:
                        break
                    self.wfile.write(block)

    def log_message(self, fmt, *args):
        sys.stderr.write("%s %s\n" % (self.address_string(), fmt % args))


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit(__doc__)
    Handler.root = os.path.realpath(sys.argv[1])
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    print(f"serving http://127.0.0.1:{server.server_address[1]}/tovra.html (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

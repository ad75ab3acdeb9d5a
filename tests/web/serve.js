// The browser tests' web server: serves the build as scripts/serve-web.py does (only regular
// files under its folders, a precompressed NAME.br or NAME.gz sent with its
// Content-Encoding when Accept-Encoding takes it, Vary: Accept-Encoding, the page's
// types), on a free port of 127.0.0.1.
//   const { serve } = require('./serve');
//   const server = await serve([buildDir, testDir], { before(req, res) { return handled; } });
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.ttf': 'font/ttf', '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8', '.input': 'text/plain; charset=utf-8',
};
const encodings = [['br', '.br'], ['gzip', '.gz']];

// The codings an Accept-Encoding header takes (a q of 0 refuses one).
function accepted(header) {
  const taken = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.split(';').map((s) => s.trim());
    let q = 1;
    for (const p of params) if (p.toLowerCase().startsWith('q=')) q = Number(p.slice(2)) || 0;
    if (name && q > 0) taken.add(name.toLowerCase());
  }
  return taken;
}

// The real path of a regular file under one of the roots for a request path, or null.
function resolve(roots, urlPath) {
  let p;
  try { p = decodeURIComponent(urlPath.split('?')[0].split('#')[0]); } catch (e) { return null; }
  if (p.includes('\0') || p.includes('\\')) return null;
  const parts = p.split('/').filter((s) => s);
  if (parts.some((s) => s === '.' || s === '..')) return null;
  if (!parts.length) parts.push('tovra.html');
  for (const root of roots) {
    let real;
    try { real = fs.realpathSync(path.join(root, ...parts)); } catch (e) { continue; }
    const rel = path.relative(root, real);
    if (rel.startsWith('..') || path.isAbsolute(rel)) continue;
    if (fs.statSync(real).isFile()) return { root, real };
  }
  return null;
}

function serve(dirs, options = {}) {
  const roots = dirs.map((d) => fs.realpathSync(d));
  const server = http.createServer((req, res) => {
    if (options.before && options.before(req, res)) return;
    const hit = resolve(roots, req.url);
    if (!hit || (req.method !== 'GET' && req.method !== 'HEAD')) { res.writeHead(404); res.end(); return; }
    let send = hit.real, coding = null;
    const taken = accepted(req.headers['accept-encoding']);
    for (const [name, suffix] of encodings) {
      const copy = resolve([hit.root], '/' + encodeURIComponent(path.relative(hit.root, hit.real) + suffix).replace(/%2F/g, '/'));
      if (taken.has(name) && copy) { send = copy.real; coding = name; break; }
    }
    const headers = {
      'Content-Type': types[path.extname(hit.real)] || 'application/octet-stream',
      'Content-Length': fs.statSync(send).size,
      'Vary': 'Accept-Encoding',
      'Cache-Control': 'no-cache',
    };
    if (coding) headers['Content-Encoding'] = coding;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') { res.end(); return; }
    fs.createReadStream(send).pipe(res);
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

module.exports = { serve, accepted, resolve };

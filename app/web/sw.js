// The page's service worker: after one visit every file of the page is in a cache of its
// own build, so the game starts without a network. The build's packing step
// (scripts/web-pack.py) writes the version (a hash of the built files) and the file list
// in place of the two marks below. A new build installs beside the old one; on activation
// the caches of every other build are dropped.
'use strict';
const VERSION = '@TOVRA_VERSION@';
const FILES = @TOVRA_FILES@;
const CACHE = 'tovra-' + VERSION;
const PREFIX = 'tovra-';

self.addEventListener('install', (e) => {
  // The network's own copies (never the browser's HTTP cache): one build, whole.
  e.waitUntil(caches.open(CACHE)
    .then((c) => c.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith(PREFIX) && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page's own files come from the cache (its address without the query: tovra.html?lang=en
// is tovra.html); anything else (the servers the game talks to) goes to the network untouched.
const scope = new URL(self.registration.scope);
self.addEventListener('fetch', (e) => {
  const url = new URL(e.request.url);
  if (e.request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (name === '') name = 'tovra.html';
  if (!FILES.includes(name)) return;
  e.respondWith(caches.open(CACHE).then((c) => c.match(name)).then((hit) => hit || fetch(e.request)));
});

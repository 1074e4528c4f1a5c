// Keeps the page's files so that it starts with no network once it has been
// loaded. Online, every file comes from the network first (and is kept), so
// a new build replaces the old one at the next load; offline, the kept ones
// serve. BUILD is the build's own mark, set when the site is made: a new
// build's worker takes over and drops the old build's files.
const BUILD = '@BUILD@';
const FILES = ['./', 'index.html', 'ramp-rider.js', 'ramp-rider.wasm', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];
const KEPT = 'ramp-rider-' + BUILD;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(KEPT).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== KEPT).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(KEPT).then((cache) => cache.put(request, copy));
    }
    return response;
  }).catch(() => caches.match(request, { ignoreSearch: true })));
});

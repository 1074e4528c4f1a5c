// Keeps the page's files so that it starts with no network once it has been
// loaded. Online, every file comes from the network, so a new build replaces
// the old one at the next load; offline, the kept ones serve. BUILD is the
// build's own mark, set when the site is made: a new build's worker keeps
// that build's files as it installs, takes over and drops the old build's.
// Nothing is kept as the page loads: copying each answer into the cache on
// the way slowed every load's files (about 80 ms more to the title here).
const BUILD = '@BUILD@';
const FILES = ['./', 'index.html', 'ramp-rider.js', 'ramp-rider.wasm', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];
const KEPT = 'ramp-rider-' + BUILD;

self.addEventListener('install', (event) => {
  // Asked of the server, not the browser's cache, which may hold the old build.
  const fresh = FILES.map((file) => new Request(file, { cache: 'no-cache' }));
  event.waitUntil(caches.open(KEPT).then((cache) => cache.addAll(fresh)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== KEPT).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(fetch(request).catch(() => caches.match(request, { ignoreSearch: true })));
});

// The site offline after the first visit: every file of this build is kept in a cache named
// after the build, and the pages are served from it first. A new build is a new worker with a
// new cache; the old caches go once it takes over.
'use strict';

const VERSION = '@LAB_SITE_VERSION@';
const FILES = @LAB_SITE_FILES@;
const CACHE = 'lab-site-' + VERSION;

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('lab-site-') && n !== CACHE)
                                      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// A page's address may carry ?clock= and ?keys=: the page is the same file.
self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET' || new URL(e.request.url).origin !== location.origin) return;
  e.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(e.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(e.request)));
});

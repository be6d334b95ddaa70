// The offline copy: the page, the game's module and its data are kept in a cache named after the
// build (@RS_WEB_BUILD@), so a home-screen copy plays without a network. Online, every request goes
// to the network first (a new build shows at once) and refreshes the cache; offline, the cache answers.
'use strict';
var CACHE = 'ringsquad-@RS_WEB_BUILD@';
var FILES = ['./', 'index.html', 'ringsquad.js', 'ringsquad.wasm', 'ringsquad.data', 'manifest.webmanifest',
             'icons/ringsquad-64.png', 'icons/ringsquad-128.png', 'icons/ringsquad-256.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES);
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) {
      return n.indexOf('ringsquad-') === 0 && n !== CACHE;
    }).map(function (n) { return caches.delete(n); }));
  }).then(function () {
    return self.clients.claim();
  }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(CACHE).then(function (cache) { cache.put(request, copy); });
    }
    return response;
  }).catch(function () {
    return caches.open(CACHE).then(function (cache) {
      return cache.match(request, { ignoreSearch: true });
    }).then(function (cached) {
      return cached || Response.error();
    });
  }));
});

// The page's offline copy: every file of one build in one cache named after that build, so the
// game starts with no network and a new build takes the place of the old one as a whole (the
// game's script, wasm and data only work with their own build's others).
const BUILD = "@IRONHOUSE_BUILD@";
const CACHE = "ironhouse-" + BUILD;
const FILES = ["./", "index.html", "ironhouse.js", "ironhouse.wasm", "ironhouse.data", "app.js",
               "manifest.webmanifest", "icons/ironhouse-192.png", "icons/ironhouse-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: "reload"}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("ironhouse-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The build's own files from its cache (index.html?args=... is index.html); anything else from
// the network.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, {ignoreSearch: true}))
    .then((hit) => hit || fetch(event.request)));
});

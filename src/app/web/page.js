// The page's side of the game, run before the program starts: the command line from the
// address (index.html?args=--scene%20gym), and the save folder /save on the browser's storage
// (IndexedDB), read in before the game starts and copied back after every committed store
// transaction, when the tab is hidden and when the page goes. Only the tab that holds the save
// (see holdSave) reads it or writes it back.
// SDL's Web Audio code calls two helpers that this emscripten leaves out of the build: the sound
// starts on the player's first touch or key (browsers hold it until then), and the audio
// callback is called through the function table.
function autoResumeAudioContext(context) {
  ["touchstart", "touchend", "mousedown", "keydown"].forEach(function (kind) {
    document.addEventListener(kind, function () {
      if (context.state === "suspended") context.resume();
    }, {capture: true, passive: true});
  });
}
function dynCall(signature, pointer, args) {
  return wasmTable.get(pointer).apply(null, args || []);
}

// One tab at a time plays on this browser's save: a second would write its own old values
// back over the first's progress. The Web Lock is held as long as the page lives, and the
// browser lets go of it when the tab closes or crashes. A page served on plain http from another
// machine (a phone on the network) has no Web Locks: a lease stands in for them (leaseSave).
// `then(held)` once it is known; `lost()` if a lease is taken over later.
function holdSave(then, lost) {
  var told = false;
  var tell = function (held) { if (!told) { told = true; then(held); } };
  if (!navigator.locks) { leaseSave(tell, lost); return; }
  navigator.locks.request("ironhouse-save", {ifAvailable: true}, function (lock) {
    tell(lock !== null);
    if (lock) return new Promise(function () {});
  }).catch(function (err) {
    console.error("ironhouse: this browser would not lock the save (" + err + "); playing unguarded");
    tell(true);
  });
}

// The lease: this origin's localStorage names the tab that holds the save and until when. The
// holder renews it every two seconds and gives it up when the page goes; one left by a crashed
// tab runs out. A tab hidden long enough for the browser to stop its timers can lose it to a
// tab opened meanwhile, and then writes nothing more (Module.ironhouseStillHeld).
var LEASE = "ironhouse-save-lease", LEASE_MS = 10000, RENEW_MS = 2000, SETTLE_MS = 300;
function leaseSave(then, lost) {
  var me = Date.now().toString(36) + Math.random().toString(36).slice(2);
  var read = function () {
    try { return JSON.parse(localStorage.getItem(LEASE)); } catch (e) { return null; }
  };
  var renew = function () { localStorage.setItem(LEASE, JSON.stringify({owner: me, until: Date.now() + LEASE_MS})); };
  var mine = function () { var l = read(); return Boolean(l) && l.owner === me; };
  try {
    var held = read();
    if (held && held.owner !== me && held.until > Date.now()) { then(false); return; }
    renew();
  } catch (err) {
    console.error("ironhouse: this browser would not keep a lease on the save (" + err + "); playing unguarded");
    then(true);
    return;
  }
  // Two tabs that start together both write: once each has seen the other's write, one is left.
  setTimeout(function () {
    if (!mine()) { then(false); return; }
    var timer = setInterval(function () { if (mine()) renew(); else Module.ironhouseStillHeld(); }, RENEW_MS);
    Module.ironhouseStillHeld = function () {
      if (mine()) return true;
      clearInterval(timer);
      lost();
      return false;
    };
    window.addEventListener("pagehide", function () { if (mine()) localStorage.removeItem(LEASE); });
    then(true);
  }, SETTLE_MS);
}

(function () {
  var args = new URLSearchParams(location.search).get("args");
  Module.arguments = args ? args.trim().split(/\s+/).filter(function (a) { return a.length > 0; }) : [];
  Module.canvas = document.getElementById("canvas");

  // `done`, if given, is called once everything written so far is in the browser's storage.
  var syncing = false;
  var again = false;
  var waiting = [];
  Module.ironhouseSaveHeld = false;
  Module.ironhouseStillHeld = function () { return true; };
  Module.ironhouseSync = function (done) {
    // A tab that does not hold the save never writes it back: there is nothing to wait for.
    if (!Module.ironhouseSaveHeld || !Module.ironhouseStillHeld()) { if (done) done(); return; }
    if (done) waiting.push(done);
    if (syncing) { again = true; return; }
    syncing = true;
    var covered = waiting;
    waiting = [];
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error("ironhouse: the save could not be written to this browser's storage: " + err);
      covered.forEach(function (f) { f(); });
      if (again) { again = false; Module.ironhouseSync(); }
    });
  };
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") Module.ironhouseSync();
  });
  window.addEventListener("pagehide", function () { Module.ironhouseSync(); });

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir("/save");
    FS.mount(IDBFS, {}, "/save");
    addRunDependency("save");
    holdSave(function (held) {
      Module.ironhouseSaveHeld = held;
      // Left unread, the game itself says the save is in use.
      if (!held) { removeRunDependency("save"); return; }
      FS.syncfs(true, function (err) {
        if (err) console.error("ironhouse: the save could not be read from this browser's storage: " + err);
        removeRunDependency("save");
      });
    }, function () {
      Module.ironhouseSaveHeld = false;
      var notice = document.getElementById("notice");
      notice.querySelector("p").textContent = "The game was opened in another tab while this one was hidden, and plays " +
        "there now; this tab saves nothing more. Close the other tab and reload to play here.";
      notice.hidden = false;
    });
  });
})();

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
// browser lets go of it when the tab closes or crashes. A page served from an insecure origin
// has no Web Locks and plays unguarded, as the desktop does on a folder without locks.
function holdSave(then) {
  var told = false;
  var tell = function (held) { if (!told) { told = true; then(held); } };
  if (!navigator.locks) { tell(true); return; }
  navigator.locks.request("ironhouse-save", {ifAvailable: true}, function (lock) {
    tell(lock !== null);
    if (lock) return new Promise(function () {});
  }).catch(function (err) {
    console.error("ironhouse: this browser would not lock the save (" + err + "); playing unguarded");
    tell(true);
  });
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
  Module.ironhouseSync = function (done) {
    // A tab that does not hold the save never writes it back: there is nothing to wait for.
    if (!Module.ironhouseSaveHeld) { if (done) done(); return; }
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
    });
  });
})();

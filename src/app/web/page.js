// The page's side of the game, run before the program starts: the command line from the
// address (index.html?args=--scene%20gym), and the save folder /save on the browser's storage
// (IndexedDB), read in before the game starts and copied back after every committed store
// transaction, when the tab is hidden and when the page goes.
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

(function () {
  var args = new URLSearchParams(location.search).get("args");
  Module.arguments = args ? args.trim().split(/\s+/).filter(function (a) { return a.length > 0; }) : [];
  Module.canvas = document.getElementById("canvas");

  // `done`, if given, is called once everything written so far is in the browser's storage.
  var syncing = false;
  var again = false;
  var waiting = [];
  Module.ironhouseSync = function (done) {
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
    FS.syncfs(true, function (err) {
      if (err) console.error("ironhouse: the save could not be read from this browser's storage: " + err);
      removeRunDependency("save");
    });
  });
})();

// What makes the page a phone's app: the offline copy (sw.js), and what a browser grants only
// inside a tap: full screen, the portrait lock and sound. Each fails quietly where the browser
// refuses it (desktop browsers, iOS's missing orientation lock, a page in a frame).
(function () {
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    window.addEventListener("load", function () {
      navigator.serviceWorker.register("sw.js").catch(function (err) {
        console.log("ironhouse: no offline copy in this browser (" + err + ")");
      });
    });
  }

  function quietly(promise) { if (promise && promise.catch) promise.catch(function () {}); }

  // Audio starts suspended until the page is touched; SDL's own resume listens for touchstart,
  // which phone browsers do not count as a gesture, so the end of the tap resumes it too.
  function unlock_sound() {
    var sdl = window.Module && Module.SDL2;
    var ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state === "suspended") quietly(ctx.resume());
    return Boolean(ctx) && ctx.state === "running";
  }

  var tapped = false;
  function on_tap(event) {
    if (unlock_sound() && tapped) {
      ["pointerup", "touchend", "click"].forEach(function (name) { window.removeEventListener(name, on_tap, true); });
    }
    if (tapped) return;
    tapped = true;
    var touch = event.pointerType === "touch" || event.type === "touchend";
    var standalone = window.matchMedia && matchMedia("(display-mode: standalone)").matches;
    if (!touch || standalone) return;  // a desktop's click keeps its window; an installed app already fills the screen
    var root = document.documentElement;
    try {
      var full = root.requestFullscreen ? root.requestFullscreen({navigationUI: "hide"}) : null;
      var lock = function () {
        try { if (screen.orientation && screen.orientation.lock) quietly(screen.orientation.lock("portrait")); } catch (e) {}
      };
      if (full && full.then) full.then(lock, function () {}); else lock();
    } catch (e) {}
  }
  ["pointerup", "touchend", "click"].forEach(function (name) { window.addEventListener(name, on_tap, true); });
})();

// Debian's Chromium started by the test itself (puppeteer's own launch gets it killed here),
// the page served from build/web/page, and a phone's viewport: 412x915 CSS pixels at device
// scale 2.6, touch on.
"use strict";
const { spawn } = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const PAGE = path.resolve(__dirname, "../../build/web/page");
const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true };

function within(ms, what, promise) {
  let timer;
  return Promise.race([
    promise,
    new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`timed out after ${ms} ms: ${what}`)), ms); }),
  ]).finally(() => clearTimeout(timer));
}

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };

function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.join(dir, name === "/" ? "index.html" : name);
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-cache" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// `page` serves another build's folder; `flags` are added to Chromium's.
async function start({ page = PAGE, flags: more = [] } = {}) {
  if (!fs.existsSync(path.join(page, "index.html"))) throw new Error(`no page in ${page}: make web first`);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "ironhouse-chromium-"));
  const flags = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync", "--mute-audio",
    `--user-data-dir=${profile}`, "--remote-debugging-port=0", ...more, "about:blank"];
  if (process.getuid && process.getuid() === 0) flags.unshift("--no-sandbox");
  const chromium = spawn(CHROMIUM, flags, { stdio: ["ignore", "ignore", "pipe"], detached: true });
  // Whatever way the test ends, Chromium goes with it.
  const kill = () => { try { process.kill(-chromium.pid, "SIGKILL"); } catch {} };
  process.on("exit", kill);
  let stderr = "";
  const ws = await within(30000, "Chromium's DevTools address", new Promise((resolve, reject) => {
    chromium.stderr.on("data", (d) => {
      stderr += d;
      const m = /DevTools listening on (ws:\S+)/.exec(stderr);
      if (m) resolve(m[1]);
    });
    chromium.on("exit", (code, signal) => reject(new Error(`Chromium ended (${code ?? signal}): ${stderr}`)));
  }));
  const server = await serve(page);
  const browser = await within(30000, "connecting to Chromium", puppeteer.connect({ browserWSEndpoint: ws, protocolTimeout: 60000 }));
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  return {
    browser, base,
    async close() {
      try { await within(5000, "disconnecting", browser.disconnect()); } catch {}
      kill();
      server.closeAllConnections?.();
      server.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A tab at the phone's size. `files` are written into the page's own file system before the
// program starts (scenarios the test makes); `copyOfSave` names a folder that gets a copy of
// what the browser's storage holds of the player's save (what a reload would find), read
// without touching the save itself; without `webLocks` the page finds no Web Locks, as on plain
// http from another machine. Every console line is kept.
async function open(context, base, args, files = {}, copyOfSave = "", { webLocks = true } = {}) {
  const page = await context.newPage();
  await page.setViewport(PHONE);
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push(`page error: ${e.message}`));
  if (!webLocks) await page.evaluateOnNewDocument(() => Object.defineProperty(Navigator.prototype, "locks", { get: () => undefined }));
  await page.evaluateOnNewDocument((files, copy) => {
    const write = () => { for (const [name, text] of Object.entries(files)) FS.writeFile(name, text); };
    const copySave = () => {
      if (!copy) return;
      FS.mkdirTree(copy);
      addRunDependency("copy of the save");
      const done = () => removeRunDependency("copy of the save");
      const req = indexedDB.open("/save");
      req.onerror = done;
      req.onsuccess = () => {
        const db = req.result;
        if (!db.objectStoreNames.contains("FILE_DATA")) { db.close(); done(); return; }
        const cursor = db.transaction("FILE_DATA").objectStore("FILE_DATA").openCursor();
        cursor.onerror = done;
        cursor.onsuccess = () => {
          const c = cursor.result;
          if (!c) { db.close(); done(); return; }
          const to = copy + String(c.key).slice("/save".length);
          if (FS.isDir(c.value.mode)) FS.mkdirTree(to); else FS.writeFile(to, c.value.contents);
          c.continue();
        };
      };
    };
    window.Module = { preRun: [write, copySave] };
  }, files, copyOfSave);
  const url = args ? `${base}?args=${encodeURIComponent(args)}` : base;
  await within(60000, `loading ${url}`, page.goto(url, { waitUntil: "load" }));
  return { page, lines };
}

// The program's exit status, from the page's title when the run ends.
async function exitStatus(tab, ms) {
  try {
    await within(ms, "the run's end", tab.page.waitForFunction(() => /^ironhouse: exit /.test(document.title), { timeout: 0, polling: 100 }));
  } catch (e) {
    throw new Error(`${e.message}\n${tab.lines.join("\n")}`);
  }
  return Number((await tab.page.title()).replace("ironhouse: exit ", ""));
}

// Waits until a console line matches; the polling ends with the wait, so a failed wait fails
// its test instead of keeping the test file running.
async function line(tab, pattern, ms) {
  const until = Date.now() + ms;
  while (!tab.lines.some((l) => pattern.test(l))) {
    if (Date.now() > until) throw new Error(`timed out after ${ms} ms: a line like ${pattern}\n${tab.lines.join("\n")}`);
    await new Promise((r) => setTimeout(r, 100));
  }
  return tab.lines.find((l) => pattern.test(l));
}

// A headless scenario run in a tab of its own, on `dataDir`; with `copyOfSave` that folder
// holds a copy of the player's save first.
async function headless(context, base, script, dataDir = "/save", copyOfSave = "") {
  const tab = await open(context, base, `--headless --log-level none --data-dir ${dataDir} --scenario /t.scn`, { "/t.scn": script },
    copyOfSave);
  const status = await exitStatus(tab, 90000);
  await tab.page.close();
  return { status, lines: tab.lines };
}

// What the browser's storage holds of the save, checked while the game may still be playing in
// another tab: each of `expectations` is a scenario's `expect store` line.
async function savedStoreHolds(context, base, expectations) {
  const r = await headless(context, base, expectations.map((e) => `expect store ${e}`).join("\n") + "\n", "/check", "/check");
  if (r.status !== 0) throw new Error(`the save does not hold ${expectations.join(", ")}:\n${r.lines.join("\n")}`);
}

// What `print` says of UI objects, in device pixels, by path: each one's box (x0, y0 to x1, y1,
// for an object with a Rect) and, for a label, where its letters are drawn (`text`: its wrapped
// lines).
function boxes(lines) {
  const out = new Map();
  for (const l of lines) {
    const m = /^\d+\t([^\t]+)\t[^\t]*\t(on|off)((?:\t\w+ -?\d+,-?\d+ to -?\d+,-?\d+)*)$/.exec(l);
    if (!m) continue;
    const found = { on: m[2] === "on" };
    for (const [, what, x0, y0, x1, y1] of m[3].matchAll(/\t(\w+) (-?\d+),(-?\d+) to (-?\d+),(-?\d+)/g)) {
      const box = { x0: +x0, y0: +y0, x1: +x1, y1: +y1 };
      if (what === "pixels") Object.assign(found, box);
      else found[what] = box;
    }
    out.set(m[1], found);
  }
  return out;
}

// A few of the page's frames.
function frames(page, n) {
  return page.evaluate((n) => new Promise((r) => { const f = () => (--n > 0 ? requestAnimationFrame(f) : r()); requestAnimationFrame(f); }), n);
}

module.exports = { start, open, exitStatus, line, within, headless, savedStoreHolds, boxes, frames, PHONE };

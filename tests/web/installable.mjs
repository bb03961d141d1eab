// The page as a phone's app, in Debian's Chromium at a phone's viewport: the manifest parses
// and names what an installed app needs, the service worker keeps the build, and with the server
// stopped the page loads again from that copy and the program runs to its end (--version: the
// script, the wasm and the data all came from the cache; a run that ends keeps the page free).
//
//   node tests/web/installable.mjs build/web/page [--shot FILE]
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const page_dir = process.argv[2] || "build/web/page";
const shot = process.argv.includes("--shot") ? process.argv[process.argv.indexOf("--shot") + 1] : null;
const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
const failures = [];
const expect = (ok, what) => { if (!ok) failures.push(what); };

function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", [path.join(repo, "scripts/serve-web"), page_dir],
                         {env: {...process.env, PORT: "0", HOST: "127.0.0.1"}, stdio: ["ignore", "pipe", "inherit"]});
    server.stdout.on("data", (d) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(d));
      if (m) resolve({server, url: m[0]});
    });
    server.on("exit", (code) => reject(new Error("serve-web ended: " + code)));
  });
}

const chromium = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "ironhouse-app-"));
const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({executablePath: chromium, headless: true, userDataDir: profile, args, protocolTimeout: 60000});
const {server, url} = await serve();
try {
  const page = await browser.newPage();
  await page.emulate({viewport: {width: 412, height: 915, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true},
                      userAgent: (await browser.userAgent()).replace("Headless", "") + " Mobile"});
  const run = "index.html?args=--version";
  await page.goto(url + run, {waitUntil: "load"});

  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const m = await (await fetch(link.href)).json();
    const sizes = await Promise.all(m.icons.map((icon) => new Promise((done) => {
      const img = new Image();
      img.onload = () => done(icon.sizes === img.naturalWidth + "x" + img.naturalHeight);
      img.onerror = () => done(false);
      img.src = new URL(icon.src, link.href).href;
    })));
    return {m, sizes};
  });
  const m = manifest.m;
  expect(m.name === "Ironhouse" && m.display === "standalone" && m.orientation === "portrait", "manifest: name, standalone, portrait");
  expect(/^#[0-9a-f]{6}$/i.test(m.theme_color || ""), "manifest: theme colour");
  expect(m.icons.some((i) => i.sizes === "192x192") && m.icons.some((i) => i.sizes === "512x512"), "manifest: 192 and 512 icons");
  expect(manifest.sizes.every(Boolean), "manifest: every icon loads at its stated size");

  // Chromium's own reading of the manifest: what it would install.
  const cdp = await page.target().createCDPSession();
  const app = await cdp.send("Page.getAppManifest");
  expect(app.errors.length === 0, "manifest: Chromium reports " + JSON.stringify(app.errors));

  const sw = await page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    const keys = await caches.keys();
    const cached = keys.length ? (await (await caches.open(keys[0])).keys()).map((r) => new URL(r.url).pathname) : [];
    return {scope: reg.scope, keys, cached};
  });
  expect(sw.keys.length === 1 && /^ironhouse-[0-9a-f]{16}$/.test(sw.keys[0]), "service worker: one cache named after the build, got " + sw.keys);
  for (const f of ["/ironhouse.wasm", "/ironhouse.data", "/ironhouse.js", "/index.html"])
    expect(sw.cached.includes(f), "service worker: caches " + f);

  // No network: the server is gone and Chromium is told it is offline.
  server.kill();
  await new Promise((r) => server.once("exit", r));
  await page.setOfflineMode(true);
  const from_network = [];
  page.on("response", (r) => { if (!r.fromServiceWorker()) from_network.push(r.url()); });
  await page.goto(url + run, {waitUntil: "load"});
  const ended = await page.waitForFunction(() => document.title.startsWith("ironhouse: exit"), {timeout: 60000})
    .then(() => page.title(), () => "no end");
  expect(ended === "ironhouse: exit 0", "offline: the program ran from the offline copy, got " + ended);
  expect(from_network.length === 0, "offline: fetched past the service worker: " + from_network);
  if (shot) await page.screenshot({path: shot});
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(profile, {recursive: true, force: true});
}
if (failures.length) {
  for (const f of failures) console.error("installable: " + f);
  process.exit(1);
}
console.log("installable: manifest, service worker and an offline start in Chromium at 412x915, scale 2.6");

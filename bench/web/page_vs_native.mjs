// The page against the native window in one run, on software rendering on both sides (the page:
// Chromium's SwiftShader WebGL; the window: Mesa's llvmpipe under the X display this runs in):
// the page's download (gzip), the time to the first gym frame, and the frame cost of the same
// fixed frames (--scene gym --after S) at 412x915 and 1071x2379 pixels on Low and High.
// Every figure is the median of --runs runs.
//
//   xvfb-run -a -s "-screen 0 2400x2400x24" node bench/web/page_vs_native.mjs [--runs N] [--seconds S] [--page-timeout S]
//   (make bench-web)
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { createRequire } from "node:module";

const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
// The page tests' browser driver (tests/web: npm ci there).
const puppeteer = createRequire(path.join(repo, "tests/web/package.json"))("puppeteer-core");
const page_dir = path.join(repo, "build/web/page");
const native = path.join(repo, "build/release/ironhouse");
const opt = (name, fallback) => process.argv.includes(name) ? Number(process.argv[process.argv.indexOf(name) + 1]) : fallback;
const runs = opt("--runs", 3);
const seconds = opt("--seconds", 3);
const frames = Math.round(seconds * 60);
const page_timeout = opt("--page-timeout", 240) * 1000;  // a page that never ends its run counts as none
const cases = [{css: [412, 915], scale: 1}, {css: [412, 915], scale: 2.6}];
const tiers = ["low", "high"];
const median = (v) => { const s = v.filter((x) => x != null).sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : null; };
const ms = (x) => x == null ? "none" : x.toFixed(x < 10 ? 1 : 0);

function download_size() {
  let raw = 0, gz = 0;
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, {withFileTypes: true})) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else { const b = fs.readFileSync(p); raw += b.length; gz += zlib.gzipSync(b, {level: 9}).length; }
    }
  };
  walk(page_dir);
  return {raw, gz};
}

// The window: exec to its "Start-up: " line (the first gym frame), then the rest of the fixed
// frames to its exit.
function native_run(w, h, tier) {
  return new Promise((resolve) => {
    const data = fs.mkdtempSync(path.join(os.tmpdir(), "ironhouse-bench-"));
    const t0 = performance.now();
    let first = null;
    const p = spawn(native, ["--scene", "gym", "--size", `${w}x${h}`, "--after", String(seconds), "--quality", tier,
                             "--data-dir", data, "--log-level", "info"], {env: {...process.env, SDL_AUDIODRIVER: "dummy"}});
    const hear = (d) => { if (first == null && String(d).includes("Start-up: ")) first = performance.now() - t0; };
    p.stdout.on("data", hear);
    p.stderr.on("data", hear);
    p.on("exit", (code) => {
      fs.rmSync(data, {recursive: true, force: true});
      const end = performance.now() - t0;
      resolve(code === 0 && first != null ? {first, frame: (end - first) / frames} : {first: null, frame: null});
    });
  });
}

function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", [path.join(repo, "scripts/serve-web"), page_dir],
                         {env: {...process.env, PORT: "0", HOST: "127.0.0.1"}, stdio: ["ignore", "pipe", "inherit"]});
    server.stdout.on("data", (d) => { const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(d)); if (m) resolve({server, url: m[0]}); });
    server.on("exit", (code) => reject(new Error("serve-web ended: " + code)));
  });
}

// The page: navigation to the "Start-up: " line, then the rest of the fixed frames to the title
// the run's end sets. A fresh profile each run: the download, compile and save are a first visit's.
async function page_run(browser_args, url, css, scale, tier) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "ironhouse-bench-"));
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, userDataDir: profile,
                                          args: browser_args, protocolTimeout: 300000});
  try {
    const page = await browser.newPage();
    await page.emulate({viewport: {width: css[0], height: css[1], deviceScaleFactor: scale, isMobile: true, hasTouch: true},
                        userAgent: (await browser.userAgent()) + " Mobile"});
    let first = null, t0 = 0;
    page.on("console", (m) => { if (first == null && m.text().includes("Start-up: ")) first = performance.now() - t0; });
    t0 = performance.now();
    await page.goto(url + "index.html?args=" + encodeURIComponent(`--scene gym --after ${seconds} --quality ${tier} --log-level info`));
    const ended = await page.waitForFunction(() => document.title.startsWith("ironhouse: exit"), {timeout: page_timeout, polling: 100})
      .then(() => page.title(), () => null);
    const end = performance.now() - t0;
    return ended === "ironhouse: exit 0" && first != null ? {first, frame: (end - first) / frames} : {first, frame: null};
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

const chromium = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
// Frames as fast as they come, as the window's --after runs them; software WebGL.
const browser_args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
                      "--disable-frame-rate-limit", "--disable-gpu-vsync"];
if (process.getuid && process.getuid() === 0) browser_args.push("--no-sandbox");

const size = download_size();
console.log(`download: ${(size.gz / 1048576).toFixed(2)} MB gzip (${(size.raw / 1048576).toFixed(2)} MB as served)`);
console.log(`frames: --scene gym --after ${seconds} (${frames} fixed frames), median of ${runs} runs; ms`);
console.log("| pixels | tier | page frame | window frame | page / window | page first gym frame | window first gym frame |");
console.log("| --- | --- | --- | --- | --- | --- | --- |");
const {server, url} = await serve();
try {
  for (const c of cases) {
    const w = Math.round(c.css[0] * c.scale), h = Math.round(c.css[1] * c.scale);
    for (const tier of tiers) {
      const pg = [], nt = [];
      for (let i = 0; i < runs; ++i) {
        pg.push(await page_run(browser_args, url, c.css, c.scale, tier));
        nt.push(await native_run(w, h, tier));
      }
      const pf = median(pg.map((r) => r.frame)), nf = median(nt.map((r) => r.frame));
      const ratio = pf != null && nf ? (pf / nf).toFixed(1) + "x" : "none";
      console.log(`| ${w}x${h} | ${tier} | ${ms(pf)} | ${ms(nf)} | ${ratio} | ${ms(median(pg.map((r) => r.first)))} | ${ms(median(nt.map((r) => r.first)))} |`);
    }
  }
} finally {
  server.kill();
}

// The page against the native window in one run, on software rendering on both sides (the page:
// Chromium's SwiftShader WebGL; the window: Mesa's llvmpipe under the X display this runs in):
// the page's download (gzip), the time to the first gym frame (cold: a first visit or a fresh
// save; warm: the next start, with what the first kept), and the frame cost of the same fixed
// frames (--scene gym --after S) at 412x915 and 1071x2379 pixels on Low and High. Every figure
// is the median of --runs runs; the runs take turns, so a busy machine slows all sides alike.
// --page DIR (again for more) sets other page builds beside each other, e.g. before and after.
//
//   xvfb-run -a -s "-screen 0 2400x2400x24" node bench/web/page_vs_native.mjs [--runs N] [--seconds S]
//       [--page-timeout S] [--page DIR]... [--game PATH]
//   (make bench-web ARGS="...")
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { createRequire } from "node:module";

const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
// The page tests' Chromium and server (tests/web: npm ci there).
const browser = createRequire(import.meta.url)(path.join(repo, "tests/web/browser.js"));
const argv = process.argv.slice(2);
const opt = (name, fallback) => argv.includes(name) ? argv[argv.indexOf(name) + 1] : fallback;
const all = (name) => argv.flatMap((a, i) => a === name ? [argv[i + 1]] : []);
const runs = Number(opt("--runs", 3));
const seconds = Number(opt("--seconds", 3));
const frames = Math.round(seconds * 60);
const page_timeout = Number(opt("--page-timeout", 240)) * 1000;  // a page that never ends its run counts as none
const pages = all("--page").length ? all("--page").map((p) => path.resolve(p)) : [path.join(repo, "build/web/page")];
const native = path.resolve(opt("--game", path.join(repo, "build/release/ironhouse")));
const cases = [{css: [412, 915], scale: 1}, {css: [412, 915], scale: 2.6}];
const tiers = ["low", "high"];
const median = (v) => { const s = v.filter((x) => x != null).sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : null; };
const ms = (x) => x == null ? "none" : x.toFixed(x < 10 ? 1 : 0);
const started = "Start-up: ";
const ended = "Test run ends";

function download_size(dir) {
  let raw = 0, gz = 0;
  const walk = (d) => {
    for (const e of fs.readdirSync(d, {withFileTypes: true})) {
      const p = path.join(d, e.name);
      if (e.isDirectory()) walk(p);
      else { const b = fs.readFileSync(p); raw += b.length; gz += zlib.gzipSync(b, {level: 9}).length; }
    }
  };
  walk(dir);
  return {raw, gz};
}

// The window, from exec: its start-up line (the first gym frame) and, after the fixed frames,
// the line the run ends with. A data folder with a first start's caches in it is a warm start.
function native_run(w, h, tier, data, after) {
  return new Promise((resolve) => {
    const t0 = performance.now();
    let first = null, last = null, phases = null;
    const p = spawn(native, ["--scene", "gym", "--size", `${w}x${h}`, "--after", String(after), "--quality", tier,
                             "--data-dir", data, "--log-level", "info"], {env: {...process.env, SDL_AUDIODRIVER: "dummy"}});
    let text = "";
    const hear = (d) => {
      text += d;
      for (let nl; (nl = text.indexOf("\n")) >= 0; text = text.slice(nl + 1)) {
        const line = text.slice(0, nl);
        if (first == null && line.includes(started)) { first = performance.now() - t0; phases = line; }
        if (line.includes(ended)) last = performance.now() - t0;
      }
    };
    p.stdout.on("data", hear);
    p.stderr.on("data", hear);
    p.on("exit", (code) => resolve(code === 0 && first != null
      ? {first, frame: last != null ? (last - first) / (Math.round(after * 60) - 1) : null, phases} : {}));
  });
}

// The page in a browser context of its own (its own storage and caches: a first visit), then a
// second visit in the same context (the kept font atlas and navigation mesh, the compiled wasm).
// Times are the page's own clock from navigation.
async function page_run(session, css, scale, tier) {
  const context = await session.browser.createBrowserContext();
  const visit = async (after, wait_for) => {
    const page = await context.newPage();
    await page.setViewport({width: css[0], height: css[1], deviceScaleFactor: scale, isMobile: true, hasTouch: true});
    await page.evaluateOnNewDocument((wanted) => {
      const seen = window.__ironhouse_lines = {};
      for (const kind of ["log", "warn", "error"]) {
        const was = console[kind].bind(console);
        console[kind] = (...a) => {
          const text = String(a[0]);
          for (const w of wanted) if (!(w in seen) && text.includes(w)) seen[w] = [performance.now(), text];
          was(...a);
        };
      }
      window.Module = {onRuntimeInitialized: () => { seen.runtime = [performance.now(), ""]; }};
      // The run's end: the title, set once the last frame is drawn.
      document.addEventListener("DOMContentLoaded", () => {
        new MutationObserver(() => {
          if (!("end" in seen) && document.title.startsWith("ironhouse: exit")) seen.end = [performance.now(), document.title];
        }).observe(document.querySelector("title"), {childList: true, characterData: true, subtree: true});
      });
    }, [started]);
    const args = `--scene gym --after ${after} --quality ${tier} --log-level info`;
    await page.goto(`${session.base}?args=${encodeURIComponent(args)}`);
    const done = await page.waitForFunction((w) => w in (window.__ironhouse_lines || {}) || document.title.startsWith("ironhouse: exit"),
                                            {timeout: page_timeout, polling: 100}, wait_for).then(() => true, () => false);
    const seen = done ? await page.evaluate(() => window.__ironhouse_lines) : {};
    await page.close();
    return seen;
  };
  try {
    const cold = await visit(seconds, "end");
    const warm = await visit(0.1, started);
    const at = (seen, w) => seen[w] ? seen[w][0] : null;
    const first = at(cold, started), last = cold.end && cold.end[1] === "ironhouse: exit 0" ? at(cold, "end") : null;
    return {first, frame: first != null && last != null ? (last - first) / (frames - 1) : null, warm: at(warm, started),
            runtime: at(cold, "runtime"), phases: cold[started] ? cold[started][1] : null};
  } finally {
    await context.close();
  }
}

const load = () => os.loadavg().map((x) => x.toFixed(0)).join(", ");
console.log(`load average at the start: ${load()} (${os.cpus().length} processors)`);
for (const dir of pages) {
  const size = download_size(dir);
  console.log(`download, ${path.relative(repo, dir) || dir}: ${(size.gz / 1048576).toFixed(2)} MB gzip (${(size.raw / 1048576).toFixed(2)} MB as served)`);
}
console.log(`frames: --scene gym --after ${seconds} (${frames} fixed frames), median of ${runs} runs; ms`);
const label = (dir) => pages.length > 1 ? ` (${path.relative(repo, dir) || dir})` : "";
console.log(`| pixels | tier | ${pages.map((d) => `page frame${label(d)} | page / window`).join(" | ")} | window frame | ` +
            `${pages.map((d) => `page first gym frame, cold / warm${label(d)}`).join(" | ")} | window first gym frame, cold / warm |`);
console.log(`|${" --- |".repeat(5 + 3 * pages.length)}`);
// One Chromium per page build, each serving its own folder.
const sessions = [];
for (const dir of pages) sessions.push(await browser.start({page: dir, flags: ["--disable-frame-rate-limit", "--disable-gpu-vsync"]}));
const notes = [];
try {
  for (const c of cases) {
    const w = Math.round(c.css[0] * c.scale), h = Math.round(c.css[1] * c.scale);
    for (const tier of tiers) {
      const pg = pages.map(() => []), nt = [];
      for (let i = 0; i < runs; ++i) {
        for (let k = 0; k < pages.length; ++k) pg[k].push(await page_run(sessions[k], c.css, c.scale, tier));
        const data = fs.mkdtempSync(path.join(os.tmpdir(), "ironhouse-bench-"));
        const cold = await native_run(w, h, tier, data, seconds);
        const warm = await native_run(w, h, tier, data, 0.1);
        fs.rmSync(data, {recursive: true, force: true});
        nt.push({...cold, warm: warm.first});
      }
      const nf = median(nt.map((r) => r.frame));
      const cells = pg.map((r) => {
        const pf = median(r.map((x) => x.frame));
        return `${ms(pf)} | ${pf != null && nf ? (pf / nf).toFixed(1) + "x" : "none"}`;
      });
      const firsts = pg.map((r) => `${ms(median(r.map((x) => x.first)))} / ${ms(median(r.map((x) => x.warm)))}`);
      console.log(`| ${w}x${h} | ${tier} | ${cells.join(" | ")} | ${ms(nf)} | ${firsts.join(" | ")} | ` +
                  `${ms(median(nt.map((r) => r.first)))} / ${ms(median(nt.map((r) => r.warm)))} |`);
      // Where the first frame went, from the run with the median start.
      const where = (r, name) => {
        const mid = median(r.map((x) => x.first));
        const run = r.find((x) => x.first === mid);
        if (run) notes.push(`${w}x${h} ${tier}, ${name}: ${run.runtime != null ? `wasm and data ready at ${ms(run.runtime)} ms; ` : ""}${run.phases}`);
      };
      pg.forEach((r, k) => where(r, "page" + label(pages[k])));
      where(nt, "window");
    }
  }
} finally {
  for (const s of sessions) await s.close();
}
console.log(`load average at the end: ${load()}`);
for (const n of notes) console.log(n);

// The page in Chromium at a phone's viewport, played by real touch taps. Each test has its own
// browser context (its own IndexedDB, so its own save); the store is read back by a headless
// scenario run in the page on the same save.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const b = require("./browser.js");

const SCALE = b.PHONE.deviceScaleFactor;
const SCREEN = "1071x2379"; // 412x915 CSS pixels at 2.6
let session;
let accept; // the Accept button's middle in CSS pixels

const headless = (context, script, dataDir) => b.headless(context, session.base, script, dataDir);
const boxes = b.boxes;

async function storeHolds(context, expectations) {
  const r = await headless(context, expectations.map((e) => `expect store ${e}`).join("\n") + "\n");
  assert.equal(r.status, 0, r.lines.join("\n"));
}

// The game started in a tab and showing its first screen.
async function playing(context, args = "", options = {}) {
  const tab = await b.open(context, session.base, args, {}, "", options);
  await b.within(60000, "the program's start", tab.page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 0, polling: 100 }));
  return tab;
}
const GYM = /Reward Mila ha ===/;
// With info lines, the look ray's report: every frame in the gym has one, whatever the save holds.
const IN_GYM = /Ray (hit object: |didn't hit anything)/;

async function acceptByTouch(tab) {
  // A few frames so the consent screen is up before the finger lands.
  await b.frames(tab.page, 10);
  await tab.page.touchscreen.tap(accept.x, accept.y);
  await b.line(tab, GYM, 60000);
}

test.before(async () => {
  session = await b.start();
  const context = await session.browser.createBrowserContext();
  const r = await headless(context, `screen ${SCREEN} at ${SCALE}\nload startup\nprint path:Consent/PPPanel/AcceptButton\n`, "/layout");
  const box = boxes(r.lines).get("Consent/PPPanel/AcceptButton");
  assert.ok(box, r.lines.join("\n"));
  accept = { x: (box.x0 + box.x1) / 2 / SCALE, y: (box.y0 + box.y1) / 2 / SCALE };
  await context.close();
}, { timeout: 180000 });

test.after(async () => { if (session) await session.close(); });

test("a touch tap on Accept consents and brings up the gym", { timeout: 180000 }, async () => {
  const context = await session.browser.createBrowserContext();
  try {
    const tab = await playing(context, "--log-level info");
    // WebGL's own renderer name is a stand-in; the page reads the device's and starts Auto on
    // the software renderer's tier.
    await b.line(tab, /^info: Graphics quality Low \(auto\) on .*SwiftShader.*: no multisampling, 1 shadow lookup/, 30000);
    const size = () => tab.page.evaluate(() => [Module.canvas.width, Module.canvas.height].join("x"));
    assert.equal(await size(), SCREEN, "the canvas is drawn at the device's pixels");
    // Turned and back: the drawing buffer follows, and the finger still lands where it looks.
    await tab.page.setViewport({ ...b.PHONE, width: b.PHONE.height, height: b.PHONE.width });
    await tab.page.waitForFunction((want) => [Module.canvas.width, Module.canvas.height].join("x") === want,
      { timeout: 10000, polling: 100 }, SCREEN.split("x").reverse().join("x"));
    await tab.page.setViewport(b.PHONE);
    await tab.page.waitForFunction((want) => [Module.canvas.width, Module.canvas.height].join("x") === want,
      { timeout: 10000, polling: 100 }, SCREEN);
    await acceptByTouch(tab);
    await tab.page.close();
    await storeHolds(context, ["PPAccepted 1", "PPOpen 1"]);
  } finally { await context.close(); }
});

test("a reload comes back to the gym with the consent given", { timeout: 180000 }, async () => {
  const context = await session.browser.createBrowserContext();
  try {
    const tab = await playing(context, "--log-level info");
    await acceptByTouch(tab);
    tab.lines.length = 0;
    await b.within(60000, "the reload", tab.page.reload({ waitUntil: "load" }));
    // No finger this time: the save says the consent is given, so the gym loads by itself.
    await b.line(tab, IN_GYM, 60000);
    await tab.page.close();
    await storeHolds(context, ["PPAccepted 1"]);
  } finally { await context.close(); }
});

test("a tab closed right after the gym is bought keeps the purchase", { timeout: 180000 }, async () => {
  const context = await session.browser.createBrowserContext();
  try {
    // The window's own game (its store writes back to IndexedDB at each commit); the script
    // walks to the sale sign and buys, and the tab goes the moment the run ends.
    const tab = await b.open(context, session.base, "--log-level none --data-dir /save --scenario /buy.scn",
      { "/buy.scn": "load gym\nwalk tag:BuyGym\nact\nexpect store GymisPurchased 1\n" });
    assert.equal(await b.exitStatus(tab, 90000), 0, tab.lines.join("\n"));
    await tab.page.close({ runBeforeUnload: false });
    await storeHolds(context, ["GymisPurchased 1", "Coins 10000"]);
  } finally { await context.close(); }
});

// What this browser's storage holds for the page: the files of /save.
function storedFiles(tab) {
  return tab.page.evaluate(() => new Promise((resolve, reject) => {
    const db = indexedDB.open("/save");
    db.onerror = () => reject(db.error);
    db.onsuccess = () => {
      const keys = db.result.transaction("FILE_DATA").objectStore("FILE_DATA").getAllKeys();
      keys.onsuccess = () => { resolve(keys.result.map(String)); db.result.close(); };
      keys.onerror = () => reject(keys.error);
    };
  }));
}

// Guarded by the browser's Web Locks, and by the lease that stands in for them where a page has
// none (plain http from another machine, as a phone on the network opens it).
test("a second tab on the same save says the game is open elsewhere, and plays once the first has closed", { timeout: 480000 }, async () => {
  for (const webLocks of [true, false]) await secondTab({ webLocks });
});

async function secondTab(guard) {
  const context = await session.browser.createBrowserContext();
  try {
    const first = await playing(context, "", guard);
    await acceptByTouch(first);
    if (!guard.webLocks)
      assert.ok(await first.page.evaluate(() => !navigator.locks && Boolean(localStorage.getItem("ironhouse-save-lease"))), "the lease guards");
    // Info lines, so the gym shows itself by its look ray's reports.
    const second = await b.open(context, session.base, "--log-level info", {}, "", guard);
    assert.equal(await b.exitStatus(second, 60000), 2, second.lines.join("\n"));
    const said = await second.page.$eval("#notice", (n) => (n.hidden ? "" : n.innerText));
    assert.match(said, /the data folder '\/save' is in use by another running copy of the game; close that copy first/);
    // Hidden and gone, as a player leaves it: the refused tab writes nothing back over the save.
    await second.page.evaluate(() => { Module.ironhouseSync(); window.dispatchEvent(new Event("pagehide")); });
    await new Promise((r) => setTimeout(r, 1000));
    assert.ok((await storedFiles(second)).includes("/save/prefs.sqlite"));
    await first.page.close();
    second.lines.length = 0;
    await b.within(60000, "the reload", second.page.reload({ waitUntil: "load" }));
    // The consent the first tab saved brings up the gym by itself.
    await b.line(second, IN_GYM, 60000);
    assert.doesNotMatch(await second.page.title(), /exit/);
    await second.page.close();
    await storeHolds(context, ["PPAccepted 1"]);
  } finally { await context.close(); }
}

// The UI's texts and buttons on screen, from the scene's tree: every object with a text or a
// button whose chain of parents is all on (labels in the world get no drawn box from `print`),
// and whether it is a button.
function shown(lines) {
  const paths = [], stack = [];
  for (const l of lines) {
    const m = /^( *)([^ \[#(][^\[#(]*?)( \(off\))?( #\S+)?((?: \[\w+\])*)$/.exec(l);
    if (!m) continue;
    const depth = m[1].length / 2;
    stack.length = depth;
    stack.push({ name: m[2], on: !m[3] && (depth === 0 || stack[depth - 1].on) });
    if (stack[depth].on && /\[(Text|Button)\]/.test(m[5]))
      paths.push({ path: stack.map((s) => s.name).join("/"), button: /\[Button\]/.test(m[5]) });
  }
  return paths;
}

const inside = (a, c) => a.x0 >= c.x0 - 1 && a.y0 >= c.y0 - 1 && a.x1 <= c.x1 + 1 && a.y1 <= c.y1 + 1;
const overlap = (a, c) => a.x0 < c.x1 && c.x0 < a.x1 && a.y0 < c.y1 && c.y0 < a.y1;

// Reached as the player meets them: the consent, the gym at the sale sign (USE shows), the
// free-coins offer over the HUD, the guide's second page with a customer at the desk (its
// longest instruction and hint) and the registration, the shop and its notices, the placing of a
// machine and its notice, and the keyboard that names the gym. `over`: a panel and the one it
// lies over, which it must hide whole (the one beneath is left out of the check).
const into_gym = "store int PPOpen 1\nstore int PPAccepted 1\nstore int FirstReward 1\n";
const cleaned = into_gym + "store int GymisPurchased 1\nstore int NameChanged 1\nstore int GarbageDone 1\n";
const at_desk = cleaned + "store int FirstMachinePurchased 1\nstore int Spot1 1\nstore int Spot1Child 0\n";
const shop = "wait 2\nwalk tag:Computer\nact\n";
const spot = "wait 2\nwalk path:Gym/Spots/Spot2\nact\n";
const screens = [
  { name: "consent", before: "", steps: "" },
  { name: "gym at the sale sign", before: into_gym, steps: "wait 2\nwalk tag:BuyGym\nwait 0.1\n" },
  { name: "the free-coins offer", before: into_gym, steps: "wait 2\nwalk tag:BuyGym\nwait 60\n" },
  { name: "a customer at the desk", before: at_desk, steps: "wait 20\n" },
  { name: "the registration", before: at_desk, steps: "wait 20\nwalk tag:Computer\nact\nwait 2.1\n" },
  { name: "the shop", before: cleaned + "store int Coins 5000\n", steps: shop },
  { name: "a purchase complete", before: cleaned + "store int Coins 5000\n", steps: shop + "press OnBuyCLick 0\n",
    over: ["Panels/PurchaseComplete", "Panels/BuyPanel"] },
  { name: "not enough coins", before: cleaned + "store int Coins 100\n", steps: shop + "press OnBuyCLick 0\n",
    over: ["Panels/NotEnoughCash", "Panels/BuyPanel"] },
  { name: "placing a machine", before: cleaned + "store int TreadMill 1\n", steps: spot },
  { name: "nothing to place", before: cleaned + "store int TreadMill 1\n", steps: spot + "press OnPlaceBtn 0\n",
    over: ["Panels/NoItemPanel", "Panels/PlacePanel"] },
  { name: "the keyboard", before: into_gym + "store int GymisPurchased 1\n", steps: "wait 2\nwalk tag:ChangeName\nact\nwait 2.1\n" },
];
// Ten keys across a phone cannot each be a finger wide; they are a finger tall and most of one wide.
const KEY_WIDTH = 36;

// The page's own layout at the phone's 2.6, for comparison at scale 1 (the same CSS pixels, so
// the same lines), and on the phone held on its side, as a browser that refuses the portrait lock
// shows it. Each text's letters as drawn (its wrapped lines) stay inside its
// box and on the screen and clear of every other text; each button is a finger wide (48 CSS
// pixels).
test("on the phone's screen no text overlaps another or leaves its box, and every button takes a finger", { timeout: 300000 }, async () => {
  const context = await session.browser.createBrowserContext();
  try {
    const failures = [];
    const shapes = [{ w: 412, h: 915, scale: SCALE }, { w: 412, h: 915, scale: 1 }, { w: 915, h: 412, scale: SCALE }];
    for (const { name: screen, before, steps, over } of screens) {
      const at = ({ w, h, scale }) => `screen ${Math.floor(w * scale)}x${Math.floor(h * scale)} at ${scale}\n`;
      const tree = await headless(context, `${before}${at(shapes[0])}load startup\n${steps}print tree\n`, "/layout");
      const paths = shown(tree.lines);
      assert.ok(paths.length > 0, tree.lines.join("\n"));
      if (over) paths.push(...over.map((path) => ({ path, button: false })));
      // One run prints them all in each shape in turn.
      const printed = await headless(context, `${before}${at(shapes[0])}load startup\n${steps}` +
        shapes.map((shape) => at(shape) + paths.map((p) => `print path:${p.path}\n`).join("")).join(""), "/layout");
      const lines = printed.lines.filter((l) => /^\d+\t/.test(l));
      assert.equal(lines.length, paths.length * shapes.length, printed.lines.join("\n"));
      const buttons = new Set(paths.filter((p) => p.button).map((p) => p.path));
      shapes.forEach((shape, k) => {
        const { scale } = shape;
        const [w, h] = [shape.w, shape.h].map((n) => Math.floor(n * scale));
        const where = `${screen} at ${shape.w}x${shape.h}, scale ${scale}`;
        const all = boxes(lines.slice(k * paths.length, (k + 1) * paths.length));
        const hidden = over ? (p) => p.startsWith(over[1] + "/") : () => false;
        if (over && !inside(all.get(over[1]), all.get(over[0]))) failures.push(`${where}: ${over[0]} leaves ${over[1]} showing beside it`);
        const found = [...all].filter(([p, x]) => x.on && !hidden(p));
        const texts = found.filter(([, x]) => x.text);
        assert.ok(texts.length >= 3, printed.lines.join("\n"));
        for (const [p, x] of texts) {
          const t = x.text;
          if (t.x0 < 0 || t.y0 < 0 || t.x1 > w || t.y1 > h) failures.push(`${where}: ${p} leaves the screen (${t.x0},${t.y0} to ${t.x1},${t.y1})`);
          if (x.x0 !== undefined && !inside(t, x)) failures.push(`${where}: ${p}'s text runs out of its box`);
        }
        for (let i = 0; i < texts.length; ++i)
          for (let j = i + 1; j < texts.length; ++j)
            if (overlap(texts[i][1].text, texts[j][1].text)) failures.push(`${where}: ${texts[i][0]} overlaps ${texts[j][0]}`);
        for (const [p, x] of found.filter(([q, x]) => buttons.has(q) && x.x0 !== undefined)) {
          const [across, tall] = [x.x1 - x.x0, x.y1 - x.y0].map((n) => n / scale);
          const least = p.startsWith("Keyboard/Keys/") ? KEY_WIDTH : 48;
          if (across < least - 0.5 || tall < 47.5)
            failures.push(`${where}: ${p} is ${across.toFixed(1)}x${tall.toFixed(1)} CSS pixels, under a finger's ${least}x48`);
        }
      });
    }
    assert.deepEqual(failures, []);
  } finally { await context.close(); }
});

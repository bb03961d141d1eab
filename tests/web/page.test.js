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
async function playing(context) {
  const tab = await b.open(context, session.base, "");
  await b.within(60000, "the program's start", tab.page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 0, polling: 100 }));
  return tab;
}
const GYM = /Reward Mila ha ===/;

async function acceptByTouch(tab) {
  // A few frames so the consent screen is up before the finger lands.
  await b.frames(tab.page, 10);
  await tab.page.touchscreen.tap(accept.x, accept.y);
  await b.line(tab, GYM, 60000);
}

test.before(async () => {
  session = await b.start();
  const context = await session.browser.createBrowserContext();
  const r = await headless(context, `screen ${SCREEN}\nload startup\nprint path:Consent/PPPanel/AcceptButton\n`, "/layout");
  const box = boxes(r.lines).get("Consent/PPPanel/AcceptButton");
  assert.ok(box, r.lines.join("\n"));
  accept = { x: (box.x0 + box.x1) / 2 / SCALE, y: (box.y0 + box.y1) / 2 / SCALE };
  await context.close();
}, { timeout: 180000 });

test.after(async () => { if (session) await session.close(); });

test("a touch tap on Accept consents and brings up the gym", { timeout: 180000 }, async () => {
  const context = await session.browser.createBrowserContext();
  try {
    const tab = await playing(context);
    const size = await tab.page.evaluate(() => [Module.canvas.width, Module.canvas.height].join("x"));
    assert.equal(size, SCREEN, "the canvas is drawn at the device's pixels");
    await acceptByTouch(tab);
    await tab.page.close();
    await storeHolds(context, ["PPAccepted 1", "PPOpen 1"]);
  } finally { await context.close(); }
});

test("a reload comes back to the gym with the consent given", { timeout: 180000 }, async () => {
  const context = await session.browser.createBrowserContext();
  try {
    const tab = await playing(context);
    await acceptByTouch(tab);
    tab.lines.length = 0;
    await b.within(60000, "the reload", tab.page.reload({ waitUntil: "load" }));
    // No finger this time: the save says the consent is given, so the gym loads by itself.
    await b.line(tab, GYM, 60000);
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

// The UI's texts on screen, from the scene's tree: every object with a box and a text whose
// chain of parents is all on.
function shownTexts(lines) {
  const paths = [], stack = [];
  for (const l of lines) {
    const m = /^( *)([^ \[#(][^\[#(]*?)( \(off\))?( #\S+)?((?: \[\w+\])*)$/.exec(l);
    if (!m) continue;
    const depth = m[1].length / 2;
    stack.length = depth;
    stack.push({ name: m[2], on: !m[3] && (depth === 0 || stack[depth - 1].on) });
    if (stack[depth].on && /\[Rect\]/.test(m[5]) && /\[Text\]/.test(m[5])) paths.push(stack.map((s) => s.name).join("/"));
  }
  return paths;
}

test("on the phone's screen no text overlaps another or leaves the screen", { timeout: 180000 }, async () => {
  const context = await session.browser.createBrowserContext();
  try {
    const [w, h] = SCREEN.split("x").map(Number);
    const failures = [];
    for (const [screen, steps] of [["consent", ""], ["gym", "press Accept\nwait 2\n"]]) {
      const tree = await headless(context, `screen ${SCREEN}\nload startup\n${steps}print tree\n`, "/layout");
      const paths = shownTexts(tree.lines);
      assert.ok(paths.length > 0, tree.lines.join("\n"));
      const printed = await headless(context, `screen ${SCREEN}\nload startup\n${steps}` + paths.map((p) => `print path:${p}`).join("\n") + "\n", "/layout");
      const found = [...boxes(printed.lines)].filter(([, x]) => x.on && x.x1 > x.x0 && x.y1 > x.y0);
      assert.ok(found.length >= 3, printed.lines.join("\n"));
      for (const [p, x] of found)
        if (x.x0 < 0 || x.y0 < 0 || x.x1 > w || x.y1 > h) failures.push(`${screen}: ${p} leaves the screen (${x.x0},${x.y0} to ${x.x1},${x.y1})`);
      for (let i = 0; i < found.length; ++i)
        for (let j = i + 1; j < found.length; ++j) {
          const [p, a] = found[i], [q, c] = found[j];
          if (a.x0 < c.x1 && c.x0 < a.x1 && a.y0 < c.y1 && c.y0 < a.y1) failures.push(`${screen}: ${p} overlaps ${q}`);
        }
    }
    assert.deepEqual(failures, []);
  } finally { await context.close(); }
});

// The boxes above are the elements' own; a label whose words wrap past its box is not seen
// there. The task guide's wrapped lines run into each other at scale 2.6 (seen on the page).
test.todo("the task guide's wrapped lines stay inside their boxes at scale 2.6");

// A fresh first session in the page at a phone's viewport, played by touch alone: Accept, a
// swipe to the sale sign and the USE button, the name typed on the on-screen keyboard, and a
// box walked to with the joystick and thrown into a bin. Every step is a real touch sent
// through the browser; the page is only read: the console's lines (the look ray's "Ray hit
// object: NAME" says what the player looks at), its frame clock, and the save in the browser's
// storage, checked after each step.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const zlib = require("node:zlib");
const path = require("node:path");
const b = require("./browser.js");

const SCALE = b.PHONE.deviceScaleFactor;
const SCREEN = "1071x2379"; // 412x915 CSS pixels at 2.6
// A finger's sideways CSS pixel turns the view this many degrees (0.2 a pixel where the
// screen's smaller side is 1080).
const DEGREES_PER_CSS_PIXEL = (0.2 * 1080) / b.PHONE.width;
const WALK_SPEED = 3.2; // metres a second, the joystick pushed past its reach
const SHOTS = process.env.IRONHOUSE_SHOTS || ""; // a folder for a screenshot at each step

const RAY = /^(info: )?Ray (hit object|didn't hit)/;
let session;
let at; // the middles of the buttons, CSS pixels, by path

const KEY_ROWS = ["QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"];
const keyPath = (row, c) => `Keyboard/Keys/capitalAlphaRow${row + 1}/Key${c}Cap`;
const GYM_BUTTONS = ["PlayerControls/ActionButton", "Keyboard/Keys/BottomRow/Space", "Keyboard/Keys/BottomRow/Submit",
  "Keyboard/Keys/BottomRow/Enter", "Panels/Offer/RewardPanel/NoThanks"];

test.before(async () => {
  session = await b.start();
  const context = await session.browser.createBrowserContext();
  try {
    let script = `screen ${SCREEN} at ${SCALE}\nload startup\nprint path:Consent/PPPanel/AcceptButton\npress Accept\nwait 2\n`;
    for (const p of GYM_BUTTONS) script += `print path:${p}\n`;
    KEY_ROWS.forEach((row, r) => { for (const c of row) script += `print path:${keyPath(r, c)}\n`; });
    const r = await b.headless(context, session.base, script, "/layout");
    at = new Map([...b.boxes(r.lines)].map(([p, x]) => [p, { x: (x.x0 + x.x1) / 2 / SCALE, y: (x.y0 + x.y1) / 2 / SCALE, h: (x.y1 - x.y0) / SCALE }]));
    assert.ok(at.has("Consent/PPPanel/AcceptButton") && at.has("PlayerControls/ActionButton"), r.lines.join("\n"));
  } finally { await context.close(); }
}, { timeout: 180000 });

test.after(async () => { if (session) await session.close(); });

function button(p) {
  const m = at.get(p);
  assert.ok(m, `no button ${p} on the screen`);
  return m;
}
function key(c) {
  if (c === " ") return button("Keyboard/Keys/BottomRow/Space");
  const r = KEY_ROWS.findIndex((row) => row.includes(c));
  return button(keyPath(r, c));
}

// The pixels of a small PNG (Chromium's screenshot): 8-bit RGB or RGBA, any row filter.
function pngPixels(png) {
  let width = 0, height = 0, channels = 4;
  const data = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), kind = png.toString("ascii", at + 4, at + 8), body = png.subarray(at + 8, at + 8 + length);
    if (kind === "IHDR") { width = body.readUInt32BE(0); height = body.readUInt32BE(4); channels = body[9] === 6 ? 4 : 3; }
    if (kind === "IDAT") data.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data)), stride = width * channels, out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[y * stride + i - channels] : 0, up = y ? out[(y - 1) * stride + i] : 0;
      const c = i >= channels && y ? out[(y - 1) * stride + i - channels] : 0;
      const guess = a + up - c, pa = Math.abs(guess - a), pb = Math.abs(guess - up), pc = Math.abs(guess - c);
      const predicted = [0, a, up, (a + up) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? up : c][filter];
      out[y * stride + i] = (raw[y * (stride + 1) + 1 + i] + predicted) & 255;
    }
  }
  return { width, height, channels, out };
}

const wrap = (d) => { d %= 360; return d > 180 ? d - 360 : d < -180 ? d + 360 : d; };
const degrees = (r) => (r * 180) / Math.PI;

// The player's thumbs, and where the player stands and looks as the fingers moved it: turns
// are whole CSS pixels, so the pose follows the pixels sent; a walk's length comes from the
// page's own frame clock while the joystick was held.
class Thumbs {
  constructor(tab) {
    this.tab = tab;
    this.page = tab.page;
    this.pose = { x: 0, z: -8, yaw: 0, pitch: 10 }; // where the gym scene puts the player, looking up a little
  }

  // Game seconds pass as the page's frames do, each at most 0.1 s (the game's own cap), so the
  // clock is counted from the frames themselves; the touches' moments are kept by kind.
  async startClock() {
    await this.page.evaluate(() => {
      const c = (window.touchClock = { t: 0, last: 0, at: {} });
      const tick = (ts) => { if (c.last) c.t += Math.min((ts - c.last) / 1000, 0.1); c.last = ts; requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
      for (const kind of ["touchstart", "touchmove", "touchend"])
        document.addEventListener(kind, () => { c.at[kind] = c.t; }, { capture: true, passive: true });
    });
  }
  clock() { return this.page.evaluate(() => window.touchClock.t); }
  async waitUntil(t) {
    await b.within(120000, `the game's clock at ${t} s`,
      this.page.waitForFunction((u) => window.touchClock.t >= u, { timeout: 0, polling: "raf" }, t));
  }
  async wait(gameSeconds) {
    await this.offerCleared(gameSeconds);
    await this.waitUntil((await this.clock()) + gameSeconds);
  }

  // The gym's free-coins offer comes up a minute into the gym and holds the game until it is
  // answered: the player says no to it before anything that would run into it.
  gymLoaded(clock) { this.offerAt = clock + 60; }
  async offerCleared(seconds) {
    if (this.offerAt === undefined || (await this.clock()) + seconds < this.offerAt - 1) return;
    // A little past it, on the safe side of the clocks' frame or two apart.
    await this.waitUntil(this.offerAt + 1);
    this.offerAt = undefined;
    await this.tap(button("Panels/Offer/RewardPanel/NoThanks"));
  }

  async tap(p) {
    await this.offerCleared(0.5);
    await this.page.touchscreen.tap(p.x, p.y);
    await b.frames(this.page, 3);
  }

  // One drag on the look pad per stretch of at most 120 CSS pixels each way, in steps of 20,
  // starting where no button lies; a short one first goes out and back, so it is never a tap.
  async turn(yaw, pitch) {
    await this.offerCleared(1);
    let dx = Math.round(yaw / DEGREES_PER_CSS_PIXEL), dy = Math.round(-pitch / DEGREES_PER_CSS_PIXEL);
    while (dx !== 0 || dy !== 0) {
      const px = Math.max(-120, Math.min(120, dx)), py = Math.max(-120, Math.min(120, dy));
      const start = { x: px >= 0 ? 240 : 380, y: py >= 0 ? 300 : 600 };
      const finger = await this.page.touchscreen.touchStart(start.x, start.y);
      if (Math.abs(px) < 20 && Math.abs(py) < 20) await finger.move(start.x + (px >= 0 ? 30 : -30), start.y);
      const steps = Math.max(1, Math.ceil(Math.max(Math.abs(px), Math.abs(py)) / 20));
      for (let i = 1; i <= steps; ++i) await finger.move(start.x + Math.round((px * i) / steps), start.y + Math.round((py * i) / steps));
      await finger.end();
      this.pose.yaw += px * DEGREES_PER_CSS_PIXEL;
      this.pose.pitch -= py * DEGREES_PER_CSS_PIXEL;
      dx -= px;
      dy -= py;
    }
    await b.frames(this.page, 3);
  }

  eye() { return { x: this.pose.x, y: 1.6, z: this.pose.z }; }
  async lookAt(p) {
    const e = this.eye(), d = { x: p.x - e.x, y: p.y - e.y, z: p.z - e.z };
    await this.turn(wrap(degrees(Math.atan2(d.x, d.z)) - this.pose.yaw), degrees(Math.atan2(d.y, Math.hypot(d.x, d.z))) - this.pose.pitch);
  }

  // What the look ray hits now: the newest of its lines after a few frames.
  async sees() {
    await b.frames(this.page, 2);
    const from = this.tab.lines.length;
    const fresh = () => this.tab.lines.slice(from).filter((l) => RAY.test(l)).map((l) => l.replace(/^info: /, ""));
    await b.within(30000, "a line of the look ray", (async () => {
      while (fresh().length === 0) await new Promise((r) => setTimeout(r, 50));
    })());
    return fresh().pop();
  }

  // Looks at the point; where the ray does not find `name` there (the pose is a reckoning), a
  // few small turns around it, as a player's eye searches.
  async aimAt(p, name) {
    await this.lookAt(p);
    const want = `Ray hit object: ${name}`;
    for (const [y, x] of [[0, 0], [0, 3], [0, -6], [3, 3], [-6, 0], [3, 6], [0, -9], [6, 3], [-9, 0]]) {
      if (x || y) await this.turn(x, y);
      if ((await this.sees()) === want) return;
    }
    assert.fail(`the view never found ${name}:\n${this.tab.lines.filter((l) => RAY.test(l)).slice(-5).join("\n")}`);
  }

  // Turns towards the place and holds the joystick forward, past its reach, for as long as the
  // walk takes at full speed.
  async walkTo(x, z) {
    const dx = x - this.pose.x, dz = z - this.pose.z, distance = Math.hypot(dx, dz);
    if (distance < 0.01) return;
    await this.turn(wrap(degrees(Math.atan2(dx, dz)) - this.pose.yaw), -this.pose.pitch);
    await this.offerCleared(distance / WALK_SPEED + 0.5);
    const stick = { x: 90, y: 715 };
    const finger = await this.page.touchscreen.touchStart(stick.x, stick.y);
    await finger.move(stick.x, stick.y - 110);
    const from = await this.page.evaluate(() => window.touchClock.at.touchmove);
    await b.within(120000, "the walk",
      this.page.waitForFunction((u) => window.touchClock.t >= u, { timeout: 0, polling: "raf" }, from + distance / WALK_SPEED));
    await finger.end();
    const walked = await this.page.evaluate(() => window.touchClock.at.touchend - window.touchClock.at.touchmove);
    const yaw = (this.pose.yaw * Math.PI) / 180;
    this.pose.x += Math.sin(yaw) * WALK_SPEED * walked;
    this.pose.z += Math.cos(yaw) * WALK_SPEED * walked;
    await b.frames(this.page, 3);
  }

  // Whether the USE button shows: the colour of its face below its letters, orange or not.
  async useShown() {
    await b.frames(this.page, 3);
    const use = button("PlayerControls/ActionButton");
    const png = await this.page.screenshot({ clip: { x: use.x - 2, y: use.y + use.h * 0.3, width: 4, height: 2 } });
    const { out, channels } = pngPixels(Buffer.from(png));
    const [r, g, bl] = [0, 1, 2].map((k) => { let sum = 0, n = 0; for (let i = k; i < out.length; i += channels, ++n) sum += out[i]; return sum / n; });
    return r > 200 && bl < 110 && r - bl > 100 && g > 120;
  }

  async shot(name) {
    if (!SHOTS) return;
    fs.mkdirSync(SHOTS, { recursive: true });
    await this.page.screenshot({ path: path.join(SHOTS, `${name}.png`) });
  }
}

// A fresh game in a tab, its first screen up. The look ray's lines go to the console at the
// information level.
async function play(context) {
  const tab = await b.open(context, session.base, "--log-level info");
  await b.within(60000, "the program's start", tab.page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 0, polling: 100 }));
  const p = new Thumbs(tab);
  await p.startClock();
  await b.frames(tab.page, 10);
  return p;
}

test("a first session by touch: consent, the purchase, the name, a box into a bin", { timeout: 600000 }, async () => {
  const context = await session.browser.createBrowserContext();
  try {
    const p = await play(context);
    const tab = p.tab;
    await p.shot("1-consent");
    await p.tap(button("Consent/PPPanel/AcceptButton"));
    await b.line(tab, RAY, 60000);
    p.gymLoaded(await p.clock());
    await p.wait(1);
    await b.savedStoreHolds(context, session.base, ["PPAccepted 1"]);
    await p.shot("2-gym");

    // The sale sign by the door: a swipe to it brings up the USE button.
    await p.aimAt({ x: 3.4, y: 1.7, z: -1.6 }, "ForSaleSign");
    await p.shot("3-sale-sign");
    await p.tap(button("PlayerControls/ActionButton"));
    await p.wait(1);
    await b.savedStoreHolds(context, session.base, ["GymisPurchased 1", "Coins 10000"]);
    await p.shot("4-bought");

    // The sign over the entrance: the view flies to it and the keyboard comes up.
    await p.aimAt({ x: 0, y: 3.35, z: -0.3 }, "NameSign");
    await p.tap(button("PlayerControls/ActionButton"));
    await p.wait(2.6);
    for (const c of "IRON GYM") await p.tap(key(c));
    await p.shot("5-typed");
    await p.tap(button("Keyboard/Keys/BottomRow/Submit"));
    await p.tap(button("Keyboard/Keys/BottomRow/Enter"));
    await p.wait(1);
    await b.savedStoreHolds(context, session.base, ['GymName "IRON GYM"', "NameChanged 1"]);
    await p.shot("6-named");

    // Into the gym, to the box by the door, and with it to the bin on the right.
    await p.walkTo(0, 1);
    await p.aimAt({ x: 2, y: 0.3, z: 3 }, "Box1");
    await p.shot("7-box");
    assert.ok(await p.useShown(), "no USE button at the box");
    await p.tap(button("PlayerControls/ActionButton"));
    await p.wait(0.4);
    // Round the bag in the middle of the floor, to the bin. The count of garbage cleared is not
    // saved (it lives in the gym until all is clear): what shows is the USE button, which a
    // held box keeps away from the other boxes until it is thrown.
    await p.walkTo(7, 4);
    await p.walkTo(10.2, 12.4);
    const nextBox = { x: 3.5, y: 0.3, z: 14 };
    await p.aimAt(nextBox, "Box3");
    assert.ok(!(await p.useShown()), "USE is offered at another box while one is held");
    await p.aimAt({ x: 10.8, y: 0.6, z: 14 }, "BinRight");
    await p.shot("8-bin");
    await p.tap(button("PlayerControls/ActionButton"));
    await p.wait(1);
    await p.shot("9-thrown");
    await p.aimAt(nextBox, "Box3");
    assert.ok(await p.useShown(), "the hands are still full after the throw");
    await p.shot("10-next-box");
  } finally { await context.close(); }
});

// The player taps Accept and switches away at once, for longer than the 1.5 s the gym takes to
// load: the save already holds the consent, and no frame, so no game time, runs while hidden;
// shown again, the game plays on from where it stood and the gym loads after the rest of the wait.
test("a hidden tab is paused and saved, and plays on when shown again", { timeout: 300000 }, async () => {
  const context = await session.browser.createBrowserContext();
  try {
    const p = await play(context);
    const page = p.page;
    await p.tap(button("Consent/PPPanel/AcceptButton"));
    const accepted = await p.page.evaluate(() => window.touchClock.at.touchend);
    const elsewhere = await context.newPage();
    await elsewhere.bringToFront();
    const hiddenAt = Date.now();
    assert.equal(await page.evaluate(() => document.visibilityState), "hidden");
    await b.line(p.tab, /The game pauses/, 10000);
    const clockHidden = await p.clock();
    await b.savedStoreHolds(context, session.base, ["PPAccepted 1"]);
    // Away for at least 3 s.
    await new Promise((r) => setTimeout(r, Math.max(0, 3000 - (Date.now() - hiddenAt))));
    assert.ok(!p.tab.lines.some((l) => RAY.test(l)), "the gym loaded while the tab was hidden");
    assert.ok((await p.clock()) - clockHidden < 0.2, "frames ran while the tab was hidden");

    await page.bringToFront();
    assert.equal(await page.evaluate(() => document.visibilityState), "visible");
    await b.line(p.tab, /The game plays on/, 10000);
    await b.line(p.tab, RAY, 60000);
    // The frames' time from the tap to the gym, the hidden seconds left out, is still the wait.
    const played = (await p.clock()) - accepted;
    assert.ok(played > 1.4, `the gym came ${played.toFixed(2)} s of play after Accept, as if the wait had run on while hidden`);
    await elsewhere.close();
  } finally { await context.close(); }
});

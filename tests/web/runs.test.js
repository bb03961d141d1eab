// A headless run in the page keeps to the data folder it is given, as the desktop program does:
// with --data-dir /save it plays on the player's save and leaves its changes in the browser's
// storage before the title says the run is over; without one it plays on a store of its own and
// the player's save stays as it was.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const b = require("./browser.js");

let session;
test.before(async () => { session = await b.start(); }, { timeout: 120000 });
test.after(async () => { if (session) await session.close(); });

const ACCEPT = "load startup\npress Accept\nwait 2\nexpect store PPAccepted 1\n";

for (const [name, folder, saved] of [
  ["--data-dir /save plays on the player's save and writes it back", " --data-dir /save", "PPAccepted 1"],
  ["no --data-dir plays on a store of its own", "", "PPAccepted 0"],
]) {
  test(`a headless run in the page: ${name}`, { timeout: 240000 }, async () => {
    const context = await session.browser.createBrowserContext();
    try {
      const tab = await b.open(context, session.base, `--headless --log-level none${folder} --scenario /t.scn`, { "/t.scn": ACCEPT });
      assert.equal(await b.exitStatus(tab, 90000), 0, tab.lines.join("\n"));
      // The moment the title changes, before another tab hides this one (which copies the save
      // out too), the browser's storage holds the save's files or, for a store of its own, none.
      const files = await tab.page.evaluate(() => new Promise((resolve, reject) => {
        const req = indexedDB.open("/save");
        req.onerror = () => reject(req.error);
        req.onsuccess = () => {
          const db = req.result;
          if (!db.objectStoreNames.contains("FILE_DATA")) { db.close(); resolve([]); return; }
          const all = db.transaction("FILE_DATA").objectStore("FILE_DATA").getAllKeys();
          all.onsuccess = () => { db.close(); resolve(all.result.map(String).filter((k) => k !== "/save")); };
        };
      }));
      assert.equal(files.length > 0, folder !== "", files.join(", "));
      await b.savedStoreHolds(context, session.base, [saved]);
      await tab.page.close();
    } finally { await context.close(); }
  });
}

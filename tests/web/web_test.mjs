// The browser edition in Debian's Chromium, headless, driven through the
// DevTools protocol (puppeteer-core): on a desktop viewport with the mouse
// and on a phone viewport (device pixel ratio 3) with touch events, it plays
// from the title through chapter 1, stage 1 (its comic, the tutorial and a
// won play) to the result screen, reloads and finds the progress kept, and
// hides and shows the page.  The phone then buys coin packs by touch through
// the page's payment hook, is held upright under the notice and turned back,
// plays a longer run whose memory must hold flat, and has its hidden tab
// killed in the middle of a payment; a new tab finds everything kept.
//
//   node web_test.mjs SITE_DIR OUT_DIR [desktop|phone ...]
//
// Every tap is a real input event at a place the page's developer probe
// (web/probe.cpp) names.  Screenshots of each screen land in OUT_DIR and
// their pixels are checked.  Exit 0 when every check passed.
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [siteDir, outDir, ...only] = process.argv.slice(2);
if (!siteDir || !outDir) {
  console.error("usage: node web_test.mjs SITE_DIR OUT_DIR [desktop|phone ...]");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const PROFILES = [
  { name: "desktop", viewport: { width: 1280, height: 720, deviceScaleFactor: 1 }, input: "mouse" },
  { name: "phone", viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                                isLandscape: true }, input: "touch" },
].filter((p) => only.length === 0 || only.includes(p.name));

let failures = 0;
const testStarted = Date.now();
function check(ok, what) {
  const at = process.env.PELVAR_WEB_TEST_VERBOSE ? `[${((Date.now() - testStarted) / 1000).toFixed(1)} s] ` : "";
  console.log((ok ? "ok   " : "FAIL ") + at + what);
  if (!ok) failures++;
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function chromiumPath() {
  for (const p of [process.env.PELVAR_CHROMIUM, "/usr/bin/chromium-headless-shell", "/usr/bin/chromium"])
    if (p && fs.existsSync(p)) return p;
  return null;
}

async function startServer() {
  // The test runs from the folder its npm packages are installed in, so the
  // server's path comes from the runner.
  const serve = process.env.PELVAR_WEB_SERVE;
  if (!serve || !fs.existsSync(serve)) throw new Error("PELVAR_WEB_SERVE must name web/serve.py");
  // Chapter 1's pictures come six seconds late, so entering the chapter
  // waits for them under the loading bar.
  const server = spawn("/usr/bin/python3", [serve, siteDir, "0"],
                       { env: { ...process.env, PELVAR_SERVE_QUIET: "1", PELVAR_SERVE_HOLD: "chapter1:6" },
                         stdio: ["ignore", "pipe", "inherit"] });
  const port = await new Promise((resolve, reject) => {
    server.stdout.on("data", (d) => { const m = /:(\d+)\//.exec(String(d)); if (m) resolve(m[1]); });
    server.on("exit", (code) => reject(new Error("the server ended with " + code)));
    setTimeout(() => reject(new Error("the server did not start")), 10000);
  });
  return { server, url: `http://127.0.0.1:${port}/` };
}

// Waits until `probe` answers something `want` accepts; returns it.
async function until(page, want, what, ms = 20000) {
  const end = Date.now() + ms;
  let last = null;
  while (Date.now() < end) {
    last = await page.evaluate(() => (window.PelvarWeb ? PelvarWeb.probe() : null)).catch(() => null);
    if (last && want(last)) return last;
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}; last probe: ${JSON.stringify(last)}`);
}

class Session {
  constructor(browser, page, profile) {
    this.browser = browser;
    this.page = page;
    this.profile = profile;
    this.logs = [];
    page.on("console", (m) => this.logs.push(m.text()));
    page.on("pageerror", (e) => this.logs.push("PAGE ERROR " + e.message));
  }
  sawLog(text) { return this.logs.some((l) => l.includes(text)); }
  probe() { return this.page.evaluate(() => PelvarWeb.probe()); }
  // Waits until the game has drawn `n` more frames: it has had its turn at
  // whatever the page queued before.
  async frames(n = 2) {
    const f0 = (await this.probe()).frames;
    return until(this.page, (p) => p.frames >= f0 + n, `${n} more frames`, 15000);
  }
  async waitLog(text, ms = 20000) {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      if (this.sawLog(text)) return true;
      await sleep(50);
    }
    return false;
  }
  // A game point (origin lower left) to CSS pixels of the viewport.
  css(probe, p) {
    const k = this.profile.viewport.width / probe.window[0];
    return [p[0] * k, (probe.window[1] - p[1]) * k];
  }
  async tap(probe, p) {
    const [x, y] = this.css(probe, p);
    if (this.profile.input === "touch") {
      await this.page.touchscreen.touchStart(x, y);
      await sleep(60);
      await this.page.touchscreen.touchEnd();
    } else {
      await this.page.mouse.move(x, y);
      await this.page.mouse.down();
      await sleep(60);
      await this.page.mouse.up();
    }
  }
  async drag(probe, from, to) {
    const points = [0, 1, 2, 3, 4].map((i) => this.css(probe, [from[0] + (to[0] - from[0]) * i / 4,
                                                            from[1] + (to[1] - from[1]) * i / 4]));
    if (this.profile.input === "touch") {
      await this.page.touchscreen.touchStart(...points[0]);
      for (const p of points.slice(1)) { await sleep(30); await this.page.touchscreen.touchMove(...p); }
      await this.page.touchscreen.touchEnd();
    } else {
      await this.page.mouse.move(...points[0]);
      await this.page.mouse.down();
      for (const p of points.slice(1)) { await sleep(30); await this.page.mouse.move(...p); }
      await this.page.mouse.up();
    }
  }
  async shot(name) {
    await sleep(50);
    const file = path.join(outDir, `${this.profile.name}-${name}.png`);
    const png = await this.page.screenshot({ path: file });
    const b64 = png.toString("base64");
    return { file, b64, stats: await pixelStats(this.page, b64) };
  }
}

// The share of pixels of two screenshots of one size that differ by more
// than `tolerance` in some channel (1 when the sizes differ).
async function differingShare(page, a, b, tolerance = 24) {
  return page.evaluate(async (pa, pb, tol) => {
    const load = async (data) => {
      const img = new Image();
      img.src = "data:image/png;base64," + data;
      await img.decode();
      const c = document.createElement("canvas");
      c.width = img.naturalWidth;
      c.height = img.naturalHeight;
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, c.width, c.height);
    };
    const x = await load(pa), y = await load(pb);
    if (x.width !== y.width || x.height !== y.height) return 1;
    let n = 0;
    for (let i = 0; i < x.data.length; i += 4)
      if (Math.abs(x.data[i] - y.data[i]) > tol || Math.abs(x.data[i + 1] - y.data[i + 1]) > tol ||
          Math.abs(x.data[i + 2] - y.data[i + 2]) > tol) n++;
    return n / (x.width * x.height);
  }, a, b, tolerance);
}

// Decodes a PNG in the page (the browser's own decoder) and measures it:
// the mean colour of the top tenth, the number of distinct colours (on 5 bits
// per channel) and a 16x9 grid of mean brightness to compare screens.
async function pixelStats(page, b64) {
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const w = img.naturalWidth, h = img.naturalHeight;
    const c = document.createElement("canvas");
    c.width = w;
    c.height = h;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, w, h).data;
    const colours = new Set();
    const grid = new Array(16 * 9).fill(0), counts = new Array(16 * 9).fill(0);
    let top = [0, 0, 0], topN = 0;
    for (let y = 0; y < h; y += 2) {
      for (let x = 0; x < w; x += 2) {
        const i = 4 * (y * w + x), r = px[i], gr = px[i + 1], b = px[i + 2];
        colours.add(((r >> 3) << 10) | ((gr >> 3) << 5) | (b >> 3));
        const cell = Math.min(8, Math.floor((9 * y) / h)) * 16 + Math.min(15, Math.floor((16 * x) / w));
        grid[cell] += (r + gr + b) / 3;
        counts[cell]++;
        if (y < h / 10) { top[0] += r; top[1] += gr; top[2] += b; topN++; }
      }
    }
    return { width: w, height: h, colours: colours.size, top: top.map((v) => v / topN),
             grid: grid.map((v, i) => v / counts[i]) };
  }, b64);
}
const gridDistance = (a, b) => a.grid.reduce((s, v, i) => s + Math.abs(v - b.grid[i]), 0) / a.grid.length;

async function launch(profile) {
  const exe = chromiumPath();
  const userDataDir = fs.mkdtempSync(path.join(outDir, `chromium-${profile.name}-`));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--autoplay-policy=user-gesture-required"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: exe, headless: "shell", args, userDataDir,
                                           defaultViewport: null, protocolTimeout: 60000 });
  return { browser, userDataDir };
}

async function openGame(session, url) {
  const started = Date.now();
  await session.page.goto(url, { waitUntil: "load" });
  if (!(await session.waitLog("[web] first frame", 30000))) throw new Error("the title's first frame never came");
  return Date.now() - started;
}

// The play of stage 1-1: the tutorial's boards and bubbles, then the hint's
// side at every junction until the win.
async function playToWin(s) {
  const end = Date.now() + 120000;
  let taps = 0;
  while (Date.now() < end) {
    if (s.sawLog("game win...")) return taps;
    const p = await s.page.evaluate(() => PelvarWeb.probe());
    if (process.env.PELVAR_WEB_TEST_VERBOSE) console.log("     play: " + JSON.stringify(p));
    let at = null;
    if (p.hole) at = p.hole;
    else if (p.board) at = [p.window[0] * 0.5, p.window[1] * 0.45];
    else if (p.state === 1 && !p.busy && p.next) at = p.next;
    if (!at && p.state === 1 && !p.busy && p.dragFrom) {
      await s.drag(p, p.dragFrom, p.dragTo);
      await sleep(400);
      continue;
    }
    if (at) {
      await s.tap(p, at);
      taps++;
      await sleep(p.next ? 250 : 400);
    } else {
      await sleep(100);
    }
  }
  throw new Error("no win within two minutes; the game said: " + s.logs.slice(-5).join(" | "));
}

async function runProfile(profile, url) {
  console.log(`-- ${profile.name}: ${profile.viewport.width}x${profile.viewport.height} at ratio ` +
              `${profile.viewport.deviceScaleFactor}, ${profile.input}`);
  const { browser, userDataDir } = await launch(profile);
  try {
    const page = await browser.newPage();
    await page.setViewport(profile.viewport);
    const s = new Session(browser, page, profile);
    const loadMs = await openGame(s, url);
    console.log(`     first title frame ${loadMs} ms after navigation`);

    const p0 = await until(page, (p) => p.start, "the title's start button");
    const title = await s.shot("title");
    check(title.stats.width === profile.viewport.width * profile.viewport.deviceScaleFactor,
          `title screenshot at the device's full resolution (${title.stats.width} pixels wide)`);
    check(title.stats.colours > 400 && title.stats.top[2] > title.stats.top[0] + 40,
          `title drawn: ${title.stats.colours} colours, sky blue at the top (${title.stats.top.map(Math.round)})`);
    check(await page.evaluate(() => document.getElementById("loading").hidden), "no loading bar over the title");

    if (profile.input === "touch") {
      // A second finger is ignored: it neither starts the game nor sticks.
      const [sx, sy] = s.css(p0, p0.start);
      const cdp = await page.createCDPSession();
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: 40, y: 200, id: 1 }] });
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart",
        touchPoints: [{ x: 40, y: 200, id: 1 }, { x: sx, y: sy, id: 2 }] });
      await sleep(100);
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [{ x: 40, y: 200, id: 1 }] });
      await sleep(100);
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      await sleep(600);
      const still = await page.evaluate(() => PelvarWeb.probe());
      check(!!still.start && !still.enter1, "a second finger on the start button does nothing");
    }

    await s.tap(p0, p0.start);
    // The chapters screen shows chapter 1's pictures, which are still on
    // their way: the bar shows until they are in.
    let barSeen = false;
    for (const end = Date.now() + 15000; Date.now() < end && !barSeen;) {
      barSeen = await page.evaluate(() => !document.getElementById("loading").hidden);
      if (barSeen) break;
      const p = await page.evaluate(() => PelvarWeb.probe());
      if (p && p.enter1 && !p.start) break;
      await sleep(30);
    }
    if (barSeen) await s.shot("loading-chapter1");
    check(barSeen, "opening the chapters before chapter 1's pictures arrived shows the loading bar");
    const p1 = await until(page, (p) => p.enter1 && !p.start, "the chapters", 30000);
    check(s.sawLog("web: waiting for /content/images/selectLevel_small/bigLevel1/"),
          "the game waited for the chapter's pictures");
    check(s.sawLog("[web] package chapter1 ready"), "chapter 1's package arrived");
    await sleep(800);  // the list settles
    const chapters = await s.shot("chapters");
    check(gridDistance(chapters.stats, title.stats) > 10, "the chapters screen differs from the title");
    const p1b = await page.evaluate(() => PelvarWeb.probe());
    await s.tap(p1b, p1b.enter1 || p1.enter1);
    const p2 = await until(page, (p) => p.stage1, "the stages of chapter 1", 30000);
    await sleep(600);
    const stages = await s.shot("stages");
    check(stages.stats.colours > 300 && await page.evaluate(() => document.getElementById("loading").hidden),
          `the stages drawn (${stages.stats.colours} colours), no loading bar`);
    await s.tap(p2, p2.stage1);
    check(await s.waitLog("click tag-1"), "the game logged the tap on stage 1");
    const p3 = await until(page, (p) => p.skip, "the comic", 30000);
    await sleep(800);
    const comic = await s.shot("comic");
    check(comic.stats.colours > 200, `the comic drawn (${comic.stats.colours} colours)`);
    await s.tap(p3, p3.skip);
    // The comic gone, the countdown over: the tutorial's first board (or,
    // without one, the running play's first junction).
    const first = await until(page, (p) => !p.skip && (p.board || p.hole || (p.state === 1 && p.next)),
                              "the play's first step", 30000).catch(() => null);
    check(!!first, "the play started after the comic" + (first && first.board ? " with the tutorial's board" : ""));
    if (!first) throw new Error("no play after the comic");
    await sleep(300);
    const play = await s.shot("play");
    check(gridDistance(play.stats, comic.stats) > 3, "the play screen drawn");
    const taps = await playToWin(s);
    check(s.sawLog("game win..."), `stage 1-1 won by ${taps} real taps`);
    const p4 = await until(page, (p) => p.resultExit, "the result screen", 30000);
    check(await s.waitLog("changeToCompleteLayer"), "the game logged the result screen");
    await sleep(1500);
    const result = await s.shot("result");
    check(gridDistance(result.stats, play.stats) > 3 && result.stats.colours > 200, "the result screen drawn");
    const before = await page.evaluate(() => PelvarWeb.probe());
    check(before.chapter1[1] !== "-", `stage 1-2 unlocked by the win (chapter 1: ${before.chapter1})`);

    // Hidden and shown: the background and foreground events.
    const cdp = await page.createCDPSession();
    const { windowId } = await cdp.send("Browser.getWindowForTarget");
    await cdp.send("Browser.setWindowBounds", { windowId, bounds: { windowState: "minimized" } });
    check(await s.waitLog("EnterBackground......", 5000), "a hidden page is the background event");
    const quiet = await page.evaluate(() => [PelvarWeb.audioState(), PelvarWeb.audio.musicSounding()]);
    check(quiet[0] === "suspended" && !quiet[1], `a hidden page is silent (AudioContext ${quiet[0]})`);
    await cdp.send("Browser.setWindowBounds", { windowId, bounds: { windowState: "normal" } });
    check(await s.waitLog("EnterForeground......", 5000), "a shown page is the foreground event");
    await sleep(300);
    check(await page.evaluate(() => PelvarWeb.audioState()) === "running", "a shown page has its sound back");

    // Reload: the progress and the coins come back from the browser's storage.
    s.logs.length = 0;
    await openGame(s, url);
    const after = await until(page, (p) => p.start, "the title after the reload");
    check(after.chapter1 === before.chapter1, `after the reload chapter 1 reads ${after.chapter1}`);
    check(after.coins === before.coins, `after the reload the coins are ${after.coins} (were ${before.coins})`);
    check(!s.sawLog("settings:"), "the store opened without a complaint");
    // The host calls: without a hook they log; with one the page hears them,
    // and a payment's result reaches the game's balance.
    await s.tap(after, after.moreGames);
    check(await s.waitLog("host: no page hook for moreGame()", 5000), "more games without a page hook logs");
    const audioAfterTap = await page.evaluate(() => PelvarWeb.audioState());
    check(audioAfterTap === "running", `the first tap started the sound (AudioContext ${audioAfterTap})`);
    await page.evaluate(() => {
      window.hostCalls = [];
      window.pelvarHost = { moreGame: () => hostCalls.push("more"),
                            share: (pack, pg) => { hostCalls.push("share " + pack); pg.payResult(pack); } };
    });
    await s.tap(after, after.moreGames);
    await sleep(300);
    check((await page.evaluate(() => hostCalls)).includes("more"), "more games reaches the page's hook");
    // A payment result that no purchase asked for credits nothing.
    const unasked = await page.evaluate(() => PelvarWeb.payResult(0));
    const notPaid = await s.frames();
    check(unasked === false && notPaid.coins === after.coins && s.sawLog("that no purchase asked for"),
          `a payment result no purchase asked for credits nothing (${notPaid.coins} coins)`);

    // The sound switch of the title's settings banner.
    const sounding = async (want) => {
      for (const end = Date.now() + 5000; Date.now() < end;) {
        if (await page.evaluate(() => PelvarWeb.audio.musicSounding()) === want) return true;
        await sleep(50);
      }
      return false;
    };
    check(await sounding(true), "the title's music plays after the first tap");
    await s.tap(after, after.settings);
    const banner = await until(page, (p) => p.sound, "the sound switch", 5000);
    await sleep(500);
    await s.tap(banner, banner.sound);
    check(await sounding(false), "the sound switch stops the music");
    await sleep(300);
    await s.tap(banner, banner.sound);
    check(await sounding(true), "the sound switch starts it again");
    await s.tap(banner, banner.settings);
    await until(page, (p) => !p.sound, "the banner closed", 5000);

    await s.tap(after, after.start);
    const q1 = await until(page, (p) => p.enter1 && !p.start, "the chapters after the reload");
    await sleep(800);
    const q1b = await page.evaluate(() => PelvarWeb.probe());
    await s.tap(q1b, q1b.enter1 || q1.enter1);
    await until(page, (p) => p.stage1, "the stages after the reload");
    await sleep(600);
    await s.shot("stages-after-reload");
    const before1 = await page.evaluate(() => PelvarWeb.probe());
    if (profile.input === "mouse") {
      // The canvas follows the window.
      await page.setViewport({ width: 960, height: 640, deviceScaleFactor: 1 });
      const resized = await until(page, (p) => p.window[0] === 960 && p.window[1] === 640, "the resized window", 5000)
        .catch(() => null);
      check(!!resized, "a resized window resizes the canvas and the game's window (960x640)");
      await sleep(300);
      const shot = await s.shot("stages-960x640");
      check(shot.stats.width === 960 && shot.stats.colours > 300, "the stages drawn at 960x640");
      // Laid out again for the new window: stage 1 sits in the same place
      // relative to the window (its button's centre scales with the window).
      const k = (a, b) => Math.abs(a - b) < 0.05;
      check(k(resized.stage1[0] / 960, before1.stage1[0] / 1280) && k(resized.stage1[1] / 640, before1.stage1[1] / 720),
            `the stages laid out again for 960x640 (stage 1 at ${resized.stage1} from ${before1.stage1})`);
      await page.setViewport(profile.viewport);
    }
    // The back key on the title ends the game, as on a phone: the page says
    // so and offers to play again.  Escape on the desktop, Backspace on the phone.
    await openGame(s, url);
    await until(page, (p) => p.start, "the title again");
    await page.keyboard.press(profile.input === "touch" ? "Backspace" : "Escape");
    check(await s.waitLog("[web] the game ended", 5000), "the back key on the title ends the game");
    const ended = await page.evaluate(() => document.getElementById("message").textContent);
    check(/Play again/.test(ended), `the page says: "${ended}"`);
    const errors = s.logs.filter((l) => (l.startsWith("PAGE ERROR") || l.startsWith("pelvar:")) &&
                                        !l.includes("that no purchase asked for"));
    check(errors.length === 0, "no page errors" + (errors.length ? ": " + errors.join(" | ") : ""));
    if (profile.input === "touch") await phoneShopTurnAndKill(s, url);
  } finally {
    await browser.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  }
}

// Polls `fn` in the page until it answers something truthy; returns it.
async function pageUntil(page, fn, what, ms = 10000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const v = await page.evaluate(fn).catch(() => null);
    if (v) return v;
    await sleep(50);
  }
  throw new Error("timed out waiting for " + what);
}

// The phone, by touch only: the coin shop reached and a pack bought through
// the page's payment hook (paid, cancelled, failed, a hook that throws, a
// result sent twice or unasked); the notice of a phone held upright, with
// the game waiting under it; then a pack paid while the tab is hidden and
// the tab's renderer killed without an unload, and a new tab that finds the
// coins and the stages kept; then a longer run whose memory must hold flat.
async function phoneShopTurnAndKill(s, url) {
  const page = s.page;
  console.log("-- phone: the coin shop by touch, the upright notice, a killed tab");
  s.logs.length = 0;
  await openGame(s, url);
  // The page's payment hook: each request waits for the test's answer.
  await page.evaluate(() => {
    window.payRequests = [];
    window.pelvarHost = { share: (pack, payment) => { payRequests.push(payment); }, moreGame: () => {} };
  });
  const requests = () => page.evaluate(() => payRequests.map((r) => r.pack));
  const title = await until(page, (p) => p.shop, "the title's shop button");
  const progress = title.chapter1;
  await s.tap(title, title.shop);
  const items = await until(page, (p) => p.itemShop && p.coinTab, "the item shop");
  await s.tap(items, items.coinTab);
  let shop = await until(page, (p) => p.coinShop && p.buy0 && p.buy1, "the coin shop's rows");
  shop = await s.frames(10);
  const coins0 = shop.coins;
  const opened = await s.shot("coin-shop");
  check(shop.shopCoins === String(coins0) && opened.stats.colours > 200,
        `the coin shop drawn on the phone, showing the balance ${shop.shopCoins} (${opened.stats.colours} colours)`);

  // Unpaid answers: cancelled, failed, a hook that throws.  Nothing is
  // credited and the shop looks as it did.
  const unpaid = [
    { button: "buy1", pack: 1, answer: "cancel", log: "not paid (cancelled)" },
    { button: "buy0", pack: 0, answer: "fail", log: "not paid (failed: card declined)" },
    { button: "buy1", pack: 1, answer: "throw", log: "not paid (failed: the hook threw)" },
  ];
  for (const c of unpaid) {
    await page.evaluate((answer) => {
      window.payRequests = [];
      window.pelvarHost.share = (pack, payment) => {
        payRequests.push(payment);
        if (answer === "cancel") payment.cancelled();
        else if (answer === "fail") payment.failed("card declined");
        else throw new Error("the provider's script is missing");
      };
    }, c.answer);
    await s.tap(shop, shop[c.button]);
    const asked = await pageUntil(page, () => payRequests.length > 0 && payRequests.map((r) => r.pack), "a request");
    const logged = await s.waitLog(c.log, 5000);
    const later = await s.frames(3);
    check(asked.length === 1 && asked[0] === c.pack && logged && later.coins === coins0 &&
          later.shopCoins === String(coins0) && later.coinShop,
          `a ${c.answer} payment of pack ${c.pack} credits nothing and the shop stays open (${later.shopCoins})`);
  }
  const still = await s.shot("coin-shop-unpaid");
  check(gridDistance(still.stats, opened.stats) < 1.5,
        `after the unpaid answers the shop looks as before (distance ${gridDistance(still.stats, opened.stats).toFixed(2)})`);
  check(await page.evaluate(() => PelvarWeb.openPayments().length) === 0, "no request is left open by them");

  // Paid: pack 0 (3000 coins), credited once although the hook answers
  // twice and a stray result for the same pack follows.
  await page.evaluate(() => {
    window.payRequests = [];
    window.pelvarHost.share = (pack, payment) => { payRequests.push(payment); };
  });
  await s.tap(shop, shop.buy0);
  await pageUntil(page, () => payRequests.length === 1, "the request for pack 0");
  const answers = await page.evaluate(() => [payRequests[0].paid(), payRequests[0].paid(),
                                              payRequests[0].payResult(0), PelvarWeb.payResult(0)]);
  const paid = await until(page, (p) => p.coins !== coins0, "the paid coins", 10000);
  const settled = await s.frames(5);
  check(paid.coins === coins0 + 3000 && settled.coins === coins0 + 3000 && settled.shopCoins === String(coins0 + 3000) &&
        answers.join() === "true,false,false,false",
        `a paid pack 0 is credited once and shown in the shop (${coins0} -> ${settled.shopCoins}; answers ${answers})`);
  const paidShot = await s.shot("coin-shop-paid");
  check(gridDistance(paidShot.stats, opened.stats) < 3, "the shop still shows after the payment");

  // Held upright: the notice, and the game waits under it.
  const upright = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false };
  await page.setViewport(upright);
  const notice = await pageUntil(page, () => !document.getElementById("turn").hidden &&
                                        document.getElementById("turn").textContent, "the upright notice", 5000)
    .catch(() => "");
  check(/Turn your phone/.test(notice) && await s.waitLog("EnterBackground......", 5000),
        `a phone held upright shows "${notice}" and the game goes to the background`);
  const waiting = await s.probe();
  const turned = await s.shot("portrait");
  check(turned.stats.width === 390 * 3 && turned.stats.colours < 200 &&
        Math.abs(turned.stats.top[0] - 0x1d) < 8 && Math.abs(turned.stats.top[2] - 0x3a) < 8,
        `the notice covers the screen (${turned.stats.width}x${turned.stats.height}, ${turned.stats.colours} colours)`);
  // Taps under the notice, where the shop's back button and a buy button lie.
  const requestsBefore = (await requests()).length;
  for (const at of [[60, 60], [195, 300], [380, 120]]) {
    await page.touchscreen.touchStart(...at);
    await sleep(60);
    await page.touchscreen.touchEnd();
  }
  await sleep(300);  // nothing can be awaited: nothing is meant to happen
  const under = await s.probe();
  check(under.coinShop && (await requests()).length === requestsBefore && under.coins === coins0 + 3000 &&
        under.window[0] === settled.window[0] && under.window[1] === settled.window[1],
        `taps under the notice reach nothing; the game keeps its ${under.window} landscape window`);
  check(under.frames === waiting.frames,
        `the game stands still under the notice (${waiting.frames} -> ${under.frames} frames)`);
  await page.setViewport(s.profile.viewport);
  const gone = await pageUntil(page, () => document.getElementById("turn").hidden, "the notice gone", 5000).catch(() => false);
  check(gone && await s.waitLog("EnterForeground......", 5000), "turned back to landscape the notice goes and the game is back");
  const back = await s.frames(5);
  const backShot = await s.shot("coin-shop-turned-back");
  check(back.coinShop && back.shopCoins === String(coins0 + 3000) && gridDistance(backShot.stats, paidShot.stats) < 1.5,
        `the game goes on where it was: the coin shop with ${back.shopCoins} coins ` +
        `(distance ${gridDistance(backShot.stats, paidShot.stats).toFixed(2)})`);

  // The WebGL context lost (the browser takes the GPU back) and restored:
  // the game stands still meanwhile, then draws the same screen again, its
  // pictures decoded once more from their files (textures keep no pixels
  // once on the GPU).
  const beforeLoss = await s.shot("coin-shop-before-context-loss");
  const lose = await page.evaluate(() => {
    const gl = document.querySelector("#canvas").getContext("webgl");
    window.loseContext = gl && gl.getExtension("WEBGL_lose_context");
    if (!window.loseContext) return false;
    window.loseContext.loseContext();
    return true;
  });
  if (check(lose, "the page's WebGL context can be lost on purpose (WEBGL_lose_context)")) {
    check(await s.waitLog("web: the WebGL context is lost", 5000), "the game notices the lost context");
    const lostAt = await s.probe();
    await sleep(400);
    const stillLost = await s.probe();
    check(stillLost.frames === lostAt.frames && stillLost.coinShop,
          `the game stands still while the context is lost (${lostAt.frames} -> ${stillLost.frames} frames)`);
    await page.evaluate(() => window.loseContext.restoreContext());
    check(await s.waitLog("web: the WebGL context is back", 5000), "the game takes the restored context");
    await s.frames(5);
    const restored = await s.shot("coin-shop-context-restored");
    const share = await differingShare(page, restored.b64, beforeLoss.b64);
    const own = await differingShare(page, beforeLoss.b64, backShot.b64);
    check(share < 0.01 && restored.stats.colours > 200,
          `after the context came back the same screen is drawn (${(100 * share).toFixed(2)} % of pixels differ; ` +
          `${(100 * own).toFixed(2)} % between two shots before; ${restored.stats.colours} colours)`);
  }

  // Pack 1 (6300 coins) is asked for and the shop left before the payment
  // comes; the longer run follows meanwhile.
  await s.tap(back, back.buy1);
  await pageUntil(page, () => payRequests.length === 2, "the request for pack 1");
  await s.tap(back, back.shopBack);
  await until(page, (p) => p.start && !p.coinShop && !p.itemShop, "the title after the shop", 10000);
  await memoryRun(s);

  // The payment of pack 1 arrives while the tab is hidden; right then the
  // browser freezes the hidden tab (no timer runs any more) and later kills
  // its renderer: no unload, no frame in between.
  const cdp = await page.createCDPSession();
  const { windowId } = await cdp.send("Browser.getWindowForTarget");
  await cdp.send("Browser.setWindowBounds", { windowId, bounds: { windowState: "minimized" } });
  check(await s.waitLog("EnterBackground......", 5000), "the hidden tab is the background event");
  await page.evaluate(() => payRequests[1].paid());
  await cdp.send("Page.setWebLifecycleState", { state: "frozen" });
  // The renderer dies under the command, which is never answered.
  const crashed = new Promise((resolve) => { page.once("error", resolve); setTimeout(resolve, 10000); });
  cdp.send("Page.crash").catch(() => {});
  await crashed;
  const newPage = await s.browser.newPage();
  await newPage.setViewport(s.profile.viewport);
  await page.close().catch(() => {});
  const t = new Session(s.browser, newPage, s.profile);
  await openGame(t, url);
  const kept = await until(newPage, (p) => p.start, "the title in a new tab");
  check(kept.coins === coins0 + 3000 + 6300 && kept.chapter1 === progress,
        `a new tab after the killed one finds the coins (${kept.coins}, want ${coins0 + 9300}) and the stages (${kept.chapter1})`);
  check(!t.sawLog("settings:"), "the store of the killed tab opens without a complaint");
  const errors = t.logs.filter((l) => l.startsWith("PAGE ERROR") || l.startsWith("pelvar:"));
  check(errors.length === 0, "no page errors in the new tab" + (errors.length ? ": " + errors.join(" | ") : ""));
  await newPage.close();
}

// A longer run in one tab: stages 1-1 and 1-2 entered in turn, played for a
// while, paused and resumed, paused and left for the chapters.  The wasm
// heap in use, the wasm memory and the JS heap (after a collection) are
// taken at the chapters after each round; once both stages have been
// entered they must stay flat.  Figures for docs/PERFORMANCE.md are printed.
const MEMORY_ROUNDS = 4, PLAY_FRAMES = 60;
async function memoryRun(s) {
  const page = s.page;
  const cdp = await page.createCDPSession();
  const measure = async (round) => {
    await cdp.send("HeapProfiler.collectGarbage");
    const { usedSize } = await cdp.send("Runtime.getHeapUsage");
    const p = await s.probe();
    return { round, js: usedSize, heap: p.heapInUse, memory: p.memory, frames: p.frames };
  };
  const started = Date.now();
  let p = await until(page, (q) => q.start, "the title");
  await s.tap(p, p.start);
  await until(page, (q) => q.enter1 && !q.start, "the chapters", 30000);
  const figures = [];
  let played = 0;
  for (let round = 0; round < MEMORY_ROUNDS; ++round) {
    p = await s.frames(15);  // the list settles
    await s.tap(p, p.enter1);
    await until(page, (q) => q.stage1 && q.stage2, "the stages", 30000);
    p = await s.frames(10);
    await s.tap(p, round % 2 ? p.stage2 : p.stage1);
    p = await until(page, (q) => q.skip, "the comic", 30000);
    p = await s.frames(5);
    await s.tap(p, p.skip);
    // The play: the tutorial's boards and bubbles where there are any,
    // taps on the way, then a pause, back, a pause and out.
    let runningSince = null, paused = 0;
    for (const end = Date.now() + 60000; ;) {
      if (Date.now() > end) throw new Error(`round ${round}: the play did not get to its pause; last probe ${JSON.stringify(p)}`);
      p = await s.probe();
      if (p.enter1 && !p.stage1 && !p.pause) break;  // back at the chapters
      if (p.pauseQuit) {
        if (paused === 1) { await s.tap(p, p.pauseContinue); paused = 2; } else if (paused >= 3) await s.tap(p, p.pauseQuit);
        await sleep(200);
        continue;
      }
      if (p.board) { await s.tap(p, [p.window[0] * 0.5, p.window[1] * 0.45]); await sleep(300); continue; }
      if (p.hole) { await s.tap(p, p.hole); await sleep(300); continue; }
      if (p.state === 1 && runningSince === null) runningSince = p.frames;
      const enough = runningSince !== null && p.frames - runningSince >= PLAY_FRAMES * (paused >= 2 ? 1.5 : 0.5);
      if (p.state === 1 && p.pause && enough && (paused === 0 || paused === 2)) {
        played += p.frames - runningSince;
        await s.tap(p, p.pause);
        paused = paused === 0 ? 1 : 3;
        await until(page, (q) => q.pauseQuit, "the pause overlay", 10000);
        continue;
      }
      if (p.state === 1 && !p.busy && p.next) { await s.tap(p, p.next); await sleep(250); continue; }
      await sleep(100);
    }
    await until(page, (q) => q.enter1 && !q.start, "the chapters after the play", 30000);
    figures.push(await measure(round));
  }
  const seconds = (Date.now() - started) / 1000;
  const mib = (b) => (b / 1048576).toFixed(2);
  for (const f of figures)
    console.log(`     round ${f.round}: wasm heap in use ${mib(f.heap)} MiB, wasm memory ${mib(f.memory)} MiB, ` +
                `JS heap ${mib(f.js)} MiB, ${f.frames} frames`);
  console.log(`     ${MEMORY_ROUNDS} rounds, ${played} frames of play, ${figures.at(-1).frames} frames in all, ${seconds.toFixed(1)} s`);
  // From the round after both stages were first entered to the last.
  const base = figures[1], last = figures.at(-1);
  check(last.heap - base.heap <= HEAP_SLACK, `the wasm heap in use holds flat over the rounds ` +
        `(${mib(base.heap)} -> ${mib(last.heap)} MiB, at most ${mib(HEAP_SLACK)} MiB more)`);
  check(last.memory <= base.memory, `the wasm memory does not grow (${mib(base.memory)} -> ${mib(last.memory)} MiB)`);
  check(last.js - base.js <= JS_SLACK, `the JS heap holds flat (${mib(base.js)} -> ${mib(last.js)} MiB, ` +
        `at most ${mib(JS_SLACK)} MiB more)`);
  const most = (k) => Math.max(...figures.map((f) => f[k]));
  check(most("heap") <= HEAP_MAX, `textures keep no pixels once on the GPU: the wasm heap in use stays under ` +
        `${mib(HEAP_MAX)} MiB (at most ${mib(most("heap"))} MiB)`);
  check(most("memory") <= MEMORY_MAX, `the wasm memory stays under ${mib(MEMORY_MAX)} MiB ` +
        `(at most ${mib(most("memory"))} MiB)`);
}
// The bounds.  Round to round the wasm heap in use comes back to the same
// byte count within a few KiB (the allocator's own bookkeeping); one play
// left behind is far more (its cell grid alone is 160 KB, then its sprites,
// labels and actions), so 256 KiB over two rounds catches it.  V8 drifts by
// 10-20 KiB a round after a full collection (inline caches, compiled code);
// 256 KiB catches page-side objects kept per frame or per screen (over 500
// bytes a frame over the two rounds' ~440 frames).  The wasm memory only
// grows, and must not while the heap in use is flat.
const HEAP_SLACK = 256 * 1024, JS_SLACK = 256 * 1024;
// And the level.  The GPU holds the only copy of a picture's pixels, so at
// the chapters the heap in use is the game's objects (1.25 MiB measured) and
// the memory the start's 64 MiB grown by the largest picture's decode (76.8
// MiB); when textures kept their pixels the heap was 210 MiB in a memory of
// 266.  A screen's pictures kept again (20 MiB and more on this phone)
// cross these.
const HEAP_MAX = 16 * 1048576, MEMORY_MAX = 128 * 1048576;

// A browser without WebGL gets a message in words, not a blank page.
async function noWebGL(url) {
  console.log("-- no WebGL");
  const exe = chromiumPath();
  const userDataDir = fs.mkdtempSync(path.join(outDir, "chromium-nowebgl-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-3d-apis"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: exe, headless: "shell", args, userDataDir });
  try {
    const page = await browser.newPage();
    await page.goto(url, { waitUntil: "load" });
    await sleep(1000);
    const text = await page.evaluate(() => {
      const m = document.getElementById("message");
      return m.hidden ? "" : m.textContent;
    });
    check(/WebGL/.test(text), `without WebGL the page says: "${text}"`);
  } finally {
    await browser.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  }
}

// A browser that keeps nothing for the page: one clear line, and the game
// plays on with its settings in memory.
async function noStorage(url) {
  const profile = PROFILES[0] || { name: "nostorage", viewport: { width: 960, height: 640 }, input: "mouse" };
  console.log("-- no storage");
  const { browser, userDataDir } = await launch({ ...profile, name: "nostorage" });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 960, height: 640 });
    await page.evaluateOnNewDocument(() => {
      Storage.prototype.setItem = function () { throw new DOMException("no room", "QuotaExceededError"); };
    });
    const s = new Session(browser, page, { ...profile, viewport: { width: 960, height: 640 } });
    await openGame(s, url);
    const p = await until(page, (q) => q.start, "the title");
    const lines = s.logs.filter((l) => l.includes("settings: this browser keeps no storage"));
    check(lines.length === 1, `one line says the settings are not kept: "${lines[0] || ""}"`);
    await s.tap(p, p.start);
    check(!!(await until(page, (q) => q.enter1 && !q.start, "the chapters", 30000).catch(() => null)),
          "the game plays on without storage");
  } finally {
    await browser.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  }
}

async function main() {
  if (!chromiumPath()) {
    console.error("web test: no Chromium found (/usr/bin/chromium-headless-shell or /usr/bin/chromium); " +
                  "install Debian's chromium-headless-shell");
    process.exit(1);
  }
  const { server, url } = await startServer();
  try {
    if (only.length === 0) {
      await noWebGL(url).catch((e) => check(false, "no WebGL: " + e.message));
      await noStorage(url).catch((e) => check(false, "no storage: " + e.message));
    }
    for (const profile of PROFILES) {
      try {
        await runProfile(profile, url);
      } catch (e) {
        check(false, `${profile.name}: ${e.message}`);
      }
    }
  } finally {
    server.kill();
  }
  console.log(failures ? `${failures} check(s) failed` : "all checks passed");
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.error("web test: " + (e && e.stack || e));
  process.exit(1);
});

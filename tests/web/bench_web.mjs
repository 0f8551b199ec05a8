// Measures the browser edition in headless Chromium: the gzip'd code, the
// bytes downloaded before the title's first frame, the time from navigation
// to that frame (median of RUNS cold loads, each in a fresh profile), and
// the tab's memory once every package has arrived and after a minute on the
// title.  Prints a Markdown table for docs/PERFORMANCE.md.
//
//   node bench_web.mjs SITE_DIR [RUNS]     (PELVAR_WEB_SERVE names web/serve.py)
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

const [siteDir, runsText] = process.argv.slice(2);
const runs = Number(runsText || 5);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function gz(file) { return zlib.gzipSync(fs.readFileSync(path.join(siteDir, file)), { level: 9 }).length; }

async function startServer() {
  const server = spawn("/usr/bin/python3", [process.env.PELVAR_WEB_SERVE, siteDir, "0"],
                       { env: { ...process.env, PELVAR_SERVE_QUIET: "1" }, stdio: ["ignore", "pipe", "inherit"] });
  const port = await new Promise((resolve) => server.stdout.on("data", (d) => {
    const m = /:(\d+)\//.exec(String(d));
    if (m) resolve(m[1]);
  }));
  return { server, url: `http://127.0.0.1:${port}/` };
}

async function load(url, viewport, soak) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "pelvar-bench-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const exe = ["/usr/bin/chromium-headless-shell", "/usr/bin/chromium"].find((p) => fs.existsSync(p));
  const browser = await puppeteer.launch({ executablePath: exe, headless: "shell", args, userDataDir: dir });
  try {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
    let bytes = 0, firstFrameBytes = null, firstFrameAt = null, allAt = null;
    const t0 = Date.now();
    cdp.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });
    page.on("console", (m) => {
      const t = m.text();
      if (t.startsWith("[web] first frame") && firstFrameAt === null) { firstFrameAt = Date.now() - t0; firstFrameBytes = bytes; }
      if (t.startsWith("[web] all content ready")) allAt = Date.now() - t0;
    });
    await page.goto(url);
    while (allAt === null && Date.now() - t0 < 60000) await sleep(20);
    const memory = async () => page.evaluate(() => ({
      wasm: Module.HEAPU8 ? Module.HEAPU8.length : (window.HEAPU8 ? HEAPU8.length : 0),
      js: performance.memory ? performance.memory.usedJSHeapSize : 0,
    }));
    const m1 = await memory();
    let m2 = null;
    if (soak) { await sleep(soak); m2 = await memory(); }
    // The frame timestamps of the first frame, straight from the page.
    const pageFirst = await page.evaluate(() => PelvarWeb.times.firstFrame);
    return { firstFrameAt, pageFirst, firstFrameBytes, allBytes: bytes, allAt, m1, m2 };
  } finally {
    await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const kb = (n) => (n / 1024).toFixed(0) + " KiB";
const mb = (n) => (n / 1048576).toFixed(2) + " MiB";

const { server, url } = await startServer();
try {
  const code = gz("pelvar.wasm") + gz("pelvar.js");
  const results = [];
  for (let i = 0; i < runs; ++i) results.push(await load(url, { width: 1280, height: 720 }, 0));
  const soak = await load(url, { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, 60000);
  console.log("| measure | value |");
  console.log("|---|---|");
  console.log(`| pelvar.wasm + pelvar.js, gzip -9 | ${kb(code)} (wasm ${kb(gz("pelvar.wasm"))}, js ${kb(gz("pelvar.js"))}) |`);
  console.log(`| bytes downloaded before the title's first frame | ${mb(median(results.map((r) => r.firstFrameBytes)))} |`);
  console.log(`| all content downloaded (no -hd set yet) | ${mb(median(results.map((r) => r.allBytes)))} |`);
  console.log(`| navigation to the title's first frame, median of ${runs} cold loads | ${median(results.map((r) => r.firstFrameAt))} ms (page clock ${Math.round(median(results.map((r) => r.pageFirst)))} ms) |`);
  console.log(`| navigation to all content in place | ${median(results.map((r) => r.allAt))} ms |`);
  console.log(`| phone 844x390 at 3: wasm memory / JS heap, all content in | ${mb(soak.m1.wasm)} / ${mb(soak.m1.js)} |`);
  console.log(`| the same after 60 s more on the title | ${mb(soak.m2.wasm)} / ${mb(soak.m2.js)} |`);
} finally {
  server.kill();
}

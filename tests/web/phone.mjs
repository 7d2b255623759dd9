// The machine's chromium driven through the DevTools protocol (puppeteer-core, which downloads no
// browser), with a page that behaves like a phone's: 390 x 844 CSS pixels, a device pixel ratio of
// 3, touch events. Positions are given in pixels of the game's 1080 x 1920 reference screen from
// its lower left, as the game's replays write them, and land where the letterboxed picture shows
// on the page as it is now (the phone may be turned).
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";

export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3 };
export const REFERENCE = { width: 1080, height: 1920 };

// The browser found on PATH (or named by ILVO_CHROMIUM), never one downloaded for the test.
export function findChromium() {
  if (process.env.ILVO_CHROMIUM) return process.env.ILVO_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", 'command -v "$0"', name], { encoding: "utf8" }).trim();
    } catch { /* try the next name */ }
  }
  throw new Error("no chromium on PATH (scripts/web installs Debian's chromium; ILVO_CHROMIUM names another)");
}

export async function launchChromium() {
  const dir = mkdtempSync(join(tmpdir(), "ilvo-chromium-"));
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--enable-unsafe-swiftshader",
                "--autoplay-policy=user-gesture-required"];
  // Chromium refuses to start as root with its sandbox; users are not root, so only then.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, userDataDir: dir, args,
                                           defaultViewport: null });
  return { browser, profile: { remove: () => rmSync(dir, { recursive: true, force: true }) } };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export class PhonePage {
  static async open(browser, url) {
    const page = await browser.newPage();
    const phone = new PhonePage(page);
    await page.emulate({ viewport: phone.viewport,
                         userAgent: "Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 Mobile Safari/537.36" });
    // Every full-screen request of the page is counted with its outcome, and whether it came
    // within a gesture (outside one a browser refuses it).
    await page.evaluateOnNewDocument(() => {
      const seen = (window.ilvoFullscreen = { requests: 0, inGesture: 0, outcomes: [] });
      const request = Element.prototype.requestFullscreen;
      if (!request) return;
      Element.prototype.requestFullscreen = function (...args) {
        seen.requests++;
        if (navigator.userActivation && navigator.userActivation.isActive) seen.inGesture++;
        const asked = request.apply(this, args);
        asked.then(() => seen.outcomes.push("entered"), (e) => seen.outcomes.push(`refused (${e.message})`));
        return asked;
      };
    });
    phone.cdp = await page.createCDPSession();
    await phone.cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    phone.started = Date.now();
    await page.goto(url, { waitUntil: "load" });
    return phone;
  }

  constructor(page) {
    this.page = page;
    this.viewport = { ...PHONE, isMobile: true, hasTouch: true, isLandscape: false };
    this.lines = [];
    this.errors = [];
    page.on("console", (message) => {
      const text = message.text();
      this.lines.push({ text, at: Date.now() });
      if (process.env.ILVO_WEB_VERBOSE) console.log(`  | ${text}`);
      if (/^\[error\]/.test(text)) this.errors.push(text);
    });
    page.on("pageerror", (error) => this.errors.push(`page error: ${error.message}`));
  }

  saw(pattern) { return this.lines.some((line) => pattern.test(line.text)); }
  count(pattern) { return this.lines.filter((line) => pattern.test(line.text)).length; }

  // Waits for the console line matching `pattern` after the first `skip` such lines; returns it.
  async waitFor(pattern, timeoutMs, skip = 0) {
    const end = Date.now() + timeoutMs;
    while (Date.now() < end) {
      const found = this.lines.filter((line) => pattern.test(line.text));
      if (found.length > skip) return found[skip];
      if (this.errors.some((e) => e.startsWith("page error"))) throw new Error(this.errors.join("; "));
      await sleep(50);
    }
    throw new Error(`no console line ${pattern} within ${timeoutMs / 1000} s`);
  }

  pause(ms) { return sleep(ms); }
  screenshot(path) { return this.page.screenshot({ path }); }

  // Where the 9:16 picture shows on the page, fitted and centred, in CSS pixels.
  picture() {
    const { width, height } = this.viewport;
    const scale = Math.min(width / REFERENCE.width, height / REFERENCE.height);
    return { left: (width - REFERENCE.width * scale) / 2, top: (height - REFERENCE.height * scale) / 2,
             width: REFERENCE.width * scale, height: REFERENCE.height * scale, scale };
  }

  // The reference screen's point in CSS pixels of the page.
  toPage(x, y) {
    const p = this.picture();
    return { x: p.left + x * p.scale, y: p.top + (REFERENCE.height - y) * p.scale };
  }

  // Turns the phone (or resizes the browser) to width x height CSS pixels; the page gets its
  // resize and orientation events as on a phone.
  async turn(width, height) {
    this.viewport = { ...this.viewport, width, height, isLandscape: width > height };
    await this.page.setViewport(this.viewport);
  }

  // The canvas's size in CSS pixels and in pixels.
  canvas() {
    return this.page.evaluate(() => {
      const c = document.getElementById("canvas");
      const box = c.getBoundingClientRect();
      return { cssWidth: box.width, cssHeight: box.height, width: c.width, height: c.height };
    });
  }

  // The part of the page drawn in another colour than its top left corner's, in CSS pixels, from
  // a screenshot the browser itself decodes: where the picture is, the letterbox bars left out.
  async drawnArea() {
    const png = await this.page.screenshot({ encoding: "base64" });
    return this.page.evaluate(async (data, ratio) => {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
      const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
      context.drawImage(bitmap, 0, 0);
      const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
      const differs = (i) => Math.abs(pixels[i] - pixels[0]) + Math.abs(pixels[i + 1] - pixels[1]) +
                             Math.abs(pixels[i + 2] - pixels[2]) > 12;
      let left = bitmap.width, right = -1, top = bitmap.height, bottom = -1;
      for (let y = 0; y < bitmap.height; ++y) {
        for (let x = 0; x < bitmap.width; ++x) {
          const i = (y * bitmap.width + x) * 4;
          if (!differs(i)) continue;
          left = Math.min(left, x); right = Math.max(right, x);
          top = Math.min(top, y); bottom = Math.max(bottom, y);
        }
      }
      if (right < 0) return null;
      return { left: left / ratio, top: top / ratio, width: (right + 1 - left) / ratio, height: (bottom + 1 - top) / ratio };
    }, png, this.viewport.deviceScaleFactor);
  }

  fullscreenRequests() { return this.page.evaluate(() => window.ilvoFullscreen); }

  // A touch event, then the page's next animation frame: the game, which runs on those frames,
  // has seen it before the next one comes, however long its frames take on a busy machine.
  async touch(type, x, y, id = 0) {
    const point = this.toPage(x, y);
    await this.cdp.send("Input.dispatchTouchEvent", {
      type, touchPoints: type === "touchEnd" ? [] : [{ x: point.x, y: point.y, id, radiusX: 4, radiusY: 4, force: 1 }],
    });
    await this.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
  }

  // A finger's press and lift a tenth of a second later, as a person taps.
  async tap(x, y) {
    await this.touch("touchStart", x, y);
    await sleep(100);
    await this.touch("touchEnd", x, y);
  }

  // The touches of a replay file at the times it gives (frame n at n/60 s from now). The game
  // sees one touch event per frame at most, as a phone's screen reports a moving finger: a move
  // whose time has passed when the next one is due is left out, so the finger keeps its pace,
  // unless the finger turns there (the top of a card pulled up and then carried down).
  // A stroke that ran late (a busy machine's frames are long) does not eat the pause after it:
  // the finger rests at least as long as written before it goes down again.
  // `beforeStroke(n)` runs when the finger is about to go down for the n-th time (from 0), with no
  // finger on the screen; the touches after it keep their pace from where it left off.
  async playReplay(file, { beforeStroke } = {}) {
    const events = [];
    for (const raw of readFileSync(file, "utf8").split("\n")) {
      const line = raw.replace(/#.*/, "").trim();
      const m = /^(\d+)\s+touch\s+(began|moved|ended)\s+(\d+)\s+(-?[\d.]+)\s+(-?[\d.]+)$/.exec(line);
      if (m) events.push({ frame: Number(m[1]), phase: m[2], finger: Number(m[3]), x: Number(m[4]), y: Number(m[5]) });
    }
    if (!events.length) throw new Error(`${file}: no touches`);
    const types = { began: "touchStart", moved: "touchMove", ended: "touchEnd" };
    let start = Date.now();
    const due = (e) => start + (e.frame * 1000) / 60;
    let strokes = 0;
    let down = 0;
    let lifted = null; // the frame and the time of the last lift
    for (let i = 0; i < events.length; ++i) {
      const e = events[i];
      const next = events[i + 1];
      const previous = events[i - 1];
      const turns = previous && next && ((e.x - previous.x) * (next.x - e.x) < 0 || (e.y - previous.y) * (next.y - e.y) < 0);
      if (e.phase === "moved" && next && next.phase === "moved" && !turns && Date.now() >= due(next)) continue;
      // The clock is set back so that the last lift was on time.
      if (e.phase === "began" && lifted) start = Math.max(start, lifted.at - (lifted.frame * 1000) / 60);
      const wait = due(e) - Date.now();
      if (wait > 0) await sleep(wait);
      if (e.phase === "began") {
        if (beforeStroke && down === 0) {
          const before = Date.now();
          await beforeStroke(strokes);
          start += Date.now() - before;
        }
        ++strokes;
        ++down;
      } else if (e.phase === "ended") {
        down = Math.max(0, down - 1);
      }
      await this.touch(types[e.phase], e.x, e.y, e.finger);
      if (e.phase === "ended") lifted = { frame: e.frame, at: Date.now() };
    }
  }

  // True when the browser's store (IndexedDB, where the data folder lives) holds the file.
  savedInStore(name) {
    return this.page.evaluate((path) => new Promise((resolve) => {
      const open = indexedDB.open("/data");
      open.onerror = () => resolve(false);
      open.onsuccess = () => {
        const db = open.result;
        if (!db.objectStoreNames.contains("FILE_DATA")) return resolve(false);
        const get = db.transaction("FILE_DATA", "readonly").objectStore("FILE_DATA").get(path);
        get.onsuccess = () => resolve(!!(get.result && get.result.contents && get.result.contents.length > 0));
        get.onerror = () => resolve(false);
      };
    }), `/data/${name}`);
  }

  async reload() {
    this.lines = [];
    this.errors = [];
    await this.page.reload({ waitUntil: "load" });
  }

  close() { return this.page.close(); }
}

// Figures of the web build in the machine's headless chromium as a phone, each beside its baseline
// measured in the same run:
// - the bytes a first visit transfers (compressed, the service worker's caching included) against
//   the goal of 15 MB;
// - the time from navigation to the menu's first frame against an empty SDL page built the same
//   way (tests/web/empty_page.cpp) to its first frame;
// - the main-loop time per frame while a finger drags in the tutorial against the empty page's.
//   node tests/web/bench.mjs SITE_FOLDER BENCH_SITE_FOLDER REPLAY_FOLDER
import { spawn } from "node:child_process";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium, PhonePage } from "./phone.mjs";

const [site, benchSite, replays] = process.argv.slice(2);
if (!site || !benchSite || !replays) {
  console.error("usage: node tests/web/bench.mjs SITE_FOLDER BENCH_SITE_FOLDER REPLAY_FOLDER");
  process.exit(2);
}
const serveScript = join(dirname(fileURLToPath(import.meta.url)), "../../scripts/web-serve.mjs");

// A server of our own whose answers are counted.
function serve(folder) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [serveScript, folder, "0"], { env: { ...process.env, ILVO_SERVE_LOG: "1" } });
    const server = { child, bytes: 0, url: "" };
    child.stdout.setEncoding("utf8");
    child.stdout.on("data", (text) => {
      for (const line of text.split("\n")) {
        const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(line);
        if (found && !server.url) {
          server.url = found[0];
          resolve(server);
        }
        const answer = /^(\d{3}) (\d+) /.exec(line);
        if (answer) server.bytes += Number(answer[2]);
      }
    });
    child.on("error", reject);
  });
}

// Main-loop time per frame, measured around emscripten's own frame call.
async function startFrameTimes(phone) {
  await phone.page.evaluate(() => {
    window.benchFrames = [];
    window.benchIntervals = [];
    let begun = 0;
    Module.preMainLoop = () => {
      const now = performance.now();
      if (begun) window.benchIntervals.push(now - begun);
      begun = now;
    };
    Module.postMainLoop = () => { window.benchFrames.push(performance.now() - begun); };
  });
}
const takeFrameTimes = (phone) => phone.page.evaluate(() => window.benchFrames.splice(0));
const takeIntervals = (phone) => phone.page.evaluate(() => window.benchIntervals.splice(0));
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};
const mean = (values) => values.reduce((a, b) => a + b, 0) / Math.max(1, values.length);
const navigationMs = (phone, line) => phone.page.evaluate(
  (at) => at - performance.timeOrigin, line.at);

const game = await serve(site);
const empty = await serve(benchSite);
const { browser, profile } = await launchChromium();
try {
  // The empty page first: its first frame, then a few seconds of frames.
  const plain = await PhonePage.open(browser, empty.url);
  const plainFirst = await plain.waitFor(/EMPTY FIRST FRAME/, 30000);
  const plainMs = await navigationMs(plain, plainFirst);
  await startFrameTimes(plain);
  await plain.pause(4000);
  const plainFrames = await takeFrameTimes(plain);
  const plainIntervals = await takeIntervals(plain);
  await plain.close();

  // The game: a first visit in a fresh profile, the menu, the tutorial dragged by a finger.
  const phone = await PhonePage.open(browser, game.url);
  const menu = await phone.waitFor(/Changing Gamestate to 'START_MENU'\/'IN_STATE'/, 60000);
  const menuMs = await navigationMs(phone, menu);
  await phone.pause(1000);
  await phone.tap(540, 769);
  await phone.waitFor(/Changing Gamestate to 'MAIN_PHASE'\/'IN_STATE'/, 30000);
  await phone.pause(3000);
  await phone.tap(540, 640);
  await phone.pause(1500);
  await phone.tap(540, 640);
  await phone.pause(1500);
  await startFrameTimes(phone);
  await phone.pause(2000);
  const idleFrames = await takeFrameTimes(phone);
  await takeIntervals(phone);
  await phone.playReplay(`${replays}/tutorial_solve.txt`);
  const dragFrames = await takeFrameTimes(phone);
  const dragIntervals = await takeIntervals(phone);
  // Whatever the service worker still fetches for its store belongs to the first visit too.
  await phone.page.evaluate(() => navigator.serviceWorker.ready);
  await phone.pause(2000);
  const firstVisitBytes = game.bytes;
  await phone.close();

  const mb = (bytes) => (bytes / 1e6).toFixed(2);
  console.log(`first visit transfer:  ${mb(firstVisitBytes)} MB compressed   goal: under 15.00 MB   ` +
              `(${(firstVisitBytes / 15e6).toFixed(2)} of the goal)`);
  console.log(`navigation to first frame:  menu ${menuMs.toFixed(0)} ms   empty SDL page ${plainMs.toFixed(0)} ms   ` +
              `ratio ${(menuMs / plainMs).toFixed(2)}`);
  console.log(`main loop per frame (median / mean):  level while dragging ${median(dragFrames).toFixed(2)} / ` +
              `${mean(dragFrames).toFixed(2)} ms over ${dragFrames.length} frames   level at rest ` +
              `${median(idleFrames).toFixed(2)} ms   empty SDL page ${median(plainFrames).toFixed(2)} / ` +
              `${mean(plainFrames).toFixed(2)} ms over ${plainFrames.length} frames   ratio (median) ` +
              `${(median(dragFrames) / median(plainFrames)).toFixed(2)}`);
  console.log(`frame interval (median):  level while dragging ${median(dragIntervals).toFixed(1)} ms   empty SDL page ` +
              `${median(plainIntervals).toFixed(1)} ms   ratio ${(median(dragIntervals) / median(plainIntervals)).toFixed(2)}`);
} finally {
  await browser.close();
  profile.remove();
  game.child.kill();
  empty.child.kill();
}

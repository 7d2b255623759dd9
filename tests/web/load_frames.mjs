// The worst frames of the web build while levels load and their music starts, in the machine's
// headless chromium as a phone: the main-loop time of every frame is recorded with the console's
// lines, from the menu's Play to the tutorial, and on through the tutorial (solved by its replay)
// to level 1. Pictures and music are decoded on the main thread there, between frames.
//   node tests/web/load_frames.mjs SITE_URL REPLAY_FOLDER
import { launchChromium, PhonePage } from "./phone.mjs";

const [siteUrl, replays] = process.argv.slice(2);
if (!siteUrl || !replays) {
  console.error("usage: node tests/web/load_frames.mjs SITE_URL REPLAY_FOLDER");
  process.exit(2);
}
const state = (name) => new RegExp(`Changing Gamestate to '${name}'/'IN_STATE'`);

// Every frame's start and main-loop time, and every console line, on the page's own clock.
async function record(phone) {
  await phone.page.evaluate(() => {
    window.loadFrames = [];
    window.loadLines = [];
    for (const name of ["log", "info", "warn", "error"]) {
      const original = console[name].bind(console);
      console[name] = (...args) => { window.loadLines.push([performance.now(), args.join(" ")]); original(...args); };
    }
    let begun = 0;
    Module.preMainLoop = () => { begun = performance.now(); };
    Module.postMainLoop = () => { window.loadFrames.push([begun, performance.now() - begun]); };
  });
}
const frames = (phone) => phone.page.evaluate(() => window.loadFrames);
const lines = (phone) => phone.page.evaluate(() => window.loadLines);

function worst(all, from, to) {
  const inside = all.filter(([at]) => at >= from && at <= to).map(([, ms]) => ms).sort((a, b) => b - a);
  const median = inside.length ? inside[Math.floor(inside.length / 2)] : NaN;
  return { worst: inside[0] ?? NaN, second: inside[1] ?? NaN, median, count: inside.length };
}
const show = (w) => `worst ${w.worst.toFixed(1)} ms, next ${w.second.toFixed(1)} ms, median ${w.median.toFixed(2)} ms ` +
                    `over ${w.count} frames`;

const { browser, profile } = await launchChromium();
try {
  const phone = await PhonePage.open(browser, siteUrl);
  await phone.waitFor(state("START_MENU"), 60000);
  await phone.pause(1500);
  await record(phone);
  const lineAt = async (pattern, after = 0) => {
    const found = (await lines(phone)).find(([at, text]) => at > after && pattern.test(text));
    return found ? found[0] : NaN;
  };
  const tapped = await phone.page.evaluate(() => performance.now());
  await phone.tap(540, 769);
  await phone.waitFor(state("MAIN_PHASE"), 30000);
  await phone.pause(4000);
  await phone.tap(540, 640);
  await phone.pause(2000);
  await phone.tap(540, 640);
  await phone.pause(1500);
  const cleared = phone.count(/LEVEL CLEARED/);
  await phone.playReplay(`${replays}/tutorial_solve.txt`);
  await phone.waitFor(/LEVEL CLEARED/, 30000, cleared);
  await phone.waitFor(state("LEVEL_CLEARED"), 30000);
  await phone.pause(1500);
  const next = await phone.page.evaluate(() => performance.now());
  await phone.tap(540, 730);
  await phone.waitFor(state("STORY_SCREEN"), 30000);
  await phone.pause(1500);
  const turned = await phone.page.evaluate(() => performance.now());
  await phone.tap(745, 1765);
  await phone.waitFor(state("MAIN_PHASE"), 30000);
  await phone.pause(4000);

  const all = await frames(phone);
  const tutorialIn = await lineAt(state("MAIN_PHASE"), tapped);
  const storyIn = await lineAt(state("STORY_SCREEN"), next);
  const levelIn = await lineAt(state("MAIN_PHASE"), turned);
  console.log(`menu to the tutorial (Play to 2 s after it shows):   ${show(worst(all, tapped, tutorialIn + 2000))}`);
  console.log(`cleared card to level 1's story (to 2 s after):       ${show(worst(all, next, storyIn + 2000))}`);
  console.log(`story to level 1 (card turned to 2 s after it shows): ${show(worst(all, turned, levelIn + 2000))}`);
  // A level's tracks are started between these two lines, inside one frame.
  const logged = await lines(phone);
  for (const [at, text] of logged) {
    if (at < tapped || !/START LEVEL AUDIO/.test(text)) continue;
    const started = logged.find(([later, line]) => later >= at && /fades in/.test(line));
    const startMs = started ? `${(started[0] - at).toFixed(1)} ms to start its tracks, ` : "";
    console.log(`level music starting: ${startMs}0.5 s before to 3 s after ${show(worst(all, at - 500, at + 3000))}`);
  }
  console.log(`all frames from Play on:  ${show(worst(all, tapped, Infinity))}`);
  if (process.env.ILVO_WEB_VERBOSE) {
    // Frames over 10 ms among the console's lines, in time order.
    const events = all.filter(([at, ms]) => at >= tapped && ms > 10).map(([at, ms]) => [at, `frame of ${ms.toFixed(1)} ms`]);
    for (const [at, text] of await lines(phone)) if (at >= tapped) events.push([at, `| ${text}`]);
    for (const [at, text] of events.sort((a, b) => a[0] - b[0])) console.log(`  ${(at - tapped).toFixed(0)} ms  ${text}`);
  }
} finally {
  await browser.close();
  profile.remove();
}

// Plays the web build in the machine's chromium as a phone would: 390 x 844 CSS pixels at a
// device pixel ratio of 3, touch only. The menu appears, Play is touched, the tutorial and level 1
// are solved with the touches of their recorded replays at the pace they were recorded, "LEVEL
// CLEARED" reaches the console, and after a reload and after closing the tab the progress is
// still there. Screenshots of the menu, the tutorial and the cleared card go to OUT_FOLDER.
//   node tests/web/play.mjs SITE_URL REPLAY_FOLDER OUT_FOLDER
import { launchChromium, PhonePage } from "./phone.mjs";

const [siteUrl, replays, out] = process.argv.slice(2);
if (!siteUrl || !replays || !out) {
  console.error("usage: node tests/web/play.mjs SITE_URL REPLAY_FOLDER OUT_FOLDER");
  process.exit(2);
}

const state = (name, loop = "IN_STATE") => new RegExp(`Changing Gamestate to '${name}'/'${loop}'`);
const failures = [];
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures.push(what);
}

const { browser, profile } = await launchChromium();
try {
  let phone = await PhonePage.open(browser, siteUrl);
  await phone.waitFor(state("START_MENU"), 60000);
  check(phone.saw(/No save file so far/), "a first visit starts without progress");
  await phone.pause(1500);
  await phone.screenshot(`${out}/menu.png`);

  // The menu's Play button; a fresh game starts with the tutorial.
  await phone.tap(540, 769);
  await phone.waitFor(state("MAIN_PHASE"), 30000);
  // The first time, the tutorial's two pages open by themselves after a moment: read, then Next twice.
  await phone.pause(3000);
  await phone.screenshot(`${out}/tutorial.png`);
  await phone.tap(540, 640);
  await phone.pause(2000);
  await phone.tap(540, 640);
  await phone.pause(1500);
  const clearedBefore = phone.count(/LEVEL CLEARED/);
  await phone.playReplay(`${replays}/tutorial_solve.txt`);
  if (process.env.ILVO_WEB_VERBOSE) await phone.screenshot(`${out}/after-tutorial-replay.png`);
  await phone.waitFor(/LEVEL CLEARED/, 30000, clearedBefore);
  check(true, "the tutorial is solved by touch: LEVEL CLEARED in the console");
  await phone.waitFor(state("LEVEL_CLEARED"), 30000);
  // Stored before the card shows: the save went to the browser's store right after its frame.
  check(await phone.savedInStore("save.dat"), "the cleared level is in the browser's store when its card shows");
  await phone.pause(1500);
  await phone.screenshot(`${out}/cleared.png`);

  // Next: level 1's story, its card turned, the level solved.
  await phone.tap(540, 730);
  await phone.waitFor(state("STORY_SCREEN"), 30000);
  await phone.pause(1500);
  await phone.tap(745, 1765);
  await phone.waitFor(state("MAIN_PHASE"), 30000);
  await phone.pause(1000);
  const clearedAfterTutorial = phone.count(/LEVEL CLEARED/);
  await phone.playReplay(`${replays}/level1_solve.txt`);
  await phone.waitFor(/LEVEL CLEARED/, 30000, clearedAfterTutorial);
  check(true, "level 1 is solved by touch");
  await phone.waitFor(state("LEVEL_CLEARED"), 30000);
  await phone.pause(1000);

  // A reload keeps the progress: no fresh start, and Play goes on at level 2's story.
  await phone.reload();
  await phone.waitFor(state("START_MENU"), 60000);
  check(!phone.saw(/No save file so far/), "after a reload the save file is read back");
  await phone.pause(1000);
  await phone.tap(540, 769);
  await phone.waitFor(/Changing Gamestate to '(STORY_SCREEN|MAIN_PHASE)'\/'IN_STATE'/, 30000);
  check(phone.saw(state("STORY_SCREEN")) && !phone.saw(state("MAIN_PHASE")),
        "after a reload Play goes on at the next level's story, not the tutorial");

  // A closed tab keeps it too.
  await phone.close();
  phone = await PhonePage.open(browser, siteUrl);
  await phone.waitFor(state("START_MENU"), 60000);
  check(!phone.saw(/No save file so far/), "after the tab was closed the save file is read back");
  check(phone.errors.length === 0, `no errors on the page${phone.errors.length ? ": " + phone.errors.join("; ") : ""}`);
  await phone.close();
} catch (error) {
  failures.push(String(error && error.stack || error));
  console.log(`FAIL ${error && error.message || error}`);
} finally {
  await browser.close();
  profile.remove();
}
if (failures.length) {
  console.log(`test-web: ${failures.length} check(s) failed`);
  process.exit(1);
}
console.log("test-web: all checks passed");

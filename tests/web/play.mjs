// Plays the web build in the machine's chromium as a phone would: 390 x 844 CSS pixels at a
// device pixel ratio of 3, touch only. The menu appears, Play is touched (which asks for full
// screen), and the whole game is played through its screens: every level solved with the touches
// of its replay at the pace it was written, "LEVEL CLEARED" in the console each time, up to the
// end screen. After level 1 the page is reloaded and the game goes on from its save; in level 4
// the phone is turned to landscape and back, the picture letterboxed and touches landing where
// it shows. A closed tab keeps the progress too. Screenshots go to OUT_FOLDER.
//   node tests/web/play.mjs SITE_URL REPLAY_FOLDER OUT_FOLDER
// REPLAY_FOLDER holds <scene>_solve.txt for the tutorial and the levels 1, 2, ... in play order.
import { existsSync } from "node:fs";
import { launchChromium, PhonePage, PHONE } from "./phone.mjs";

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
const levelReplay = (n) => `${replays}/level${n}_solve.txt`;
const LANDSCAPE_LEVEL = 4;
// The page plays in real time, and chromium draws the phone's canvas in software: on a machine of
// two cores or fewer, frames run late enough that the longer levels miss their touches now and
// then. There the game is played up to the landscape level; ILVO_WEB_LAST_LEVEL sets the last
// level played (0: all of them).
const LAST_LEVEL = Number(process.env.ILVO_WEB_LAST_LEVEL ?? 0);
const noErrors = (phone, when) =>
  check(phone.errors.length === 0, `no errors on the page ${when}${phone.errors.length ? ": " + phone.errors.join("; ") : ""}`);

// Solves the level in play with its replay; LEVEL CLEARED reaches the console and its card shows.
async function solve(phone, file, what, options) {
  const cleared = phone.count(/LEVEL CLEARED/);
  const cards = phone.count(state("LEVEL_CLEARED"));
  await phone.playReplay(file, options);
  await phone.waitFor(/LEVEL CLEARED/, 30000, cleared);
  check(true, `${what} is solved by touch`);
  await phone.waitFor(state("LEVEL_CLEARED"), 30000, cards);
}

// Touches (x, y) and waits for the console line `pattern` that follows.
async function tapThenSee(phone, x, y, pattern) {
  const seen = phone.count(pattern);
  await phone.tap(x, y);
  return phone.waitFor(pattern, 30000, seen);
}

// The canvas fills the page as it is now and the picture is fitted into it, centred, the rest
// black bars.
async function checkLetterbox(phone, what) {
  const { width, height, deviceScaleFactor } = phone.viewport;
  let canvas;
  for (let tries = 0; tries < 100; ++tries) {
    canvas = await phone.canvas();
    if (canvas.width === width * deviceScaleFactor && canvas.height === height * deviceScaleFactor) break;
    await phone.pause(50);
  }
  check(canvas.cssWidth === width && canvas.cssHeight === height &&
        canvas.width === width * deviceScaleFactor && canvas.height === height * deviceScaleFactor,
        `${what}: the canvas follows the page (${canvas.cssWidth} x ${canvas.cssHeight} CSS pixels, ` +
        `${canvas.width} x ${canvas.height} pixels)`);
  await phone.pause(500); // a frame or two at the new size
  const drawn = await phone.drawnArea();
  const picture = phone.picture();
  const inside = drawn && drawn.left >= picture.left - 1 && drawn.top >= picture.top - 1 &&
                 drawn.left + drawn.width <= picture.left + picture.width + 1 &&
                 drawn.top + drawn.height <= picture.top + picture.height + 1;
  const fills = drawn && drawn.width >= picture.width * 0.9 && drawn.height >= picture.height * 0.9;
  const show = (r) => r ? `${r.width.toFixed(0)} x ${r.height.toFixed(0)} at ${r.left.toFixed(0)}, ${r.top.toFixed(0)}` : "nothing";
  check(inside && fills, `${what}: the picture is letterboxed (drawn ${show(drawn)}, expected ${show(picture)})`);
}

const { browser, profile } = await launchChromium();
try {
  let phone = await PhonePage.open(browser, siteUrl);
  await phone.waitFor(state("START_MENU"), 60000);
  check(phone.saw(/No save file so far/), "a first visit starts without progress");
  await phone.pause(1500);
  await phone.screenshot(`${out}/menu.png`);
  await checkLetterbox(phone, "portrait menu");
  check((await phone.fullscreenRequests()).requests === 0, "no full screen before the first touch");

  // The menu's Play button; a fresh game starts with the tutorial. The first touch asks for full
  // screen, once; a headless browser may refuse it, and play goes on either way.
  await tapThenSee(phone, 540, 769, state("MAIN_PHASE"));
  const fullscreen = await phone.fullscreenRequests();
  check(fullscreen.requests === 1 && fullscreen.inGesture === 1 && fullscreen.outcomes.length === 1,
        `the first touch asks for full screen within its gesture (${fullscreen.outcomes.join(", ") || "no answer"})`);
  // The first time, the tutorial's two pages open by themselves after a moment: read, then Next twice.
  await phone.pause(3000);
  await phone.screenshot(`${out}/tutorial.png`);
  await phone.tap(540, 640);
  await phone.pause(2000);
  await phone.tap(540, 640);
  await phone.pause(1500);
  await solve(phone, `${replays}/tutorial_solve.txt`, "the tutorial");
  // Stored before the card shows: the save went to the browser's store right after its frame.
  check(await phone.savedInStore("save.dat"), "the cleared level is in the browser's store when its card shows");
  await phone.pause(1500);
  await phone.screenshot(`${out}/cleared.png`);
  check((await phone.fullscreenRequests()).requests === 1, "later touches do not ask for full screen again");

  // Next: level 1's story, its card turned, the level solved.
  await tapThenSee(phone, 540, 730, state("STORY_SCREEN"));
  await phone.pause(1500);
  await tapThenSee(phone, 745, 1765, state("MAIN_PHASE"));
  await phone.pause(1000);
  await solve(phone, levelReplay(1), "level 1");
  await phone.pause(1000);

  // A reload keeps the progress: no fresh start, and Play goes on at level 2's story.
  noErrors(phone, "up to level 1");
  await phone.reload();
  await phone.waitFor(state("START_MENU"), 60000);
  check(!phone.saw(/No save file so far/), "after a reload the save file is read back");
  await phone.pause(1000);
  await tapThenSee(phone, 540, 769, /Changing Gamestate to '(STORY_SCREEN|MAIN_PHASE)'\/'IN_STATE'/);
  check(phone.saw(state("STORY_SCREEN")) && !phone.saw(state("MAIN_PHASE")),
        "after a reload Play goes on at the next level's story, not the tutorial");

  // The rest of the game from there: turn the story's card, solve the level, Next.
  let level = 2;
  let retries = 0;
  let stories = 0; // seen before a reload
  for (; existsSync(levelReplay(level)) && (LAST_LEVEL === 0 || level <= LAST_LEVEL); ++level) {
    await phone.pause(1500);
    await tapThenSee(phone, 745, 1765, state("MAIN_PHASE"));
    await phone.pause(1000);
    await phone.screenshot(`${out}/level${level}.png`);
    let options;
    if (level === LANDSCAPE_LEVEL) {
      // Turned to landscape before the second move and back before the fourth: the moves in
      // between land on the pieces where the pillarboxed picture shows them.
      options = {
        beforeStroke: async (n) => {
          if (n === 1) {
            await phone.turn(PHONE.height, PHONE.width);
            await checkLetterbox(phone, `level ${level} turned to landscape`);
            await phone.screenshot(`${out}/landscape.png`);
          } else if (n === 3) {
            await phone.turn(PHONE.width, PHONE.height);
            await checkLetterbox(phone, `level ${level} turned back to portrait`);
          }
        },
      };
    }
    try {
      await solve(phone, levelReplay(level), `level ${level}`, options);
    } catch (error) {
      // The page plays in real time: on a loaded machine a touch can reach the game frames late.
      // A level that does not clear is played once more after a reload (Play goes on at its
      // story); the retry is reported, and a second miss fails.
      if (retries > 0 || !/LEVEL CLEARED/.test(String(error && error.message))) throw error;
      ++retries;
      console.log(`note level ${level} did not clear (${error.message}); played again after a reload`);
      await phone.screenshot(`${out}/level${level}-missed.png`);
      noErrors(phone, `up to the missed level ${level}`);
      stories += phone.count(state("STORY_SCREEN"));
      await phone.reload();
      await phone.waitFor(state("START_MENU"), 60000);
      await phone.pause(1000);
      await tapThenSee(phone, 540, 769, state("STORY_SCREEN"));
      await phone.pause(1500);
      await tapThenSee(phone, 745, 1765, state("MAIN_PHASE"));
      await phone.pause(1000);
      await solve(phone, levelReplay(level), `level ${level}, played again,`, options);
    }
    await phone.pause(1000);
    await tapThenSee(phone, 540, 730, /Changing Gamestate to '(STORY_SCREEN|GAME_WON)'\/'IN_STATE'/);
  }
  if (existsSync(levelReplay(level))) {
    console.log(`note levels ${level} and later are not played here (ILVO_WEB_LAST_LEVEL=${LAST_LEVEL})`);
  } else {
    check(phone.saw(state("GAME_WON")) && stories + phone.count(state("STORY_SCREEN")) === level - 2 + retries,
          `after level ${level - 1}, the last, Next shows the end screen`);
    await phone.pause(1500);
    await phone.screenshot(`${out}/end.png`);
  }

  // A closed tab keeps it too.
  noErrors(phone, "from the reload to the end");
  await phone.close();
  phone = await PhonePage.open(browser, siteUrl);
  await phone.waitFor(state("START_MENU"), 60000);
  check(!phone.saw(/No save file so far/), "after the tab was closed the save file is read back");
  noErrors(phone, "after the tab was opened again");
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

#!/usr/bin/env bash
# A thirteenth level added as the README's "Adding a level" says, with data only: its scene,
# record, texts, music clips and replays from tests/data/level13 go into a copy of the content,
# the catalogue and the last level's link are extended, and then the content checker passes and
# the level replay test plays the new level (solved and failed) with no change to any code.
#   level13_fixture_test.sh <build folder> <source folder>
set -euo pipefail
build="$1"
src="$2"
fixture="$src/tests/data/level13"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
content="$work/content"
cp -r "$src/content" "$content"

# Steps 2 and 3: the scene and the record, the catalogue's end and the last level's link.
cp "$fixture/scenes/Level13.json" "$content/scenes/"
cp "$fixture/assets/Level13.json" "$content/assets/"
sed -i 's|"assets/Level12.json"\]|"assets/Level12.json", "assets/Level13.json"]|' "$content/assets/AllLevels.json"
sed -i 's|"continueWithLevel": null|"continueWithLevel": "assets/Level13.json"|' "$content/assets/Level12.json"
grep -q Level13 "$content/assets/AllLevels.json" || { echo "FAIL: the catalogue was not extended"; exit 1; }
grep -q Level13 "$content/assets/Level12.json" || { echo "FAIL: level 12 does not lead on"; exit 1; }
# Step 4: the name and story in every language, and the music clips.
cat "$fixture/Localization.csv" >> "$content/Localization.csv"
cp "$content/bundles/music/level1Music.ogg" "$content/bundles/music/level13Music.ogg"
cp "$content/bundles/music/level1Vocals.ogg" "$content/bundles/music/level13Vocals.ogg"
# Step 6: the replays beside the shipped ones.
replays="$work/replays"
cp -r "$src/tests/e2e/replays" "$replays"
cp "$fixture/replays/"*.txt "$replays/"

"$build/tools/content_check" "$content" "$build/generated" || { echo "FAIL: the checker refused level 13"; exit 1; }
ILVO_CONTENT_DIR="$content" ILVO_REPLAY_DIR="$replays" "$build/tests/ilvo_game_tests" \
    --gtest_filter='Content/LevelReplayTest.*/level13:Content/LevelReplayTest.*/level12:LevelReplay.EveryCatalogueLevelHasAReplayPair' \
    --gtest_brief=1
echo "level 13 fixture test passed"

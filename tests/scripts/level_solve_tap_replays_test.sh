#!/usr/bin/env bash
# The solver's shortest solutions, written with taps only, clear every level in the game itself
# when the player lets taps move pieces (the TapToMove preference on in the data folder). As with
# the drag replays, the levels are played in catalogue order with one data folder.
#
#   level_solve_tap_replays_test.sh <build folder> <content folder>
set -euo pipefail
build="$1"
content="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/tools/level_solve" "$content" "$build/generated" --replay "$work/replays" --taps >"$work/proof.txt" || {
    cat "$work/proof.txt"
    exit 1
}
mkdir -p "$work/data"
# The tutorial pages that open by themselves count as read: a replay does not close them.
printf '{"TapToMove": 1, "TutorialSeen.TUTORIAL_TOUCH": 1}\n' >"$work/data/preferences.json"
failed=0
while read -r number scene; do
    replay="$work/replays/$(echo "$scene" | tr '[:upper:]' '[:lower:]')_solve.txt"
    if grep -Eq 'touch (moved|stationary)' "$replay"; then
        echo "level $number ($scene): the tap replay moves a finger"
        failed=1
    fi
    if ! "$build/app/ilvo" --headless --data-dir "$work/data" --level "$number" --replay "$replay" \
        >"$work/run.txt" 2>&1 || ! grep -q "LEVEL CLEARED" "$work/run.txt"; then
        echo "level $number ($scene): the solver's tap replay did not clear it"
        tail -n 20 "$work/run.txt"
        failed=1
    fi
done < <(sed -n 's/^level \([0-9]*\) (\(.*\)):$/\1 \2/p' "$work/proof.txt")
exit "$failed"

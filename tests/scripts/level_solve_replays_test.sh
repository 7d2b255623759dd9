#!/usr/bin/env bash
# The solver's shortest solutions, written as replays, clear every level in the game itself. The
# levels are played in catalogue order with one data folder, as a player goes through the game,
# so a level that wants a card finds the cards of the levels before it in the collection.
# With DX DY every touch lands that many screen pixels beside where the replay aims (a browser
# reads touches to whole CSS pixels: up to five screen pixels left and up on a phone turned to
# landscape), so a finger put at the very edge of a piece misses it.
#
#   level_solve_replays_test.sh <build folder> <content folder> [DX DY]
set -euo pipefail
build="$1"
content="$2"
dx="${3:-0}"
dy="${4:-0}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/tools/level_solve" "$content" "$build/generated" --replay "$work/replays" >"$work/proof.txt" || {
    cat "$work/proof.txt"
    exit 1
}
# "level N (Scene):" lines name the levels in play order.
failed=0
while read -r number scene; do
    replay="$work/replays/$(echo "$scene" | tr '[:upper:]' '[:lower:]')_solve.txt"
    if [[ "$dx" != 0 || "$dy" != 0 ]]; then
        awk -v dx="$dx" -v dy="$dy" '$2 == "touch" { $5 += dx; $6 += dy } { print }' "$replay" >"$work/off.txt"
        replay="$work/off.txt"
    fi
    if ! "$build/app/ilvo" --headless --data-dir "$work/data" --level "$number" --replay "$replay" \
        >"$work/run.txt" 2>&1 || ! grep -q "LEVEL CLEARED" "$work/run.txt"; then
        echo "level $number ($scene): the solver's replay did not clear it"
        tail -n 20 "$work/run.txt"
        failed=1
    fi
done < <(sed -n 's/^level \([0-9]*\) (\(.*\)):$/\1 \2/p' "$work/proof.txt")
exit "$failed"

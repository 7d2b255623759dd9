#!/usr/bin/env bash
# The solver's shortest solutions, written as replays, clear every level in the game itself. The
# levels are played in catalogue order with one data folder, as a player goes through the game,
# so a level that wants a card finds the cards of the levels before it in the collection.
#
#   level_solve_replays_test.sh <build folder> <content folder>
set -euo pipefail
build="$1"
content="$2"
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
    if ! "$build/app/ilvo" --headless --data-dir "$work/data" --level "$number" --replay "$replay" \
        >"$work/run.txt" 2>&1 || ! grep -q "LEVEL CLEARED" "$work/run.txt"; then
        echo "level $number ($scene): the solver's replay did not clear it"
        tail -n 20 "$work/run.txt"
        failed=1
    fi
done < <(sed -n 's/^level \([0-9]*\) (\(.*\)):$/\1 \2/p' "$work/proof.txt")
exit "$failed"

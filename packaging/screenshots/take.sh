#!/usr/bin/env bash
# Takes the screenshots the AppStream file shows, with the game headless, into this folder:
#   packaging/screenshots/take.sh [build folder]     (default: build/)
# Run it after the screens or levels it shows have changed, and commit the PNG files.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$here/../.."
build="${1:-${ILVO_BUILD_DIR:-$root/build}}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
replays="$root/tests/e2e/replays"
shot() { # name, then the game's options
    local name="$1"
    shift
    "$build/app/ilvo" --headless --window 720x1280 --seed 1 --data-dir "$data" --screenshot "$here/$name.png" "$@" \
        >/dev/null 2>&1
    echo "screenshots: $name.png"
}
shot menu --frames 240
shot story --level 3 --frames 400
shot drawbridge --level 3 --replay "$replays/level3_solve.txt" --frames 60
shot letter --level 7 --replay "$replays/level7_solve.txt" --frames 300

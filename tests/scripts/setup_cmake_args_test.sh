#!/usr/bin/env bash
# scripts/setup hands ILVO_CMAKE_ARGS to cmake split as a shell would split it, without running
# anything in it. A stand-in cmake on PATH records the arguments it gets.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cat >"$work/bin/cmake" <<'STUB'
#!/usr/bin/env bash
printf '%s\n' "$@" >"$ILVO_TEST_ARGS_FILE"
STUB
chmod +x "$work/bin/cmake"

check() {
    local args="$1" expected="$2"
    rm -f "$work/args"
    PATH="$work/bin:$PATH" ILVO_TEST_ARGS_FILE="$work/args" ILVO_BUILD_DIR="$work/build" \
        ILVO_CMAKE_ARGS="$args" "$root/scripts/setup" >/dev/null
    local got
    got="$(tail -n +8 "$work/args")"
    if [[ "$got" != "$expected" ]]; then
        echo "ILVO_CMAKE_ARGS=$args"
        echo "expected:"; echo "$expected"
        echo "got:"; echo "$got"
        exit 1
    fi
}

check "" ""
check "-DILVO_FUZZ=OFF -DILVO_BUILD_BENCH=OFF" $'-DILVO_FUZZ=OFF\n-DILVO_BUILD_BENCH=OFF'
check "-DCMAKE_CXX_FLAGS='-fsanitize=address,undefined -fno-omit-frame-pointer'" \
    "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-omit-frame-pointer"
check '-DA="two words" -DB="$(touch '"$work"'/ran)"' $'-DA=two words\n-DB=$(touch '"$work"$'/ran)'
[[ ! -e "$work/ran" ]] || { echo "a command in ILVO_CMAKE_ARGS was run"; exit 1; }

if PATH="$work/bin:$PATH" ILVO_TEST_ARGS_FILE="$work/args" ILVO_BUILD_DIR="$work/build" \
    ILVO_CMAKE_ARGS="-DA='unclosed" "$root/scripts/setup" >/dev/null 2>&1; then
    echo "an unmatched quote was accepted"
    exit 1
fi
echo "setup splits ILVO_CMAKE_ARGS as a shell would"

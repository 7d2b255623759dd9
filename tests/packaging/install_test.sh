#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays the installed game headless with the build
# folder and the source tree's content out of reach (a private mount namespace covers them where
# the system allows one), so that it can only use what was installed: its content, its art, its
# music and its libraries.
#   install_test.sh <build folder> <source folder>
set -euo pipefail
build="$(cd "$1" && pwd)"
source="$(cd "$2" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() {
    echo "install_test: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed"
for file in bin/ilvo bin/ilvo-content-check share/ilvo/content/project.json share/ilvo/generated/bundleserver/music \
    share/ilvo/generated/art/ui/cardBox.png share/applications/example.tovanel.ilvo.desktop \
    share/metainfo/example.tovanel.ilvo.metainfo.xml share/icons/hicolor/48x48/apps/example.tovanel.ilvo.png \
    share/icons/hicolor/scalable/apps/example.tovanel.ilvo.svg share/man/man6/ilvo.6.gz \
    share/man/man1/ilvo-content-check.1.gz; do
    [[ -e "$prefix/$file" ]] || fail "$file was not installed"
done
[[ ! -e "$prefix/share/ilvo/content/CMakeLists.txt" ]] || fail "the build's own files were installed with the content"
if readelf -d "$prefix/bin/ilvo" | grep -F "$build"; then fail "the installed game still looks for libraries in $build"; fi

# Run the installed game (and its checker) with the build folder and the source content hidden.
play=("$prefix/bin/ilvo" --headless --frames 120 --screenshot "$work/shot.png" --data-dir "$work/data")
check=("$prefix/bin/ilvo-content-check" "$prefix/share/ilvo/content" "$prefix/share/ilvo/generated")
run() {
    env -u ILVO_CONTENT_DIR -u ILVO_GENERATED_DIR -u ILVO_MUSIC_BUNDLE_URL "$@"
}
if unshare -rm true 2>/dev/null; then
    hide="mount -t tmpfs none $(printf '%q' "$build") && mount -t tmpfs none $(printf '%q' "$source/content")"
    run unshare -rm sh -c "$hide && $(printf '%q ' "${play[@]}")" >"$work/play.log" 2>&1 || status=$?
    run unshare -rm sh -c "$hide && $(printf '%q ' "${check[@]}")" >"$work/check.log" 2>&1 || fail "$(cat "$work/check.log")"
else
    echo "install_test: no private mount namespace here; the build folder stays visible"
    run "${play[@]}" >"$work/play.log" 2>&1 || status=$?
    run "${check[@]}" >"$work/check.log" 2>&1 || fail "$(cat "$work/check.log")"
fi
cat "$work/play.log"
[[ "${status:-0}" == 0 ]] || fail "the installed game exited with ${status}"
grep -qF "[info] Content from: $prefix/share/ilvo/content" "$work/play.log" || fail "the content was not taken from the prefix"
grep -qF "Music successfully loaded" "$work/play.log" || fail "the installed music bundle was not found"
if grep -F "[error]" "$work/play.log"; then fail "the installed game logged errors"; fi
[[ -s "$work/shot.png" ]] || fail "no screenshot was written"
echo "install_test: the game installed in $prefix plays on its own"

#!/usr/bin/env bash
# Builds the Debian package of the build folder with cpack and checks what it holds and declares.
#   package_test.sh <build folder>
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "package_test: $*" >&2
    exit 1
}

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || fail "cpack failed: $(cat "$work/cpack.log")"
shopt -s nullglob
debs=("$work"/ilvo_*_*.deb)
((${#debs[@]} == 1)) || fail "expected one ilvo_<version>_<arch>.deb, found: ${debs[*]:-none}"
deb="${debs[0]}"
echo "package_test: $(basename "$deb")"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
for file in /usr/bin/ilvo /usr/bin/ilvo-content-check /usr/share/ilvo/content/project.json \
    /usr/share/ilvo/content/scenes/MainScene.json /usr/share/ilvo/generated/art/ui/cardBox.png \
    /usr/share/ilvo/generated/bundleserver/music /usr/share/applications/example.tovanel.ilvo.desktop \
    /usr/share/metainfo/example.tovanel.ilvo.metainfo.xml /usr/share/icons/hicolor/256x256/apps/example.tovanel.ilvo.png \
    /usr/share/man/man6/ilvo.6.gz; do
    grep -qxF "$file" "$work/files" || fail "$file is missing from the package"
done
depends="$(dpkg-deb -f "$deb" Depends)"
echo "package_test: Depends: $depends"
for package in fonts-dejavu-core fonts-noto-cjk libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libbox2d; do
    [[ "$depends" == *"$package"* ]] || fail "the package does not depend on $package"
done
[[ "$(dpkg-deb -f "$deb" Package)" == ilvo ]] || fail "the package is not named ilvo"
echo "package_test: the package holds the game, its data and its desktop files"

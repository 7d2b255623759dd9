#!/usr/bin/env bash
# Validates the desktop entry and the AppStream file the build makes, offline.
#   desktop_files_test.sh <source folder> <build folder>
set -euo pipefail
desktop-file-validate "$1/packaging/example.tovanel.ilvo.desktop"
appstreamcli validate --no-net "$2/packaging/example.tovanel.ilvo.metainfo.xml"

#!/usr/bin/env bash
# The layer check passes on the repository and names each upward include of a small fixture tree.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
check="$here/../../scripts/check-layers"
"$check" "$here/../.."
set +e
out="$("$check" "$here/layers-fixture")"
code=$?
set -e
fail() { echo "FAIL: $*"; echo "$out"; exit 1; }
((code == 1)) || fail "the fixture's upward includes should fail the check (exit $code)"
grep -q 'platform/engine/Upward.cpp:[0-9]*: .*includes a layer above platform' <<<"$out" || fail "upward include not named"
grep -q 'framework/core/Direct.cpp:[0-9]*: .*reaches a library' <<<"$out" || fail "direct SDL include not named"
if grep -q 'Fine.cpp' <<<"$out"; then fail "a downward include was reported"; fi
((2 == $(grep -c . <<<"$out"))) || fail "expected exactly two findings"
echo "check-layers test passed"

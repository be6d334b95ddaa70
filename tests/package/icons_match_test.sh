#!/usr/bin/env bash
# The committed icons are what the icon generator draws today: icons_match_test.sh ICONGEN ICONS_DIR.
set -euo pipefail
work=$(mktemp -d /tmp/rs-icons-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$1" "$work" >/dev/null
status=0
for made in "$work"/*; do
    cmp -s "$made" "$2/$(basename "$made")" || { echo "FAILED: $(basename "$made") differs; regenerate with rs_icongen"; status=1; }
done
[ "$status" -eq 0 ] && echo "PASSED: $(ls "$work" | wc -l) icons match"
exit "$status"

#!/usr/bin/env bash
# The game read entirely from one packed data archive, as installed: archive_run_test.sh BUILD_DIR
# SOURCE_DIR. Packs the assets (and the fonts of the installed data) with rs_datapack, then checks
# every scene and template and plays a level headless with RS_ASSETS naming the archive, from a
# folder that holds no data.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d /tmp/rs-archive-test.XXXXXX)
trap 'rm -rf "$work"' EXIT

"$build/tools/datapack/rs_datapack" "$work/data.zip" "$source/assets" "$build/data-extra"
cd "$work"
export RS_ASSETS="$work/data.zip" SDL_AUDIODRIVER=dummy
"$build/src/game/ringsquad" check | tail -1
"$build/src/game/ringsquad" --headless --scene 1 --frames 600 --data-dir "$work/data" --log "$work/run.log" >/dev/null
grep -q "data from $work/data.zip" "$work/run.log" || { echo "FAILED: the archive was not the data"; exit 1; }
if grep -E '^error: .*(cannot open|data archive|not found)' "$work/run.log" | head -5 | grep .; then
    echo "FAILED: errors while playing from the archive"
    exit 1
fi
echo "PASSED: checked and played from $(basename "$RS_ASSETS")"

#!/usr/bin/env bash
# The same battle in both builds: the autopilot plays Level_01 from a new save at one seed, headless,
# in this desktop build and in the browser build's module under node; the two must end with the same
# levels won and lost and the same cash, their end frames within 2 %.
#   node_battle.sh DESKTOP_PROGRAM SITE_FOLDER
# Exits 77 (skipped) with the reason where node or the browser build is missing.
set -euo pipefail
desktop=${1:?usage: node_battle.sh DESKTOP_PROGRAM SITE_FOLDER}
site=${2:?usage: node_battle.sh DESKTOP_PROGRAM SITE_FOLDER}
skip() {
    echo "SKIPPED: the same-battle test cannot run here: $*"
    exit 77
}
command -v node >/dev/null || skip "node is not installed (scripts/setup installs it)"
[ -f "$site/ringsquad.wasm" ] || skip "no browser build in $site (web.build makes it)"

run=(--headless --autoplay --levels 1 --seed 5)
work=$(mktemp -d /tmp/rs-node-battle.XXXXXX)
trap 'rm -rf "$work"' EXIT
# Both from a new save: the desktop's in a folder of its own, the module's in its memory file system.
"$desktop" "${run[@]}" --data-dir "$work/data" >"$work/desktop.txt" 2>"$work/desktop.err" ||
    { cat "$work/desktop.err" "$work/desktop.txt"; echo "FAILED: the desktop run"; exit 1; }
(cd "$site" && node --no-experimental-fetch ringsquad.js "${run[@]}") >"$work/node.txt" 2>"$work/node.err" ||
    { cat "$work/node.err" "$work/node.txt"; echo "FAILED: the run under node"; exit 1; }

# The module's log lines end in a colour reset; the summary lines do not, but strip it anyway.
field() { # FILE PATTERN: the first line of the summary that matches
    sed 's/\x1b\[[0-9;]*m//g' "$1" | grep -m1 -E "$2" || true
}
status=0
compare() { # WHAT PATTERN
    local d n
    d=$(field "$work/desktop.txt" "$2")
    n=$(field "$work/node.txt" "$2")
    if [ -z "$d" ] || [ "$d" != "$n" ]; then
        echo "FAILED: $1 differs: desktop '${d:-none}', node '${n:-none}'"
        status=1
    else
        echo "ok: $1: $d"
    fi
}
compare "levels won and lost" '^autopilot: [0-9]+ level\(s\) won'
compare "cash" '^autopilot: cash shown on screen:'

frames() { field "$1" '^autopilot: [0-9]+ frame\(s\) run' | awk '{ print $2 }'; }
df=$(frames "$work/desktop.txt")
nf=$(frames "$work/node.txt")
if [ -z "$df" ] || [ -z "$nf" ] || [ "$df" -le 0 ] ||
    [ $(((nf > df ? nf - df : df - nf) * 100)) -gt $((df * 2)) ]; then
    echo "FAILED: end frames differ by more than 2 %: desktop ${df:-none}, node ${nf:-none}"
    status=1
else
    echo "ok: end frame: desktop $df, node $nf"
fi
[ "$status" -eq 0 ] || { echo "--- desktop"; cat "$work/desktop.txt"; echo "--- node"; cat "$work/node.txt"; }
exit "$status"

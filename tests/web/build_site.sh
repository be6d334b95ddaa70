#!/usr/bin/env bash
# Builds the browser site for the web tests (scripts/web --build), or exits 77 with the reason when
# this machine cannot (no emscripten, no deb-src entry to fetch the libraries' sources).
set -euo pipefail
cd "$(dirname "$0")/../.."
skip() {
    echo "SKIPPED: the browser build cannot be made here: $*"
    exit 77
}
command -v emcc >/dev/null || skip "emscripten is not installed (scripts/setup installs it)"
command -v node >/dev/null || skip "node is not installed (scripts/setup installs it)"
scripts/web-libs --key >/dev/null 2>&1 || skip "$(scripts/web-libs --key 2>&1 | tail -1)"
# The site builds beside the other tests and is the longest of them: half the machine's cores.
half=$(( $(nproc) / 2 ))
RS_JOBS=${RS_JOBS:-$(( half > 2 ? half : 2 ))} exec scripts/web --build

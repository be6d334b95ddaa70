#!/usr/bin/env bash
# scripts/debian-mirror against apt configurations in both forms: the classic one-line
# sources.list (as a Debian installer and debootstrap leave it), deb822 .sources files, options in
# brackets, a disabled stanza, only a security entry, and none at all.
set -euo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/debian-mirror
work=$(mktemp -d /tmp/rs-mirror-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
codename=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-bookworm}") || codename=bookworm
[ -n "$codename" ] || codename=bookworm

failures=0
# case NAME EXPECTED(--suite output, or "fail") FILE=CONTENT...
case_() {
    local name=$1 expected=$2
    shift 2
    rm -rf "$work/apt"
    mkdir -p "$work/apt/sources.list.d"
    local spec
    for spec in "$@"; do
        printf '%b' "${spec#*=}" >"$work/apt/${spec%%=*}"
    done
    local got
    if got=$(RS_APT_DIR=$work/apt "$script" --suite 2>"$work/err"); then :; else got=fail; fi
    if [ "$got" = "$expected" ]; then
        echo "ok: $name"
    else
        echo "FAILED: $name: expected '$expected', got '$got' ($(cat "$work/err"))"
        failures=$((failures + 1))
    fi
    if [ "$got" = fail ] && ! grep -q "no 'deb' entry" "$work/err"; then
        echo "FAILED: $name: no reason given"
        failures=$((failures + 1))
    fi
}
c=$codename
case_ "classic sources.list only" "http://m.example/debian $c -" \
    "sources.list=# comment\ndeb http://m.example/debian $c main\ndeb http://m.example/debian-security $c-security main\n"
case_ "classic with options and a trailing slash" "http://m.example/debian $c /k.gpg" \
    "sources.list=deb [arch=amd64 signed-by=/k.gpg] http://m.example/debian/ $c main contrib\n"
case_ "deb822 .sources" "http://n.example/debian $c /usr/share/keyrings/debian-archive-keyring.gpg" \
    "sources.list.d/debian.sources=Types: deb\nURIs: http://n.example/debian\nSuites: $c $c-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\nTypes: deb\nURIs: http://n.example/debian-security\nSuites: $c-security\nComponents: main\n"
case_ "a disabled stanza is passed over" "http://b.example/debian $c -" \
    "sources.list.d/a.sources=Types: deb\nURIs: http://a.example/debian\nSuites: $c\nEnabled: no\n\nTypes: deb\nURIs: http://b.example/debian\nSuites: $c\n"
case_ "deb-src and security entries only" fail \
    "sources.list=deb-src http://m.example/debian $c main\ndeb http://m.example/debian-security $c-security main\n"
case_ "no apt sources at all" fail
echo "$(( 6 - failures )) passed, $failures failed"
[ "$failures" -eq 0 ]

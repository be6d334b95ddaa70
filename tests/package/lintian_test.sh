#!/usr/bin/env bash
# The game's .deb as Debian's own checkers see it: lintian_test.sh BUILD_DIR. Makes the package of
# this build with cpack and fails on any lintian error or warning (the informational tags are
# printed, not judged), then validates the AppStream metadata it installs with appstreamcli.
set -euo pipefail
build=${1:?usage: lintian_test.sh BUILD_DIR}
for tool in cpack lintian appstreamcli; do
    command -v "$tool" >/dev/null || { echo "FAILED: $tool is not installed (scripts/setup installs it)"; exit 1; }
done
work=$(mktemp -d /tmp/rs-lintian-test.XXXXXX)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log"
    echo "FAILED: cpack could not make the package"
    exit 1
}
deb=$(ls "$work"/pkg/ringsquad_*.deb)
echo "== lintian $(basename "$deb")"
status=0
lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || status=$?
# Lintian warns when run as root; that line is not about the package.
grep -v 'running with root privileges' "$work/lintian.log" || true
if [ "$status" -ne 0 ]; then
    echo "FAILED: lintian reports errors or warnings (above)"
    exit 1
fi

echo "== appstreamcli validate"
mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
metainfo=$(ls "$work"/root/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net --explain "$metainfo" || { echo "FAILED: the AppStream metadata does not validate"; exit 1; }
for file in usr/games/ringsquad usr/share/man/man6/ringsquad.6.gz usr/share/doc/ringsquad/changelog.gz \
            usr/share/icons/hicolor/scalable/apps/ringsquad.svg; do
    [ -e "$work/root/$file" ] || { echo "FAILED: the package has no $file"; exit 1; }
done
echo "PASSED: lintian finds no error or warning and the AppStream metadata validates"

#!/usr/bin/env bash
# Installs the game's .deb into a fresh Debian 12 root and plays it there, headless, from its data
# archive: deb_install_test.sh BUILD_DIR. Exits 77 (CTest: skipped) with the reason when this machine
# cannot (not root, no debootstrap, no chroot, no package mirror).
#
# A pristine root made by debootstrap is cached in $RS_DEB_ROOT_CACHE (default
# /var/cache/ringsquad/bookworm-root) and copied for every run, and the packages apt fetches into
# it are kept in $RS_DEB_APT_CACHE (default /var/cache/ringsquad/apt-archives): the first run takes a
# few minutes, later ones well under one. Neither is ever changed by a run.
set -euo pipefail

build=${1:?usage: deb_install_test.sh BUILD_DIR}
cache=${RS_DEB_ROOT_CACHE:-/var/cache/ringsquad/bookworm-root}
apt_cache=${RS_DEB_APT_CACHE:-/var/cache/ringsquad/apt-archives}

skip() {
    echo "SKIPPED: the .deb install test cannot run here: $*"
    exit 77
}

[ "$(id -u)" -eq 0 ] || skip "it needs root (chroot, mount); run as root to include it"
command -v debootstrap >/dev/null || skip "debootstrap is not installed (scripts/setup installs it)"
command -v cpack >/dev/null || skip "cpack is not installed"

# The host's own Debian mirror, for debootstrap and for apt inside the root, in whichever form the
# host's apt sources are written.
mirror_script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/debian-mirror
mirror=$("$mirror_script" 2>&1) || skip "no Debian mirror found in the host's apt sources (${mirror#debian-mirror: })"

work=$(mktemp -d /tmp/rs-deb-test.XXXXXX)
root=$work/root
cleanup() {
    for m in "$root/var/cache/apt/archives" "$root/proc" "$root/dev"; do
        mountpoint -q "$m" 2>/dev/null && umount -l "$m"
    done
    rm -rf "$work"
}
trap cleanup EXIT

echo "== package"
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log"
    echo "FAILED: cpack could not make the package"
    exit 1
}
deb=$(ls "$work"/pkg/ringsquad_*.deb)
dpkg-deb --field "$deb" Package Version Section Depends Installed-Size
dpkg-deb --contents "$deb" | awk '{print $6}' | grep -E 'games/ringsquad$|data.zip$|\.desktop$|256x256/apps/ringsquad.png$|doc/ringsquad/copyright$|libringsquad.so$|man6/ringsquad.6.gz$'

echo "== fresh Debian 12 root"
if [ ! -x "$cache/bin/sh" ]; then
    mkdir -p "$(dirname "$cache")"
    rm -rf "$cache.partial"
    debootstrap --variant=minbase bookworm "$cache.partial" "$mirror" >"$work/debootstrap.log" 2>&1 || {
        tail -5 "$work/debootstrap.log"
        rm -rf "$cache.partial"
        skip "debootstrap could not make a Debian 12 root from $mirror"
    }
    mv "$cache.partial" "$cache"
fi
cp -a "$cache" "$root"
chroot "$root" /bin/true 2>/dev/null || skip "chroot does not work on this machine"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
# The host's sources (bookworm, its updates and security), so the package's dependencies resolve to
# the versions it was built against.
if ls /etc/apt/sources.list.d/*.sources >/dev/null 2>&1; then
    rm -f "$root/etc/apt/sources.list"
    cp /etc/apt/sources.list.d/*.sources "$root/etc/apt/sources.list.d/"
fi
mkdir -p "$apt_cache/partial" "$root/var/cache/apt/archives"
mount --bind "$apt_cache" "$root/var/cache/apt/archives"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
cp "$deb" "$root/tmp/"

echo "== apt-get install ./$(basename "$deb")"
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get update -qq >"$work/apt.log" 2>&1 ||
    { tail -5 "$work/apt.log"; skip "apt-get update inside the root failed (no network to the mirror?)"; }
chroot "$root" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")" >>"$work/apt.log" 2>&1 ||
    { tail -20 "$work/apt.log"; echo "FAILED: the package does not install"; exit 1; }
grep -E '^(Setting up|Unpacking) ringsquad' "$work/apt.log" || true

run() {
    chroot "$root" env -i PATH=/usr/games:/usr/bin:/bin HOME=/tmp SDL_AUDIODRIVER=dummy "$@"
}
echo "== the installed game"
run ringsquad --version
# From its archive, never from the current folder: start it from one without any data.
run sh -c 'cd / && ringsquad check' | tail -1
run sh -c 'cd /tmp && ringsquad --headless --autoplay --data-dir /tmp/rsdata --log /tmp/rs.log' >"$work/play.log" 2>&1 || {
    tail -20 "$work/play.log"
    echo "FAILED: the installed game did not play through"
    exit 1
}
tail -5 "$work/play.log"
grep -q 'data from /usr/share/ringsquad/data.zip' "$root/tmp/rs.log" ||
    { grep -i 'data' "$root/tmp/rs.log" | head -3; echo "FAILED: the game did not read its data archive"; exit 1; }
# A frame on OpenGL ES through EGL, with no display at all.
run env SDL_VIDEODRIVER=offscreen ringsquad --gles --frames 30 --data-dir /tmp/rsdata --screenshot /tmp/gles.png \
    >"$work/gles.log" 2>&1 || { tail -10 "$work/gles.log"; echo "FAILED: no OpenGL ES frame"; exit 1; }
grep -m1 'GlWindow' "$work/gles.log" || true
[ -s "$root/tmp/gles.png" ] || { echo "FAILED: no screenshot"; exit 1; }
echo "PASSED: the .deb installs in a fresh Debian 12 root and plays from its data archive"

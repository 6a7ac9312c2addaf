#!/usr/bin/env bash
# Installs a built package, starts the program with the menu entry's command under Xvfb, checks
# that the packaged server became healthy and serves the packaged console, then removes the
# package again. As root:  packaging/smoke-test.sh build-package/kestravane-orvex-desktop_*.deb
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
deb=$(realpath "${1:?usage: smoke-test.sh PACKAGE.deb}")
pkg=kestravane-orvex-desktop
lib=/usr/lib/$pkg
fail() { echo "smoke-test: FAIL: $*" >&2; exit 1; }

(($(id -u) == 0)) || fail "needs root (dpkg)"
dpkg-query -W -f='${Status}' $pkg 2>/dev/null | grep -q 'install ok installed' &&
    fail "$pkg is already installed; remove it first"

tmp=$(mktemp -d)
app_pid=""
xvfb_pid=""
cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && wait "$xvfb_pid" 2>/dev/null || true
    rm -f "$lib/binaries/console/smoke-marker.txt"
    dpkg -r $pkg >/dev/null 2>&1 || true
    rm -rf "$tmp"
}
trap cleanup EXIT

apt-get install -y -q "$deb" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "the package did not install"; }
echo "installed: $(dpkg-query -W -f='${Package} ${Version}' $pkg)"

entry=/usr/share/applications/$pkg.desktop
grep -qx 'MimeType=x-scheme-handler/orvex;' "$entry" || fail "the desktop entry does not register orvex: links"
for size in 32x32 64x64 128x128 256x256 512x512; do
    [[ -f /usr/share/icons/hicolor/$size/apps/$pkg.png ]] || fail "icon $size missing"
done
[[ -x $lib/binaries/kestravane-orvex-native && -f $lib/binaries/console/index.html ]] || fail "server files missing"

# The menu entry's command, without its field codes.
command=$(sed -n 's/^Exec=//p' "$entry" | sed 's/ %[a-zA-Z]//g')
mkdir -p "$tmp/home" "$tmp/data"
HOME=$tmp/home XDG_DATA_HOME=$tmp/data "$root/scripts/under-xvfb.sh" \
    sh -c 'echo $$ >"$1"; exec $2' sh "$tmp/app.pid" "$command" >"$tmp/stderr.log" 2>&1 &
xvfb_pid=$!

log="$tmp/data/Orvex Desktop/logs/orvex-desktop.log"
for _ in $(seq 120); do
    [[ -z $app_pid && -s $tmp/app.pid ]] && app_pid=$(cat "$tmp/app.pid")
    grep -qs 'Orvex server healthy after' "$log" && break
    grep -qs 'NOT healthy' "$log" && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 1
done
grep -qs 'Orvex server healthy after' "$log" || { cat "$tmp/stderr.log"; fail "the server did not become healthy"; }
grep -q "bin=\"$lib/binaries/kestravane-orvex-native\"\|bin=$lib/binaries/kestravane-orvex-native" "$log" ||
    fail "the shell did not start the packaged server"
echo "healthy: $(grep -m1 'Orvex server healthy' "$log" | sed 's/.*\(Orvex server healthy.*\)/\1/')"

# The packaged server serves its console from binaries/console/.
port=$(grep -m1 -o 'port=[0-9]*' "$log" | cut -d= -f2)
echo "smoke $$" >"$lib/binaries/console/smoke-marker.txt"
[[ $(curl -fsS "http://127.0.0.1:$port/smoke-marker.txt") == "smoke $$" ]] ||
    fail "the server on port $port does not serve $lib/binaries/console"
echo "console served from $lib/binaries/console on port $port"

kill "$app_pid"
wait "$xvfb_pid" || true
app_pid=""
xvfb_pid=""
echo "smoke-test: PASS"

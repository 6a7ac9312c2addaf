#!/usr/bin/env bash
# Builds the Debian package: the shell in /usr/bin, its server and the console's files in
# /usr/lib/kestravane-orvex-desktop/binaries/, the desktop entry and the hicolor icons.
#
#   scripts/package.sh [--version V] [--build-dir DIR] [--endpoint URL] [--pubkey BASE64]
#   scripts/package.sh --version V --build-dir DIR --shell FILE --native FILE
#
# The version, endpoint and key are build settings compiled into the shell; the bundle kind is
# always "deb". The second form packages executables built elsewhere (stamped with version V and
# the bundle kind deb) without building. The package lands in the build directory; its path is
# the last line printed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(.* VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
build_dir=$root/build-package
endpoint=""
pubkey=""
shell_exe=""
native_exe=""
jobs=${JOBS:-1}

die() { echo "package.sh: $*" >&2; exit 1; }

while (($#)); do
    case $1 in
    --version) version=${2:?}; shift 2 ;;
    --build-dir) build_dir=${2:?}; shift 2 ;;
    --endpoint) endpoint=${2:?}; shift 2 ;;
    --pubkey) pubkey=${2:?}; shift 2 ;;
    --shell) shell_exe=$(realpath "${2:?}"); shift 2 ;;
    --native) native_exe=$(realpath "${2:?}"); shift 2 ;;
    *) die "unknown option $1" ;;
    esac
done
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+([-+~][0-9A-Za-z.+~-]*)?$ ]] || die "not a version: $version"
[[ -f $root/dist/index.html ]] || die "the console is not built (dist/index.html is missing): run make console"
command -v dpkg-shlibdeps >/dev/null || die "dpkg-shlibdeps is missing: apt-get install dpkg-dev"
build_dir=$(mkdir -p "$build_dir" && cd "$build_dir" && pwd)

configure() {
    local args=(-S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_AUTOMATION=OFF
        -DORVEX_BUNDLE_KIND=deb "-DORVEX_APP_VERSION=$version" "-DORVEX_CONSOLE_DIST=$root/dist")
    # Without an override the release values apply, also in a build directory that had one.
    if [[ -n $endpoint ]]; then args+=("-DORVEX_UPDATE_ENDPOINT=$endpoint"); else args+=(-UORVEX_UPDATE_ENDPOINT); fi
    if [[ -n $pubkey ]]; then args+=("-DORVEX_UPDATE_PUBKEY=$pubkey"); else args+=(-UORVEX_UPDATE_PUBKEY); fi
    cmake "${args[@]}" >/dev/null
    nice -n 10 cmake --build "$build_dir" -j"$jobs" --target kestravane-orvex-desktop kestravane-orvex-native
    grep -qx 'ORVEX_BUNDLE_KIND:STRING=deb' "$build_dir/CMakeCache.txt" ||
        die "the bundle kind deb was not set in the build settings"
    shell_exe=$build_dir/bin/kestravane-orvex-desktop
    native_exe=$build_dir/bin/binaries/kestravane-orvex-native
}

# Prints WIDTHxHEIGHT from the PNG header (big-endian words at bytes 16 and 20).
png_size() {
    local b
    read -ra b < <(od -An -tu1 -j16 -N8 "$1")
    ((${#b[@]} == 8)) || die "cannot read the size of $1"
    echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}

# Lays out the installed tree under $1.
stage() {
    local tree=$1 lib=$1/usr/lib/kestravane-orvex-desktop
    rm -rf "$tree"
    install -d "$tree/usr/bin" "$lib/binaries" "$tree/usr/share/applications" \
        "$tree/usr/share/doc/kestravane-orvex-desktop"
    install -m 755 -s -T "$shell_exe" "$tree/usr/bin/kestravane-orvex-desktop"
    install -m 755 -s -T "$native_exe" "$lib/binaries/kestravane-orvex-native"
    cp -r "$root/dist" "$lib/binaries/console"
    chmod -R u=rwX,go=rX "$lib/binaries/console"
    install -m 644 "$root/packaging/kestravane-orvex-desktop.desktop" "$tree/usr/share/applications/"
    install -m 644 "$root/packaging/copyright" "$tree/usr/share/doc/kestravane-orvex-desktop/"
    local icons=$root/desktop/config/icons size file
    for file in 32x32 64x64 128x128 128x128@2x icon; do
        size=$(png_size "$icons/$file.png")
        install -D -m 644 "$icons/$file.png" "$tree/usr/share/icons/hicolor/$size/apps/kestravane-orvex-desktop.png"
    done
}

# Prints the Depends field: the packages that hold the libraries the two programs load.
shlib_depends() {
    local tree=$1 work
    work=$(mktemp -d)
    mkdir -p "$work/debian"
    printf 'Source: kestravane-orvex-desktop\n\nPackage: kestravane-orvex-desktop\nArchitecture: any\n' >"$work/debian/control"
    (cd "$work" && dpkg-shlibdeps -O "$tree/usr/bin/kestravane-orvex-desktop" \
        "$tree/usr/lib/kestravane-orvex-desktop/binaries/kestravane-orvex-native" 2>/dev/null) |
        sed -n 's/^shlibs:Depends=//p'
    rm -rf "$work"
}

write_control() {
    local tree=$1 depends recommends="libayatana-appindicator3-1, pkexec | sudo"
    depends=$(shlib_depends "$tree")
    [[ -n $depends ]] || die "dpkg-shlibdeps found no dependencies"
    [[ $depends == *libayatana-appindicator3-1* ]] && recommends="pkexec | sudo"
    install -d "$tree/DEBIAN"
    sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$(dpkg --print-architecture)/" \
        -e "s/@INSTALLED_SIZE@/$(du -sk --exclude=DEBIAN "$tree" | cut -f1)/" \
        -e "s/@DEPENDS@/$depends/" -e "s/@RECOMMENDS@/$recommends/" \
        "$root/packaging/control.in" >"$tree/DEBIAN/control"
}

if [[ -n $shell_exe || -n $native_exe ]]; then
    [[ -x $shell_exe && -x $native_exe ]] || die "--shell and --native name two built executables"
else
    configure
fi
tree=$build_dir/deb-root
stage "$tree"
write_control "$tree"
deb=$build_dir/kestravane-orvex-desktop_${version}_$(dpkg --print-architecture).deb
dpkg-deb --build --root-owner-group "$tree" "$deb" >/dev/null
echo "$deb"

#!/usr/bin/env bash
# Installs everything the build and the tests need, on Debian 12, as root.
# Idempotent: a warm machine pays only for the dpkg check.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config make clang clang-format clang-tidy-16 libclang-rt-14-dev clang-16 libclang-rt-16-dev
  # shell
  libwebkit2gtk-4.1-dev libsoup-3.0-dev libgtk-3-dev libayatana-appindicator3-dev
  libboost1.81-dev libsodium-dev libbrotli-dev nlohmann-json3-dev libspdlog-dev libfmt-dev
  libcurl4-openssl-dev libsqlite3-dev libarchive-dev libyaml-cpp-dev libhowardhinnant-date-dev libre2-dev
  # tests
  libgtest-dev libgmock-dev libbenchmark-dev
  dpkg-dev xvfb xauth webkit2gtk-driver dbus-x11 dbus xdotool imagemagick minisign openssl ca-certificates
  python3 chromium fonts-dejavu-core
  # console
  nodejs npm
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# nodejs/npm may come from outside apt on developer machines; a working node is enough.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do [[ $p == nodejs || $p == npm ]] || filtered+=("$p"); done
  missing=("${filtered[@]}")
fi

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "install-deps: system packages present"
fi

# The console's packages, only when the lock file changed since the last install.
if [[ -f $here/console/package-lock.json ]]; then
  stamp=$here/console/node_modules/.install-stamp
  if [[ ! -f $stamp || $here/console/package-lock.json -nt $stamp ]]; then
    echo "install-deps: npm ci in console/"
    (cd "$here/console" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
    touch "$stamp"
  else
    echo "install-deps: console packages present"
  fi
fi

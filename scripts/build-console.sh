#!/usr/bin/env bash
# Builds the console into dist/ only when one of its inputs changed since the last build, so that
# a second `make build` leaves dist/ (and the shell's embedded copy of it) untouched.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
console=$here/console
stamp=$here/dist/.console-build-stamp

inputs=("$console/src" "$console/public" "$console/index.html" "$console/vite.config.ts"
    "$console/tooling" "$console/tsconfig.json" "$console/package-lock.json" "$here/CMakeLists.txt")

if [[ -f $stamp && -f $here/dist/index.html ]] &&
    [[ -z $(find "${inputs[@]}" -newer "$stamp" -print -quit) ]]; then
    echo "console: dist/ is up to date"
    exit 0
fi
(cd "$console" && npm run --silent build)
touch "$stamp"

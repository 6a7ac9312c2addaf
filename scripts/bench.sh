#!/usr/bin/env bash
# Runs every benchmark and prints one table (bench/README.md states each method).
# ORVEX_BUILD_DIR: the build with the shell and the stand-in server (default build/);
# ORVEX_BENCH_DIR: where bench_baseline and bench_assets are (default $ORVEX_BUILD_DIR/bench).
set -uo pipefail
cd "$(dirname "$0")/.."
export ORVEX_SOURCE_DIR=$PWD PYTHONDONTWRITEBYTECODE=1
export ORVEX_BUILD_DIR=${ORVEX_BUILD_DIR:-$PWD/build}
export ORVEX_BENCH_DIR=${ORVEX_BENCH_DIR:-$ORVEX_BUILD_DIR/bench}
export ORVEX_BENCH_RESULTS=${ORVEX_BENCH_RESULTS:-$(mktemp -d /tmp/orvex-bench.XXXXXX)}
mkdir -p "$ORVEX_BENCH_RESULTS" && rm -f "$ORVEX_BENCH_RESULTS"/*.json

for program in "$ORVEX_BUILD_DIR/bin/kestravane-orvex-desktop" "$ORVEX_BUILD_DIR/bin/binaries/kestravane-orvex-native" \
               "$ORVEX_BENCH_DIR/bench_baseline" "$ORVEX_BENCH_DIR/bench_assets" "$ORVEX_BENCH_DIR/bench_peer"; do
    [[ -x $program ]] || { echo "bench: $program is missing; run make build" >&2; exit 1; }
done

# Each step is bounded (15 min in all); one that fails leaves "NO RESULT" in the table and the others run.
echo "== desktop:// asset serving (Google Benchmark)"
timeout 60 "$ORVEX_BENCH_DIR/bench_assets" --benchmark_min_time=0.5 \
    --benchmark_out="$ORVEX_BENCH_RESULTS/assets-raw.json" --benchmark_out_format=json &&
    python3 bench/assets.py "$ORVEX_BENCH_RESULTS/assets-raw.json"
echo "== stand-in server"
timeout 90 python3 bench/server.py
echo "== stand-in server: owner check per connection"
timeout 90 python3 bench/peer.py
echo "== console"
timeout 150 python3 bench/console.py
echo "== pipeline canvas"
timeout 240 python3 bench/canvas.py
echo "== window: start-up, memory, recovery, soak"
timeout 600 scripts/under-xvfb.sh python3 bench/window.py

python3 bench/report.py "$ORVEX_BENCH_RESULTS" assets server peer console canvas window

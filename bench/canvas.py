"""The pipeline canvas with 300 nodes: dagre auto-layout (layered), the snake layout for long
chains, and a full re-render of the laid-out drawing through xyflow in jsdom (React and xyflow
work without painting). Runs console/bench/canvas_bench.mjs; medians of its runs."""
import os
import subprocess

import common
from common import row

LABELS = {"auto_layout_layered_300": "auto-layout, layered (dagre), 300 nodes",
          "auto_layout_snake_300": "auto-layout, snake (long chain), 300 nodes",
          "full_rerender_300": "full re-render of 300 laid-out nodes (jsdom)"}


def main():
    console = os.path.join(common.SOURCE_DIR, "console")
    out = subprocess.run(["node", "bench/canvas_bench.mjs"], cwd=console, capture_output=True, text=True,
                         timeout=240, check=True).stdout
    rows = []
    for line in out.splitlines():
        name, _, value = line.partition(" ")
        if name in LABELS:
            rows.append(row("canvas", f"{LABELS[name]}: median", float(value), "ms"))
    common.save("canvas", rows)


if __name__ == "__main__":
    main()

"""Turns bench_assets' JSON output into table rows: requests per second of the desktop://
handler's work (lookup + Brotli + CSP) per asset, and the ratio to memcpy of the same bytes.
Rates use CPU time per request, as other programs share the machine's 2 cores."""
import json
import sys

import common
from common import row


def main():
    with open(sys.argv[1]) as f:
        runs = {b["name"]: b for b in json.load(f)["benchmarks"]}
    rows = []
    for asset in ("index", "largest_module"):
        serve, copy = runs.get(f"serve/{asset}"), runs.get(f"memcpy/{asset}")
        if not serve or not copy:
            rows.append(row("assets", f"{asset}: NO RESULT", "-"))
            continue
        per_s = lambda b: 1e9 / b["cpu_time"] if b["time_unit"] == "ns" else float("nan")
        label = f"{asset} ({serve.get('label', '')}, {serve['bytes'] / 1024:.1f} KiB)"
        rows += [row("assets", f"serve {label}: req/s", per_s(serve), "req/s"),
                 row("assets", f"memcpy {asset}: copies/s (floor)", per_s(copy), "/s"),
                 row("assets", f"ratio serve / memcpy time, {asset}", serve["cpu_time"] / copy["cpu_time"], "x")]
    common.save("assets", rows)


if __name__ == "__main__":
    main()

"""Prints the results the drivers left in the results directory as one table, in the order
scripts/bench.sh ran them. Usage: report.py RESULTS_DIR NAME..."""
import json
import os
import sys


def main():
    results, names = sys.argv[1], sys.argv[2:]
    rows = []
    for name in names:
        path = os.path.join(results, name + ".json")
        try:
            with open(path) as f:
                rows += json.load(f)
        except (OSError, ValueError):
            rows.append({"area": name, "metric": "NO RESULT (the driver failed; see its output above)", "value": "-"})
    width = max(len(r["metric"]) for r in rows)
    print(f"\n| area | {'metric'.ljust(width)} | value | unit | note |")
    print(f"|---|{'-' * (width + 2)}|---:|---|---|")
    for r in rows:
        print(f"| {r['area']} | {r['metric'].ljust(width)} | {r['value']} | {r.get('unit', '')} | {r.get('note', '')} |")


if __name__ == "__main__":
    main()

"""Shared by the benchmark drivers: medians, process trees, PSS, the shell's log times, the
stand-in server, and the result files scripts/bench.sh gathers into one table. Stdlib only."""
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
from datetime import datetime, timezone

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(SOURCE_DIR, "desktop", "tests", "e2e"))
os.environ.setdefault("ORVEX_SOURCE_DIR", SOURCE_DIR)
import harness  # noqa: E402  (the e2e harness: temporary install, WebDriver)

BUILD_DIR = harness.BUILD_DIR
BENCH_DIR = os.environ.get("ORVEX_BENCH_DIR", os.path.join(BUILD_DIR, "bench"))
SERVER_BIN = os.path.join(BUILD_DIR, "bin", "binaries", "kestravane-orvex-native")
RESULTS_DIR = os.environ.get("ORVEX_BENCH_RESULTS", os.path.join(tempfile.gettempdir(), "orvex-bench"))
MOUNTED_JS = "return !!document.querySelector('#root > *');"
# The dashboard painted with its data: the greeting's agent summary is there and no statistics
# card is still a placeholder.
DASHBOARD_EXPR = ("!!document.querySelector('[data-testid=agent-summary]')"
                  " && !document.querySelector('[data-testid=stat-placeholder]')")


# A signed-in console: the first administrator through the API, its session in page storage.
register_admin = harness.register_admin
session_script = harness.session_script


def median(values):
    return statistics.median(values) if values else float("nan")


def save(name, rows, echo_from=0):
    """rows: [{"area", "metric", "value", "unit", "note"}]; bench.sh prints them as one table.
    Echoes rows[echo_from:] as they come."""
    os.makedirs(RESULTS_DIR, exist_ok=True)
    with open(os.path.join(RESULTS_DIR, name + ".json"), "w") as f:
        json.dump(rows, f, indent=1)
    for r in rows[echo_from:]:
        print(f"{r['area']:>10} | {r['metric']:<52} | {r['value']:>12} {r.get('unit', '')}", flush=True)


def row(area, metric, value, unit="", note=""):
    if isinstance(value, float):
        value = f"{value:.3g}" if abs(value) < 100 else f"{value:.0f}"
    return {"area": area, "metric": metric, "value": value, "unit": unit, "note": note}


# ---- processes ----

def _stat(pid):
    with open(f"/proc/{pid}/stat") as f:
        rest = f.read().rsplit(")", 1)[1].split()
    return rest  # rest[1] = ppid, rest[19] = starttime


def children_map():
    kids = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                kids.setdefault(int(_stat(name)[1]), []).append(int(name))
            except (OSError, IndexError):
                pass
    return kids


def tree(pid):
    """pid and all its descendants."""
    kids, out, todo = children_map(), [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(kids.get(p, []))
    return out


def exe_name(pid):
    try:
        return os.path.basename(os.readlink(f"/proc/{pid}/exe"))
    except OSError:
        return ""


def find_in_tree(root, name):
    return [p for p in tree(root) if exe_name(p) == name or exe_name(p).startswith(name)]


def pss_kib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def tree_pss_mib(pids):
    """PSS summed over the processes and their descendants, by program name."""
    seen, by_name = set(), {}
    for root in pids:
        for p in tree(root):
            if p not in seen:
                seen.add(p)
                by_name[exe_name(p) or "?"] = by_name.get(exe_name(p) or "?", 0) + pss_kib(p) / 1024
    return sum(by_name.values()), by_name


def start_wall_time(pid):
    """The process's start as a Unix time (10 ms resolution: clock ticks since boot)."""
    ticks = int(_stat(pid)[19]) / os.sysconf("SC_CLK_TCK")
    with open("/proc/uptime") as f:
        uptime = float(f.read().split()[0])
    return time.time() - (uptime - ticks)


# ---- the shell's log ----

LOG_LINE = re.compile(r"^\[(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3})Z [^\]]*\] (.*)$")


def log_times(text, marker, after=0.0):
    """Unix times of the log records containing `marker`, at or after `after`."""
    out = []
    for line in text.splitlines():
        m = LOG_LINE.match(line)
        if m and marker in m.group(2):
            t = datetime.strptime(m.group(1), "%Y-%m-%dT%H:%M:%S.%f").replace(tzinfo=timezone.utc).timestamp()
            if t >= after - 0.001:
                out.append(t)
    return out


# ---- the stand-in server, on its own ----

class StandIn:
    """The stand-in server on a free loopback port with a temporary data directory."""

    def __init__(self):
        self.data = tempfile.mkdtemp(prefix="orvex-bench-server-")
        self.proc = subprocess.Popen([SERVER_BIN, "--headless", "--port", "0", "--data-dir", self.data],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        deadline = time.monotonic() + 20
        self.port = None
        while time.monotonic() < deadline and self.port is None:
            line = self.proc.stdout.readline()
            if not line:
                break
            m = re.search(r"listening on 127\.0\.0\.1:(\d+)", line)
            if m:
                self.port = int(m.group(1))
        if self.port is None:
            self.close()
            raise RuntimeError("the stand-in server did not report its port")
        self.url = f"http://127.0.0.1:{self.port}/"

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        subprocess.run(["rm", "-rf", self.data], check=False)

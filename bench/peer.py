"""The stand-in server's owner check per accepted connection with a few thousand other sockets
open: connections accepted and looked up per second through netlink sock_diag against the scan
of /proc/net/tcp and tcp6 it replaced, alternating in one run (bench_peer). Bounded in time."""
import os
import subprocess

import common
from common import row

OTHERS = int(os.environ.get("ORVEX_BENCH_PEER_SOCKETS", "3000"))
SECONDS = float(os.environ.get("ORVEX_BENCH_PEER_SECONDS", "4"))


def main():
    rows = []
    try:
        out = subprocess.run([os.path.join(common.BENCH_DIR, "bench_peer"), str(OTHERS), str(SECONDS)],
                             capture_output=True, text=True, timeout=SECONDS + 60, check=True).stdout
        figures = dict(line.split() for line in out.splitlines() if line.strip())
        diag, scan = float(figures["sock_diag"]), float(figures["proc_scan"])
        note = f"{figures['sockets']} other sockets open"
        rows += [row("server", "owner check, sock_diag: accepted connections/s", diag, "conn/s", note),
                 row("server", "owner check, /proc scan (before): accepted connections/s", scan, "conn/s", note),
                 row("server", "ratio sock_diag / /proc scan connections/s", diag / scan, "x")]
    except (OSError, subprocess.SubprocessError, KeyError, ValueError) as e:
        rows.append(row("server", "owner check: FAILED", str(e)[:60]))
    common.save("peer", rows)


if __name__ == "__main__":
    main()

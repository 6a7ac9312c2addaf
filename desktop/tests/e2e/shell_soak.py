"""Soak of the shell's server supervision: the real shell under Xvfb with the stand-in server,
whose process is killed again and again while the window shows the console. Every kill must
end with a new server and the console back in the window; quitting leaves no server; the
shell's own memory stays within a bound.

ORVEX_SOAK_KILLS sets the number of kills (10 by default; `make bench` runs 50). Each kill is
followed by a second launch of the program, which wakes the supervisor at once, so a recovery
takes about a second instead of the 5 s healthy pause plus three failed probes.
ORVEX_SOAK_RESULT names a JSON file for the figures (the benchmark reads it)."""
import json
import os
import signal
import subprocess
import sys
import time
import unittest

from harness import BUILD_DIR, Install, WebDriver, process_gone, wait_until

SERVER_BIN = os.path.join(BUILD_DIR, "bin", "binaries", "kestravane-orvex-native")
SHELL_NAME = "kestravane-orvex-desktop"
SERVER_NAME = "kestravane-orvex-native"
# The shell's resident memory may grow this much from the first recovery to the last: a leak of
# ~1 MiB per recovery would show over 50 kills, allocator and WebKit cache noise stays below.
RSS_GROWTH_BOUND_MIB = 48
RECOVERY_LIMIT_S = 40  # a recovery without a kick takes ~7 s; this only bounds a hang


def descendants(root):
    kids = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        kids.setdefault(ppid, []).append(int(name))
    out, todo = [], [root]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(kids.get(p, []))
    return out


def named(pids, name):
    found = []
    for p in pids:
        try:
            if os.path.basename(os.readlink(f"/proc/{p}/exe")) == name and not process_gone(p):
                found.append(p)
        except OSError:
            pass
    return found


def rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


class Session:
    """The shell started through WebDriver with the stand-in server, showing the console."""

    def __init__(self, install=None):
        """`install` reuses an installation (its data survives); by default a fresh one."""
        self.owns_install = install is None
        self.install = install or Install(server=SERVER_BIN)
        try:
            self.driver = WebDriver(self.install)
            self.shell = wait_until(lambda: named(descendants(self.driver.driver.pid), SHELL_NAME), 30,
                                    what="the shell process")[0]
            self.wait_console(0.0)
        except BaseException:
            self.close()
            raise

    def server(self):
        return wait_until(lambda: named(descendants(self.shell), SERVER_NAME), RECOVERY_LIMIT_S,
                          what="the server process")[0]

    def console_since(self, since):
        """True when the window shows a mounted console document loaded after `since` (Unix s)."""
        try:
            return self.driver.evaluate(
                "return location.protocol === 'http:' && !!document.querySelector('#root > *')"
                " && performance.timeOrigin >= arguments[0];", since * 1000.0)
        except (AssertionError, OSError):
            return False  # the page is being replaced

    def wait_console(self, since, timeout=60.0):
        wait_until(lambda: self.console_since(since), timeout, step=0.02, what="the console in the window")

    def kill_and_recover(self, kick):
        """Kills the server; returns seconds until a new server serves the console in the window."""
        old = self.server()
        killed_at = time.time()
        start = time.monotonic()
        os.kill(old, signal.SIGKILL)
        if kick:
            subprocess.run([self.install.exe], env=self.install.env(), cwd=self.install.root, timeout=30,
                           capture_output=True, check=True)
        self.wait_console(killed_at, RECOVERY_LIMIT_S)
        elapsed = time.monotonic() - start
        new = self.server()
        assert new != old, "the window shows the console but the old server still runs"
        return elapsed

    def quit(self):
        """Closes the window; returns the server processes still running afterwards."""
        servers = named(descendants(self.shell), SERVER_NAME)
        self.driver.close_window()
        wait_until(lambda: process_gone(self.shell), 20, what="the shell to quit")
        time.sleep(0.5)
        return [p for p in servers if not process_gone(p)]

    def close(self):
        if getattr(self, "driver", None):
            self.driver.quit()
        if self.owns_install:
            self.install.close()
        elif getattr(self, "shell", None):
            wait_until(lambda: process_gone(self.shell), 20, what="the shell to quit")


def soak(kills, kick=True, deadline=None):
    """`deadline` (time.monotonic()) ends the kills early; the benchmark uses it to stay bounded."""
    session = Session()
    try:
        times, rss = [], []
        for _ in range(kills):
            if deadline is not None and time.monotonic() > deadline:
                break
            times.append(session.kill_and_recover(kick))
            rss.append(rss_mib(session.shell))
        left = session.quit()
        return {"kills": kills, "recoveries": len(times), "times": times, "rss_mib": rss, "servers_left": left,
                "servers_started": len(session.install.log().split("spawn_sidecar(")) - 1}
    finally:
        session.close()


class SoakTest(unittest.TestCase):
    def test_every_forced_kill_is_recovered_and_quitting_leaves_no_server(self):
        self.assertTrue(os.path.exists(SERVER_BIN), "build the stand-in server first")
        kills = int(os.environ.get("ORVEX_SOAK_KILLS", "10"))
        result = soak(kills)
        if os.environ.get("ORVEX_SOAK_RESULT"):
            with open(os.environ["ORVEX_SOAK_RESULT"], "w") as f:
                json.dump(result, f)
        self.assertEqual(result["recoveries"], kills)
        self.assertEqual(result["servers_started"], kills + 1)
        self.assertEqual(result["servers_left"], [])
        growth = max(result["rss_mib"]) - result["rss_mib"][0]
        self.assertLessEqual(growth, RSS_GROWTH_BOUND_MIB, f"shell RSS per recovery: {result['rss_mib']}")


if __name__ == "__main__":
    unittest.main(verbosity=2)

"""Start-up, memory, recovery and soak of the shell's window against the bare WebKit baseline.
Runs under Xvfb (scripts/under-xvfb.sh). Writes window.json for the table.
  ORVEX_BENCH_RUNS (5)  start-up runs per program     ORVEX_BENCH_KILLS (5)  recoveries per mode (0 skips)
  ORVEX_BENCH_SOAK (50) forced kills in the soak (0 skips it)
  ORVEX_BENCH_WINDOW_PARTS  a comma list of parts to run alone: startup_and_memory, recovery, soak"""
import os
import queue
import re
import subprocess
import threading
import time

import common
from common import harness, median, row

import shell_soak  # from desktop/tests/e2e, on the path through common

RUNS = int(os.environ.get("ORVEX_BENCH_RUNS", "5"))
KILLS = int(os.environ.get("ORVEX_BENCH_KILLS", "5"))
SOAK = int(os.environ.get("ORVEX_BENCH_SOAK", "50"))
ONLY = os.environ.get("ORVEX_BENCH_WINDOW_PARTS", "")  # e.g. "recovery": these parts alone
# The soak stops early at this many seconds after this program started (bench.sh kills it at 600).
BUDGET_S = float(os.environ.get("ORVEX_BENCH_WINDOW_BUDGET", "540"))
STARTED = time.monotonic()
START_LIMIT_S = 90  # bounds one start on a very busy machine
IDLE_S = 3.0  # the page is left alone this long before its memory is read
ENV = {"WEBKIT_DISABLE_COMPOSITING_MODE": "1", "NO_AT_BRIDGE": "1"}  # the harness's mode, for both


def baseline_run(url, script, keep=False):
    """One baseline start: {load, paint, mounted, dashboard} seconds after process start (+ the
    process). `script` stores the session before the console's scripts run."""
    env = dict(os.environ, **ENV)
    proc = subprocess.Popen([os.path.join(common.BENCH_DIR, "bench_baseline"), url, script], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    start = common.start_wall_time(proc.pid)
    offset = time.time() - time.monotonic()
    lines = queue.Queue()  # a reader thread, so that the deadline holds while no line comes
    threading.Thread(target=lambda: [lines.put(x) for x in proc.stdout] + [lines.put(None)], daemon=True).start()
    marks, deadline = {}, time.monotonic() + START_LIMIT_S
    while "dashboard" not in marks and time.monotonic() < deadline:
        try:
            line = lines.get(timeout=1.0)
        except queue.Empty:
            continue
        if line is None:
            break
        what, t = line.split()
        marks[what] = float(t) + offset - start
    if "dashboard" not in marks:
        proc.kill()
        proc.wait()
        raise RuntimeError(f"the baseline did not paint the dashboard: {marks}")
    if not keep:
        proc.kill()
        proc.wait()
        return marks, None
    return marks, proc


def signed_in_install():
    """An installation whose window has a signed-in session stored: one start creates the
    administrator on the shell's own server and stores the session in the page; later starts of
    the same installation open on the dashboard (same data home, same port 9090 origin)."""
    install = harness.Install(server=common.SERVER_BIN)
    session = shell_soak.Session(install=install)
    try:
        origin = re.match(r"(http://[^/]+)/", session.driver.current_url()).group(1)
        admin = common.register_admin(origin)
        session.driver.evaluate(common.session_script(admin) + "return true;")
    except BaseException:
        session.close()
        install.close()
        raise
    session.close()
    return install


def wait_dashboard(driver):
    def painted():
        try:
            return driver.evaluate(f"return {common.DASHBOARD_EXPR};")
        except (AssertionError, OSError):
            return False  # the page is being replaced
    harness.wait_until(painted, START_LIMIT_S, step=0.02, what="the dashboard in the window")
    return time.time()


def shell_run(install, keep=False):
    """One shell start through WebDriver: times after process start, phases from its log."""
    session = shell_soak.Session(install=install)  # returns once the console is mounted
    mounted = time.time()
    try:
        dashboard = wait_dashboard(session.driver)
        start = common.start_wall_time(session.shell)
        timing = session.driver.evaluate("return [performance.timing.responseEnd, performance.timeOrigin];")
        log = session.install.log()
        # The installation's log holds every start so far; this start's records are the last.
        spawning = common.log_times(log, "spawning JVM sidecar on")[-1]
        planned = common.log_times(log, "spawn_sidecar(")[-1]
        healthy = common.log_times(log, "Orvex server healthy after")[-1]
        response = timing[0] / 1000.0
        phases = {"assembly": spawning - start, "server launch": planned - spawning,
                  "health wait": healthy - planned, "navigation": response - healthy,
                  "console boot": dashboard - response}
        result = {"mounted": mounted - start, "dashboard": dashboard - start, "phases": phases}
    except BaseException:
        session.close()
        raise
    if not keep:
        session.close()
        return result, None
    return result, session


def memory(pids):
    time.sleep(IDLE_S)
    return common.tree_pss_mib(pids)


def startup_and_memory(rows):
    server = common.StandIn()
    script = os.path.join(server.data, "session.js")
    try:
        with open(script, "w") as f:
            f.write(common.session_script(common.register_admin(server.url)))
        # One discarded start of each program first: the session's accessibility bus is started
        # on first use (a first web process can wait on it for tens of seconds) and the page
        # cache is warmed for both alike.
        try:
            baseline_run(server.url, script)
        except RuntimeError:
            pass
        base = []
        for i in range(RUNS):
            marks, proc = baseline_run(server.url, script, keep=(i == RUNS - 1))
            base.append(marks)
        base_pss, base_parts = memory([proc.pid, server.proc.pid])
        proc.kill()
        proc.wait()
    finally:
        server.close()
    install = signed_in_install()  # its first start is the shell's discarded one
    try:
        shells = []
        for i in range(RUNS):
            result, session = shell_run(install, keep=(i == RUNS - 1))
            shells.append(result)
        try:
            shell_pss, shell_parts = memory([session.shell])
        finally:
            session.close()
    finally:
        install.close()

    b_load, b_paint, b_mount, b_dash = (median([m[k] for m in base])
                                        for k in ("load-finished", "first-paint", "mounted", "dashboard"))
    s_mount = median([r["mounted"] for r in shells])
    s_dash = median([r["dashboard"] for r in shells])
    rows += [row("start-up", f"baseline: process start -> load finished (median of {RUNS})", b_load * 1000, "ms"),
             row("start-up", "baseline: process start -> first non-white pixels", b_paint * 1000, "ms"),
             row("start-up", "baseline: process start -> console mounted", b_mount * 1000, "ms"),
             row("start-up", "baseline: process start -> dashboard painted", b_dash * 1000, "ms"),
             row("start-up", "shell: process start -> console mounted (own server)", s_mount * 1000, "ms"),
             row("start-up", "shell: process start -> dashboard painted (own server)", s_dash * 1000, "ms"),
             row("start-up", "ratio shell / baseline (dashboard painted)", s_dash / b_dash, "x")]
    for phase in shells[0]["phases"]:
        rows.append(row("start-up", f"  shell phase: {phase}", median([r["phases"][phase] for r in shells]) * 1000, "ms"))
    rows += [row("memory", "baseline: PSS of UI + web + network + server (dashboard idle)", base_pss, "MiB",
                 ", ".join(f"{k} {v:.0f}" for k, v in sorted(base_parts.items()))),
             row("memory", "shell: PSS of shell + web + network + server (dashboard idle)", shell_pss, "MiB",
                 ", ".join(f"{k} {v:.0f}" for k, v in sorted(shell_parts.items()))),
             row("memory", "ratio shell / baseline", shell_pss / base_pss, "x")]


def recovery(rows):
    session = shell_soak.Session()
    try:
        medians = {}
        for kick, label in ((False, "no kick"), (True, "second launch kicks")):
            times = [session.kill_and_recover(kick) for _ in range(KILLS)]
            medians[kick] = median(times)
            rows += [row("recovery", f"kill -> console back, {label}: median of {KILLS}", median(times) * 1000, "ms"),
                     row("recovery", f"kill -> console back, {label}: maximum", max(times) * 1000, "ms")]
        rows.append(row("recovery", "ratio no kick / second launch kicks (medians; bound 1.3)",
                        medians[False] / medians[True], "x"))
    finally:
        session.close()


def soak(rows):
    result = shell_soak.soak(SOAK, deadline=STARTED + BUDGET_S - 30)
    rss = result["rss_mib"]
    rows += [row("soak", "recoveries / forced kills asked (kicked; fewer: the time budget ended it)",
                 f"{result['recoveries']}/{SOAK}"),
             row("soak", "servers left after quitting", len(result["servers_left"])),
             row("soak", "recovery median / max", f"{median(result['times']):.2f}/{max(result['times']):.2f}", "s"),
             row("soak", f"shell RSS first -> last recovery (bound +{shell_soak.RSS_GROWTH_BOUND_MIB})",
                 f"{rss[0]:.0f}->{rss[-1]:.0f}", "MiB")]


def main():
    rows = []
    parts = (startup_and_memory,) + ((recovery,) if KILLS else ()) + ((soak,) if SOAK else ())
    if ONLY:
        parts = tuple(p for p in parts if p.__name__ in ONLY.split(","))
    for part in parts:
        done = len(rows)
        try:
            part(rows)
        except Exception as e:  # one failed part still leaves the others in the table
            rows.append(row(part.__name__, "FAILED", str(e)[:60]))
        common.save("window", rows, done)  # after each part: a timeout in a later one keeps these


if __name__ == "__main__":
    main()

"""The console's weight and boot: gzip size of the entry module and of each preloaded library
(from the built dist/index.html), and the time from navigation start to the console mounted
(#root has content) and to the dashboard painted with its data, in headless Chromium against the
stand-in server with a stored session, through the DevTools protocol (polled every 20 ms)."""
import base64
import gzip
import json
import os
import re
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.request

import common
from common import median, row

RUNS = int(os.environ.get("ORVEX_BENCH_RUNS", "5"))
DIST = os.path.join(common.SOURCE_DIR, "dist")
# Polled every 20 ms, as in the WebKit windows: the page's clock when #root first has content.
MOUNTED = "document.querySelector('#root > *') ? performance.now() : 0"
DASHBOARD = f"({common.DASHBOARD_EXPR}) ? performance.now() : 0"


def sizes(rows):
    with open(os.path.join(DIST, "index.html")) as f:
        html = f.read()
    entry = re.findall(r'<script type="module"[^>]*src="([^"]+)"', html)
    preloads = re.findall(r'<link rel="modulepreload"[^>]*href="([^"]+)"', html)
    total = 0
    for kind, path in [("entry", p) for p in entry] + [("preload", p) for p in preloads]:
        with open(os.path.join(DIST, path.lstrip("/")), "rb") as f:
            data = f.read()
        size = len(gzip.compress(data, 9))
        total += size
        rows.append(row("console", f"gzip {kind} {os.path.basename(path)}", size / 1024, "KiB", f"raw {len(data) / 1024:.0f} KiB"))
    rows.append(row("console", "gzip total loaded before the first render", total / 1024, "KiB"))


class DevTools:
    """A minimal WebSocket client for one DevTools target (text frames, client-masked)."""

    def __init__(self, ws_url):
        m = re.match(r"ws://([^:/]+):(\d+)(/.*)", ws_url)
        self.sock = socket.create_connection((m.group(1), int(m.group(2))), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {m.group(3)} HTTP/1.1\r\nHost: {m.group(1)}:{m.group(2)}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
        head = b""
        while b"\r\n\r\n" not in head:
            head += self.sock.recv(1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise RuntimeError("DevTools refused the WebSocket: " + head.decode(errors="replace")[:100])
        self.next_id = 0

    def _recv_exact(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise RuntimeError("DevTools closed the connection")
            data += chunk
        return data

    def _frame(self):
        b0, b1 = self._recv_exact(2)
        n = b1 & 0x7F
        if n == 126:
            n = int.from_bytes(self._recv_exact(2), "big")
        elif n == 127:
            n = int.from_bytes(self._recv_exact(8), "big")
        return b0, self._recv_exact(n)

    def call(self, method, **params):
        self.next_id += 1
        payload = json.dumps({"id": self.next_id, "method": method, "params": params}).encode()
        mask = os.urandom(4)
        n = len(payload)
        head = bytes([0x81]) + (bytes([0x80 | n]) if n < 126 else bytes([0x80 | 126]) + n.to_bytes(2, "big"))
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))
        while True:
            message = b""
            while True:
                b0, data = self._frame()
                message += data
                if b0 & 0x80:
                    break
            reply = json.loads(message)
            if reply.get("id") == self.next_id:
                return reply.get("result", {})


def chromium_boot(url, script):
    """Milliseconds from navigation start to the console mounted and to the dashboard painted,
    in a fresh headless Chromium; `script` stores the session before the page's scripts run."""
    profile = tempfile.mkdtemp(prefix="orvex-bench-chromium-")
    proc = subprocess.Popen(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                             "--remote-debugging-port=0", f"--user-data-dir={profile}", "about:blank"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        ws = None
        deadline = time.monotonic() + 30
        while ws is None and time.monotonic() < deadline:
            line = proc.stderr.readline()
            m = re.search(r"DevTools listening on ws://127\.0\.0\.1:(\d+)/", line)
            if m:
                ws = m.group(1)
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{ws}/json/list", timeout=10))
        page = DevTools(next(t for t in targets if t["type"] == "page")["webSocketDebuggerUrl"])
        page.call("Page.enable")
        page.call("Page.addScriptToEvaluateOnNewDocument", source=script)
        page.call("Page.navigate", url=url)
        marks, end = {}, time.monotonic() + 30
        while time.monotonic() < end and "dashboard" not in marks:
            for name, expression in (("mounted", MOUNTED), ("dashboard", DASHBOARD)):
                if name not in marks:
                    value = page.call("Runtime.evaluate", expression=expression, returnByValue=True)
                    if value.get("result", {}).get("value", 0):
                        marks[name] = value["result"]["value"]
            time.sleep(0.02)
        if "dashboard" not in marks:
            where = page.call("Runtime.evaluate", expression="location.pathname + ' ' + document.body.innerText.slice(0, 80)",
                              returnByValue=True).get("result", {}).get("value")
            raise RuntimeError(f"the dashboard was not painted in Chromium: {marks}, page {where!r}")
        return marks
    finally:
        proc.kill()
        proc.wait()
        shutil.rmtree(profile, ignore_errors=True)


def main():
    rows = []
    try:
        sizes(rows)
    except Exception as e:
        rows.append(row("console", "sizes FAILED", str(e)[:60]))
    server = common.StandIn()
    try:
        script = common.session_script(common.register_admin(server.url))
        runs = [chromium_boot(server.url, script) for _ in range(RUNS)]
        rows.append(row("console", f"headless Chromium: navigation -> console mounted (median of {RUNS})",
                        median([r["mounted"] for r in runs]), "ms"))
        rows.append(row("console", f"headless Chromium: navigation -> dashboard painted (median of {RUNS})",
                        median([r["dashboard"] for r in runs]), "ms"))
    except Exception as e:
        rows.append(row("console", "Chromium FAILED", str(e)[:60], note=str(e)[:400]))
    finally:
        server.close()
    common.save("console", rows)


if __name__ == "__main__":
    main()

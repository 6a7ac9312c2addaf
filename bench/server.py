"""The stand-in server under load on loopback: requests per second and p99 latency of
GET /api/orvex/agents (against GET /api/orvex/version, which touches neither the store nor
sign-in, as the floor), and SSE fan-out of one agent change to 50 clients. Bounded in time.
The client is Python threads on the same 2 cores, so these are lower bounds of the server."""
import http.client
import json
import os
import threading
import time

import common
from common import median, row

DURATION_S = float(os.environ.get("ORVEX_BENCH_HTTP_SECONDS", "5"))
THREADS = 4
SSE_CLIENTS = 50
SSE_ROUNDS = 10


def call(port, method, path, body=None, token=None):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    headers = {"Content-Type": "application/json"}
    if token:
        headers["Authorization"] = "Bearer " + token
    conn.request(method, path, json.dumps(body) if body is not None else None, headers)
    resp = conn.getresponse()
    data = resp.read()
    conn.close()
    if resp.status >= 300:
        raise RuntimeError(f"{method} {path}: {resp.status} {data[:200]!r}")
    return json.loads(data) if data else None


def load(port, path, token):
    """Keep-alive GETs from THREADS threads for DURATION_S: (requests per second, p99 ms)."""
    latencies, lock, end = [], threading.Lock(), time.monotonic() + DURATION_S

    def worker():
        conn, mine = http.client.HTTPConnection("127.0.0.1", port, timeout=10), []
        headers = {"Authorization": "Bearer " + token} if token else {}
        while time.monotonic() < end:
            t = time.perf_counter()
            conn.request("GET", path, headers=headers)
            resp = conn.getresponse()
            resp.read()
            if resp.status != 200:
                raise RuntimeError(f"GET {path}: {resp.status}")
            mine.append(time.perf_counter() - t)
        conn.close()
        with lock:
            latencies.extend(mine)

    threads = [threading.Thread(target=worker) for _ in range(THREADS)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(DURATION_S + 30)
    latencies.sort()
    return len(latencies) / DURATION_S, latencies[int(len(latencies) * 0.99)] * 1000


class SseClient(threading.Thread):
    """One subscriber: records when each `agents` message arrives after the snapshot."""

    def __init__(self, port, token):
        super().__init__(daemon=True)
        self.conn = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        self.conn.request("GET", "/api/orvex/events/stream?token=" + token, headers={"Accept": "text/event-stream"})
        self.resp = self.conn.getresponse()
        self.snapshot = threading.Event()
        self.arrivals = []

    def run(self):
        seen = 0
        try:
            while True:
                line = self.resp.readline()
                if not line:
                    return
                if line.startswith(b"data:") and b'"agents"' in line:
                    seen += 1
                    if seen == 1:
                        self.snapshot.set()
                    else:
                        self.arrivals.append(time.perf_counter())
        except OSError:
            return


def fan_out(port, token):
    clients = [SseClient(port, token) for _ in range(SSE_CLIENTS)]
    for c in clients:
        c.start()
    for c in clients:
        if not c.snapshot.wait(20):
            raise RuntimeError("an SSE client got no snapshot")
    spreads, lasts = [], []
    for i in range(SSE_ROUNDS):
        sent = time.perf_counter()
        call(port, "POST", "/api/orvex/agents", {"name": f"fan-out {i}", "config": {}}, token)
        deadline = time.monotonic() + 10
        while any(len(c.arrivals) <= i for c in clients) and time.monotonic() < deadline:
            time.sleep(0.001)
        got = [c.arrivals[i] - sent for c in clients if len(c.arrivals) > i]
        if len(got) < SSE_CLIENTS:
            raise RuntimeError(f"round {i}: {len(got)} of {SSE_CLIENTS} clients got the change")
        lasts.append(max(got))
        spreads.append(max(got) - min(got))
    for c in clients:
        c.conn.close()
    return median(lasts) * 1000, max(lasts) * 1000, median(spreads) * 1000


def main():
    server = common.StandIn()
    rows = []
    try:
        token = call(server.port, "POST", "/api/auth/register",
                     {"username": "bench", "password": "bench-password", "email": "bench@example.com"})["accessToken"]
        for i in range(20):
            call(server.port, "POST", "/api/orvex/agents", {"name": f"agent {i}", "config": {"n": i}}, token)
        floor_rps, floor_p99 = load(server.port, "/api/orvex/version", None)
        rps, p99 = load(server.port, "/api/orvex/agents", token)
        rows += [row("server", f"GET /api/orvex/version (floor): req/s, {THREADS} keep-alive clients", floor_rps, "req/s"),
                 row("server", "GET /api/orvex/version: p99", floor_p99, "ms"),
                 row("server", "GET /api/orvex/agents (20 agents): req/s", rps, "req/s"),
                 row("server", "GET /api/orvex/agents: p99", p99, "ms"),
                 row("server", "ratio agents / version req/s", rps / floor_rps, "x")]
        last_med, last_max, spread = fan_out(server.port, token)
        rows += [row("server", f"SSE fan-out to {SSE_CLIENTS}: POST -> last client, median of {SSE_ROUNDS}", last_med, "ms"),
                 row("server", "SSE fan-out: POST -> last client, maximum", last_max, "ms"),
                 row("server", "SSE fan-out: first -> last client spread (median)", spread, "ms")]
    except Exception as e:
        rows.append(row("server", "FAILED", str(e)[:60]))
    finally:
        server.close()
    common.save("server", rows)


if __name__ == "__main__":
    main()

"""Drives the real shell in tests: a copy of the built program in a temporary resource
directory with the fake server (or none), a private data home, and WebDriver on its window.

Runs under its own Xvfb and session bus (scripts/under-xvfb.sh). Standard library only.
"""
import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

SOURCE_DIR = os.environ.get("ORVEX_SOURCE_DIR", os.path.abspath(os.path.join(os.path.dirname(__file__), "../../..")))
BUILD_DIR = os.environ.get("ORVEX_BUILD_DIR", os.path.join(SOURCE_DIR, "build"))
SHELL_BIN = os.path.join(BUILD_DIR, "bin", "kestravane-orvex-desktop")
FAKE_SERVER = os.path.join(SOURCE_DIR, "desktop", "tests", "fixtures", "fake_server.py")
DATA_ID = "com.kestravane.orvex.desktop"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_until(predicate, timeout=30.0, step=0.05, what="condition"):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    raise AssertionError(f"timed out after {timeout}s waiting for {what}")


def process_gone(pid):
    """True when the process no longer runs (absent, or a zombie nobody reaped yet)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().split(") ", 1)[1].startswith("Z")
    except OSError:
        return True


def register_admin(base_url):
    """Creates the first administrator on a fresh stand-in server; answers its session."""
    body = json.dumps({"username": "bench", "password": "bench-password-9", "organizationName": "Bench"}).encode()
    req = urllib.request.Request(base_url.rstrip("/") + "/api/auth/register", data=body, method="POST",
                                 headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(req, timeout=10) as resp:
        return json.loads(resp.read())


def session_script(session):
    """A script that leaves the session in the page's storage the way the console keeps it (and
    the first-launch dialog answered), to run before the console's own scripts."""
    stored = {"state": {"token": session["accessToken"], "refresh": session.get("refreshToken"),
                        "user": {"id": str(session["userId"]), "username": session["username"],
                                 "roles": session.get("roles", []), "activeOrg": session.get("activeOrg"),
                                 "organizations": session.get("organizations", [])}},
              "version": 0}
    onboarding = {"firstSeenAt": "2026-01-01T00:00:00.000Z", "tasks": {"welcomed": True}}
    return (f"localStorage.setItem('orvex-auth', {json.dumps(json.dumps(stored))});"
            "localStorage.setItem('orvex-locale', 'en');"
            f"localStorage.setItem('orvex.onboarding.v1', {json.dumps(json.dumps(onboarding))});")


class Install:
    """A temporary installation: app/ with the shell and binaries/, and a data home."""

    def __init__(self, mode=None, with_server=True, server=None):
        self.root = tempfile.mkdtemp(prefix="orvex-e2e-")
        self.app = os.path.join(self.root, "app")
        self.binaries = os.path.join(self.app, "binaries")
        self.data_home = os.path.join(self.root, "xdg")
        os.makedirs(self.binaries)
        os.makedirs(self.data_home)
        shutil.copy2(SHELL_BIN, os.path.join(self.app, "kestravane-orvex-desktop"))
        if with_server:
            shutil.copy2(server or FAKE_SERVER, os.path.join(self.binaries, "kestravane-orvex-native"))
            self.set_mode(mode or {"health": "ok"})
        self.log_path = os.path.join(self.root, "shell.log")
        self.procs = []

    @property
    def exe(self):
        return os.path.join(self.app, "kestravane-orvex-desktop")

    @property
    def data_dir(self):
        return os.path.join(self.data_home, DATA_ID)

    def set_mode(self, mode):
        with open(os.path.join(self.binaries, "fake-mode.json"), "w") as f:
            json.dump(mode, f)

    def env(self, **extra):
        env = dict(os.environ)
        env.update({"XDG_DATA_HOME": self.data_home, "ORVEX_LOG": "debug", "ORVEX_LOG_STYLE": "never",
                    "NO_AT_BRIDGE": "1", "WEBKIT_DISABLE_COMPOSITING_MODE": "1"})
        env.update(getattr(self, "extra_env", {}))
        env.update(extra)
        return env

    def launch(self):
        """Starts the shell directly; its log goes to shell.log."""
        log = open(self.log_path, "ab")
        proc = subprocess.Popen([self.exe], cwd=self.root, env=self.env(), stdout=log, stderr=log,
                                stdin=subprocess.DEVNULL)
        self.procs.append(proc)
        return proc

    def launches(self):
        path = os.path.join(self.data_dir, "fake-server-launches.jsonl")
        try:
            with open(path) as f:
                return [json.loads(line) for line in f if line.strip()]
        except OSError:
            return []

    def log(self):
        """The shell's own log file in the data home (written however the shell was started)."""
        path = os.path.join(self.data_home, "Orvex Desktop", "logs", "orvex-desktop.log")
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def wait_log(self, text, timeout=30.0):
        wait_until(lambda: text in self.log(), timeout, what=repr(text) + " in the shell's log")

    def close(self):
        for proc in self.procs:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        for launch in self.launches():
            if not process_gone(launch["pid"]):
                os.kill(launch["pid"], signal.SIGKILL)
        shutil.rmtree(self.root, ignore_errors=True)


class WebDriver:
    """A WebDriver session on the shell's main window, through WebKitWebDriver."""

    def __init__(self, install, timeout=60.0):
        self.install = install
        self.port = free_port()
        self.log = open(os.path.join(install.root, "webdriver.log"), "ab")
        # The driver hands its environment to the program it starts.
        self.driver = subprocess.Popen(["WebKitWebDriver", f"--port={self.port}"], env=install.env(),
                                       stdout=self.log, stderr=self.log, cwd=install.root)
        wait_until(self._ready, 20, what="WebKitWebDriver to listen")
        caps = {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {"binary": install.exe, "args": []}}}}
        answer = self._call("POST", "/session", caps, timeout=timeout)
        self.session = answer["value"]["sessionId"]

    def _ready(self):
        try:
            urllib.request.urlopen(f"http://127.0.0.1:{self.port}/status", timeout=1).read()
            return True
        except (urllib.error.URLError, ConnectionError, OSError):
            return False

    def _call(self, method, path, body=None, timeout=30.0):
        data = json.dumps(body).encode() if body is not None else None
        req = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=timeout) as resp:
                return json.loads(resp.read() or b"{}")
        except urllib.error.HTTPError as e:
            raise AssertionError(f"WebDriver {method} {path}: {e.code} {e.read()[:500]!r}") from None

    def current_url(self):
        return self._call("GET", f"/session/{self.session}/url")["value"]

    def evaluate(self, script, *args):
        return self._call("POST", f"/session/{self.session}/execute/sync", {"script": script, "args": list(args)})["value"]

    def evaluate_async(self, script, *args, timeout=60.0):
        """Runs `script` with a callback as its last argument; returns what it was called with."""
        return self._call("POST", f"/session/{self.session}/execute/async",
                          {"script": script, "args": list(args)}, timeout=timeout)["value"]

    def invoke(self, command, args=None):
        """Calls a shell command through the page's bridge: {"ok": value} or {"error": text}."""
        return self.evaluate_async(
            "const done = arguments[arguments.length - 1];"
            "window.__DESKTOP_INTERNALS__.invoke(arguments[0], arguments[1])"
            ".then(v => done({ok: v}), e => done({error: String(e && e.message !== undefined ? e.message : e)}));",
            command, args or {})

    def page_text(self):
        return self.evaluate("return document.body ? document.body.innerText : '';")

    def wait_text(self, text, timeout=30.0):
        def found():
            try:
                return text in self.page_text()
            except AssertionError:
                return False  # the page is being replaced
        wait_until(found, timeout, what=repr(text) + " in the window")

    def screenshot(self, path):
        """The X display as PNG (ImageMagick): WebKit's own snapshot waits for a frame that an
        Xvfb window without compositing may never report."""
        subprocess.run(["import", "-window", "root", path], check=True, timeout=30,
                       env=dict(os.environ), capture_output=True)

    def close_window(self):
        try:
            self._call("DELETE", f"/session/{self.session}/window", timeout=10)
        except (AssertionError, OSError):
            pass

    def quit(self):
        try:
            self._call("DELETE", f"/session/{self.session}", timeout=10)
        except (AssertionError, OSError):
            pass
        self.driver.terminate()
        try:
            self.driver.wait(10)
        except subprocess.TimeoutExpired:
            self.driver.kill()


class UpdateEndpoint:
    """A local HTTPS update endpoint with a test certificate authority (made with openssl)."""

    def __init__(self, root_dir):
        self.dir = os.path.join(root_dir, "updates")
        self.www = os.path.join(self.dir, "www")
        os.makedirs(self.www)
        self._certificates()
        server = os.path.join(SOURCE_DIR, "desktop", "tests", "update", "update_server.py")
        self.proc = subprocess.Popen(["/usr/bin/python3", server, "--root", self.www, "--cert", self.path("server.pem"),
                                      "--key", self.path("server.key"), "--log", self.path("requests.log")],
                                     stdout=subprocess.PIPE)
        self.port = int(self.proc.stdout.readline())
        self.url = f"https://127.0.0.1:{self.port}/storage/v1/object/public/manifests/latest.json"

    def path(self, name):
        return os.path.join(self.dir, name)

    def _certificates(self):
        def run(*argv):
            subprocess.run(list(argv), check=True, capture_output=True)
        curve = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
        run("openssl", "req", "-x509", *curve, "-keyout", self.path("ca.key"), "-out", self.path("ca.pem"), "-days", "2",
            "-subj", "/CN=Orvex E2E CA", "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
        run("openssl", "req", *curve, "-keyout", self.path("server.key"), "-out", self.path("server.csr"),
            "-subj", "/CN=127.0.0.1")
        with open(self.path("server.ext"), "w") as f:
            f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                    "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n")
        run("openssl", "x509", "-req", "-in", self.path("server.csr"), "-CA", self.path("ca.pem"), "-CAkey",
            self.path("ca.key"), "-CAcreateserial", "-out", self.path("server.pem"), "-days", "2",
            "-extfile", self.path("server.ext"))

    def answer_no_update(self):
        manifest = os.path.join(self.www, "storage/v1/object/public/manifests/latest.json")
        os.makedirs(os.path.dirname(manifest), exist_ok=True)
        with open(manifest, "w") as f:
            f.write("{}")
        with open(manifest + ".status", "w") as f:
            f.write("204")

    def close(self):
        self.proc.kill()
        self.proc.wait()

#!/usr/bin/env python3
"""The console inside the real shell window: it finds the shell, offers an update from a local
HTTPS endpoint, remembers "Skip", shows the update guard's refusal, and saves exports through
the shell's native save command. Runs under Xvfb (scripts/under-xvfb.sh), one case at a time."""
import json
import os
import re
import time
import unittest

from harness import BUILD_DIR, Install, UpdateEndpoint, WebDriver, register_admin, session_script, wait_until

STAND_IN = os.path.join(BUILD_DIR, "bin", "binaries", "kestravane-orvex-native")
MANIFEST = "storage/v1/object/public/manifests/latest.json"
BANNER = "document.getElementById('desktop-update-banner')"


class ConsoleInShellTest(unittest.TestCase):
    def setUp(self):
        self.assertTrue(os.path.exists(STAND_IN), "build the stand-in server first")
        self.install = Install(server=STAND_IN)
        self.addCleanup(self.install.close)
        self.endpoint = UpdateEndpoint(self.install.root)
        self.addCleanup(self.endpoint.close)
        self.install.extra_env = {"ORVEX_TEST_UPDATE_ENDPOINT": self.endpoint.url,
                                  "SSL_CERT_FILE": self.endpoint.path("ca.pem")}
        self.driver = None

    def tearDown(self):
        if self.driver:
            self.driver.quit()

    def advertise(self, version):
        path = os.path.join(self.endpoint.www, MANIFEST)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            json.dump({"version": version, "notes": f"Release {version}", "pub_date": "2026-12-14T12:00:00Z",
                       "platforms": {"linux-x86_64": {"url": f"https://127.0.0.1:{self.endpoint.port}/pkg.deb",
                                                      "signature": "unused"}}}, f)

    def open_console(self):
        self.driver = WebDriver(self.install)
        wait_until(lambda: self.evaluate("return !!document.querySelector('#root > *');"), 45,
                   what="the console to mount in the window")

    def evaluate(self, script):
        try:
            return self.driver.evaluate(script)
        except AssertionError:
            return None  # the page is being replaced

    def banner_text(self):
        return self.evaluate(f"const b = {BANNER}; return b ? b.innerText : '';") or ""

    def click_banner_button(self, label):
        clicked = self.driver.evaluate(
            f"const b = [...{BANNER}.querySelectorAll('button')].find(x => x.innerText.trim() === arguments[0]);"
            "if (!b) return false; b.click(); return true;", label)
        self.assertTrue(clicked, f"no {label!r} button in the banner: {self.banner_text()!r}")

    def test_the_console_finds_the_shell_and_skip_hides_the_offered_version(self):
        self.advertise("2.8.0")
        self.open_console()
        self.assertIs(self.driver.evaluate("return typeof window.__DESKTOP_INTERNALS__ === 'object';"), True)
        wait_until(lambda: "Orvex 2.8.0 is available." in self.banner_text(), 30, what="the update banner")
        self.click_banner_button("Skip")
        wait_until(lambda: self.evaluate(f"return {BANNER} === null;"), 10, what="the banner to hide")
        # After a reload the same version stays skipped: the check runs again and offers nothing.
        requests = self.requests_for_manifest()
        self.driver.evaluate("location.reload(); return true;")
        wait_until(lambda: self.requests_for_manifest() > requests, 30, what="the check after the reload")
        time.sleep(1.0)
        self.assertEqual(self.banner_text(), "")

    def test_install_now_shows_the_update_guards_refusal(self):
        self.advertise("2.8.0")
        self.open_console()
        wait_until(lambda: "Orvex 2.8.0 is available." in self.banner_text(), 30, what="the update banner")
        # Three attempts within the guard's five minutes by the time the operator presses the
        # button: the guard refuses the fourth, and the banner shows its text.
        now = int(time.time() * 1000)
        with open(os.path.join(self.install.data_dir, "update-guard", "update-attempts.json"), "w") as f:
            f.write(json.dumps({"attempts": [now - 90_000, now - 60_000, now - 30_000]}, separators=(",", ":")))
        self.click_banner_button("Install now")
        refusal = "Auto-update has failed 3 times in the last 5 minutes."
        try:
            wait_until(lambda: refusal in self.banner_text(), 30, what="the guard's refusal in the banner")
        except AssertionError:
            raise AssertionError(f"banner: {self.banner_text()!r}, endpoint requests: {self.request_log()}") from None
        self.assertFalse(any("pkg.deb" in line for line in self.request_log()), "the package was downloaded")

    def test_exporting_a_drawing_goes_through_the_native_save(self):
        target = os.path.join(self.install.root, "exported.json")
        self.install.extra_env["ORVEX_TEST_SAVE_PATH"] = target  # the save dialog's answer
        self.open_console()
        origin = re.match(r"(http://[^/]+)/", self.driver.current_url()).group(1)
        session = register_admin(origin)
        drawing = {"nodes": [{"id": "source-1", "type": "source", "position": {"x": 80, "y": 80},
                              "data": {"label": "Webhook in"}}],
                   "edges": [], "savedAt": "2026-12-14T12:00:00.000Z", "loadedPipelineId": None,
                   "activePipelineName": "Shell export", "activePipelineDescription": ""}
        key = f"orvex-pipeline-canvas:{session['activeOrg']['id']}"
        self.driver.evaluate(session_script(session) + "localStorage.setItem(arguments[0], arguments[1]);"
                             "location.assign('/pipelines'); return true;", key, json.dumps(drawing))
        export = "[...document.querySelectorAll('button')].find(b => b.innerText.trim() === 'Export JSON')"
        wait_until(lambda: self.evaluate(f"return !!{export} && document.body.innerText.includes('Webhook in');"),
                   45, what="the canvas with the restored drawing")
        # A browser download would click an anchor with a download name: record any.
        self.driver.evaluate(
            "window.__downloads = []; const click = HTMLAnchorElement.prototype.click;"
            "HTMLAnchorElement.prototype.click = function () {"
            "  if (this.download) window.__downloads.push(this.download); return click.call(this); };"
            f"{export}.click(); return true;")
        wait_until(lambda: 'Exported "Shell export"' in (self.evaluate("return document.body.innerText;") or ""),
                   30, what="the export's confirmation")
        with open(target) as f:
            exported = json.load(f)
        self.assertEqual((exported["schemaVersion"], exported["name"]), (1, "Shell export"))
        self.assertEqual([(n["id"], n["label"]) for n in exported["nodes"]], [("source-1", "Webhook in")])
        self.assertEqual(self.driver.evaluate("return window.__downloads;"), [])

    def request_log(self):
        try:
            with open(self.endpoint.path("requests.log")) as f:
                return f.read().splitlines()
        except OSError:
            return []

    def requests_for_manifest(self):
        return sum(MANIFEST in line for line in self.request_log())


if __name__ == "__main__":
    unittest.main(verbosity=2)

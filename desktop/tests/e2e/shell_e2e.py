"""End-to-end tests of the shell: the real program under Xvfb, a fake server it starts and
kills, and its window read through WebDriver. Run one test: shell_e2e.py ShellTest.test_x"""
import os
import signal
import subprocess
import sys
import time
import unittest

from harness import BUILD_DIR, Install, UpdateEndpoint, WebDriver, free_port, process_gone, wait_until


class OtherProgram:
    """Another program on another loopback port: python's http.server over a folder of pages."""

    def __init__(self, root, pages):
        self.dir = os.path.join(root, "other-program")
        os.makedirs(self.dir, exist_ok=True)
        for name, text in pages.items():
            with open(os.path.join(self.dir, name), "w") as f:
                f.write(text)
        self.port = free_port()
        self.proc = subprocess.Popen([sys.executable, "-m", "http.server", str(self.port), "--bind", "127.0.0.1",
                                      "--directory", self.dir], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(self._up, 20, what="the other program to listen")

    def _up(self):
        import socket
        with socket.socket() as s:
            return s.connect_ex(("127.0.0.1", self.port)) == 0

    def url(self, path):
        return f"http://127.0.0.1:{self.port}{path}"

    def close(self):
        self.proc.terminate()
        self.proc.wait(10)


class ShellTest(unittest.TestCase):
    def setUp(self):
        self.install = None
        self.driver = None

    def tearDown(self):
        if self.driver:
            self.driver.quit()
        if self.install:
            if self._outcome.result.failures or self._outcome.result.errors:
                sys.stderr.write("---- shell log ----\n" + self.install.log()[-6000:] + "\n")
            self.install.close()

    def start(self, **kw):
        self.install = Install(**kw)
        return self.install

    def first_server(self):
        return wait_until(lambda: self.install.launches(), 30, what="the server to start")[0]

    def test_launches_the_server_with_its_command_line_and_kills_it_on_sigterm(self):
        install = self.start()
        shell = install.launch()
        server = self.first_server()
        port = server["args"][3]
        self.assertEqual(server["args"], ["--headless", "--no-plugins", "--port", port, "--data-dir", install.data_dir])
        self.assertEqual(server["cwd"], install.data_dir)
        self.assertTrue(os.path.isdir(os.path.join(install.data_dir, "plugins")))
        install.wait_log("Orvex server healthy after")
        log = install.log()
        url = f"http://127.0.0.1:{port}"
        self.assertIn(f"Orvex Desktop: spawning JVM sidecar on {url}", log)
        self.assertIn(f'spawn_sidecar(native, no plugin-host bundled): bin="{install.binaries}/kestravane-orvex-native" port={port}', log)
        self.assertLess(log.index("spawning JVM sidecar"), log.index("spawn_sidecar(native"))

        shell.send_signal(signal.SIGTERM)
        self.assertEqual(shell.wait(30), 0)
        self.assertTrue(process_gone(server["pid"]))
        self.assertEqual(install.log().count("Orvex Desktop: shutting down JVM sidecar"), 1)

    def test_a_killed_shell_leaves_no_server(self):
        install = self.start()
        shell = install.launch()
        server = self.first_server()
        install.wait_log("Orvex server healthy after")
        shell.kill()
        shell.wait(10)
        wait_until(lambda: process_gone(server["pid"]), 10, what="the server to die with the shell")

    def test_window_shows_the_servers_page_and_follows_a_restart(self):
        install = self.start()
        self.driver = WebDriver(install)
        server = self.first_server()
        port = server["args"][3]
        self.driver.wait_text(f"fake console on port {port}")
        self.assertEqual(self.driver.current_url(), f"http://127.0.0.1:{port}/")

        os.kill(server["pid"], signal.SIGKILL)
        wait_until(lambda: len(install.launches()) == 2, 30, what="the restart")
        self.assertEqual(install.launches()[1]["args"][3], port)
        install.wait_log("supervisor: respawn successful")
        self.driver.wait_text(f"fake console on port {port}")
        self.assertEqual(self.driver.current_url(), f"http://127.0.0.1:{port}/")

    def test_without_a_server_the_window_shows_the_startup_error(self):
        install = self.start(with_server=False)
        self.driver = WebDriver(install)
        self.driver.wait_text("Orvex Desktop — startup error")
        self.assertIn("Linux: ~/.local/share/Orvex Desktop/logs/", self.driver.page_text())
        self.assertIn("Windows: %APPDATA%\\Orvex Desktop\\logs\\", self.driver.page_text())
        install.wait_log("Orvex Desktop: failed to spawn JVM sidecar: neither native binary")
        install.wait_log("supervisor: respawn failed (no current url)")

    def test_a_second_launch_hands_over_and_exits(self):
        install = self.start()
        first = install.launch()
        self.first_server()
        install.wait_log("Orvex server healthy after")
        second = subprocess.run([install.exe], env=install.env(), cwd=install.root, timeout=30,
                                capture_output=True)
        self.assertEqual(second.returncode, 0, second.stderr[-2000:])
        install.wait_log("supervisor: kicked — running immediate probe")
        time.sleep(1)
        self.assertEqual(len(install.launches()), 1)
        self.assertIsNone(first.poll())

    def test_closing_the_window_quits_and_leaves_no_server(self):
        install = self.start()
        self.driver = WebDriver(install)
        server = self.first_server()
        self.driver.wait_text("fake console on port")
        self.driver.close_window()
        wait_until(lambda: process_gone(server["pid"]), 20, what="the server to stop after the window closed")
        install.wait_log("Orvex Desktop: shutting down JVM sidecar")

    def test_the_console_page_reaches_the_update_commands_through_the_bridge(self):
        install = self.start()
        endpoint = UpdateEndpoint(install.root)
        self.addCleanup(endpoint.close)
        endpoint.answer_no_update()
        install.extra_env = {"ORVEX_TEST_UPDATE_ENDPOINT": endpoint.url, "SSL_CERT_FILE": endpoint.path("ca.pem")}
        self.driver = WebDriver(install)
        self.driver.wait_text("fake console on port")
        self.assertEqual(self.driver.invoke("orvex_check_update"), {"ok": {"kind": "no_update"}})
        self.assertEqual(self.driver.invoke("orvex_update_guard_status"),
                         {"error": "Command orvex_update_guard_status not allowed by ACL"})
        self.assertEqual(self.driver.invoke("orvex_open_url", {"url": "https://example.com"}),
                         {"error": "Command orvex_open_url not found"})

    def test_another_loopback_program_is_neither_trusted_nor_shown(self):
        install = self.start()
        other = OtherProgram(install.root, {
            # Reports to the page that frames it what the bridge answered.
            "frame.html": "<!doctype html><script>window.__DESKTOP_INTERNALS__.invoke('plugin:app|version')"
                          ".then(v => parent.postMessage({ok: v}, '*'), e => parent.postMessage({error: String(e)}, '*'));"
                          "</script>",
            "elsewhere.html": "<!doctype html><p>another program</p>",
        })
        self.addCleanup(other.close)
        record = os.path.join(install.root, "opened.txt")
        opener = os.path.join(install.root, "record-opener.sh")
        with open(opener, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{record}"\n')
        os.chmod(opener, 0o755)
        install.extra_env = {"ORVEX_TEST_OPENER": opener}
        self.driver = WebDriver(install)
        self.driver.wait_text("fake console on port")
        console = self.driver.current_url()
        self.assertIn("ok", self.driver.invoke("plugin:app|version"))  # the console itself may

        # A page of the other program inside the console may call nothing.
        answer = self.driver.evaluate_async(
            "const done = arguments[arguments.length - 1];"
            "addEventListener('message', e => done(e.data), {once: true});"
            "const f = document.createElement('iframe'); f.src = arguments[0]; document.body.appendChild(f);",
            other.url("/frame.html"))
        self.assertEqual(answer, {"error": "Command plugin:app|version not allowed by ACL"})

        # Going there goes to the system's opener; the window keeps the console.
        self.driver.evaluate("location.href = arguments[0]; return true;", other.url("/elsewhere.html"))
        opened = wait_until(lambda: os.path.exists(record) and open(record).read(), 20,
                            what="the opener to be asked")
        self.assertEqual(opened.splitlines(), [other.url("/elsewhere.html")])
        wait_until(lambda: not self.driver.evaluate("return document.readyState !== 'complete';"), 10,
                   what="the window to settle")
        self.assertEqual(self.driver.current_url(), console)
        self.assertIn("fake console on port", self.driver.page_text())
        self.assertIn("handed to the system's opener", install.log())

    def test_a_backup_download_lands_where_the_user_chose(self):
        install = self.start()
        target = os.path.join(install.root, "saved", "my-backup.zip")
        os.makedirs(os.path.dirname(target))
        install.extra_env = {"ORVEX_TEST_SAVE_PATH": target}
        self.driver = WebDriver(install)
        self.driver.wait_text("fake console on port")
        console = self.driver.current_url()
        self.driver.evaluate("location.href = '/backup.zip'; return true;")
        install.wait_log(f"orvex-backup.zip was saved to {target}")
        with open(target, "rb") as f:
            self.assertEqual(f.read(), b"PK\x03\x04fake backup")
        self.assertEqual(os.listdir(os.path.dirname(target)), ["my-backup.zip"])
        self.assertEqual(self.driver.current_url(), console)

    def test_with_the_stand_in_server_the_window_shows_the_console(self):
        server = os.path.join(BUILD_DIR, "bin", "binaries", "kestravane-orvex-native")
        self.assertTrue(os.path.exists(server), "build the stand-in server first")
        install = self.start(server=server)
        self.driver = WebDriver(install)

        def console_mounted():
            try:
                return self.driver.evaluate(
                    # The console names each page "<page> · Orvex" once it runs.
                    "return document.title.endsWith(' · Orvex') && !!document.querySelector('#root > *');")
            except AssertionError:
                return False
        wait_until(console_mounted, 45, what="the console to mount in the window")
        self.assertRegex(self.driver.current_url(), r"^http://127\.0\.0\.1:\d+/")
        install.wait_log("Orvex server healthy after")


if __name__ == "__main__":
    unittest.main(verbosity=2)

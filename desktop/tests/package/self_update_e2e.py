#!/usr/bin/env python3
"""A real self-update between two Debian packages.

Packages two shells stamped 2.7.9 and 2.8.0, signs 2.8.0 with a throw-away minisign key, serves
the manifest and the packages over local HTTPS, installs 2.7.9 with dpkg and runs it under the
current X display through WebDriver. The console page then asks the shell to install the update:
first a tampered package (refused, nothing installed), then the signed one (dpkg reports 2.8.0
and the program keeps running). The next start records the new version and clears the attempts.
The package is purged at the end, also on failure.

Exits 77 (skipped) without root; refuses to run when the package is already installed.
"""
import argparse
import base64
import json
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
from harness import SOURCE_DIR, UpdateEndpoint, WebDriver, process_gone, wait_until  # noqa: E402

PACKAGE = "kestravane-orvex-desktop"
INSTALLED_SHELL = f"/usr/bin/{PACKAGE}"
MANIFEST = "storage/v1/object/public/manifests/latest.json"


def run(*argv, **kwargs):
    return subprocess.run(list(argv), check=True, capture_output=True, text=True, **kwargs)


def installed_version():
    answer = subprocess.run(["dpkg-query", "-W", "-f=${Status} ${Version}", PACKAGE], capture_output=True, text=True)
    if answer.returncode != 0 or not answer.stdout.startswith("install ok installed"):
        return None
    return answer.stdout.split()[-1]


def menu_command():
    """The program the installed desktop entry's Exec line starts, resolved on PATH."""
    with open(f"/usr/share/applications/{PACKAGE}.desktop") as f:
        exec_line = next(line for line in f if line.startswith("Exec="))
    return shutil.which(exec_line[len("Exec="):].split()[0])


def shell_pids():
    """Processes started from the installed shell's path (also once dpkg replaced the file)."""
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                argv0 = f.read().split(b"\0", 1)[0].decode(errors="replace")
        except OSError:
            continue
        if argv0 == INSTALLED_SHELL and not process_gone(int(entry)):
            pids.append(int(entry))
    return pids


class PackagedInstall:
    """What WebDriver needs: the installed program with a private data home and test settings."""

    def __init__(self, root, endpoint, pubkey):
        self.root = root
        self.exe = INSTALLED_SHELL
        self.data_home = os.path.join(root, "xdg")
        os.makedirs(self.data_home, exist_ok=True)
        self.extra_env = {"ORVEX_TEST_UPDATE_ENDPOINT": endpoint.url, "ORVEX_TEST_UPDATE_PUBKEY": pubkey,
                          "SSL_CERT_FILE": endpoint.path("ca.pem")}

    def env(self):
        env = dict(os.environ)
        env.update({"XDG_DATA_HOME": self.data_home, "ORVEX_LOG": "debug", "ORVEX_LOG_STYLE": "never",
                    "NO_AT_BRIDGE": "1", "WEBKIT_DISABLE_COMPOSITING_MODE": "1"})
        env.update(self.extra_env)
        return env

    def log(self):
        path = os.path.join(self.data_home, "Orvex Desktop", "logs", "orvex-desktop.log")
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    @property
    def attempts_path(self):
        return os.path.join(self.data_home, "com.kestravane.orvex.desktop", "update-guard", "update-attempts.json")

    def attempts(self):
        try:
            with open(self.attempts_path) as f:
                return json.load(f).get("attempts", [])
        except OSError:
            return []

    def reset_attempts(self):
        with open(self.attempts_path, "w") as f:
            f.write('{"attempts":[]}')


class SelfUpdate:
    def __init__(self, args):
        self.args = args
        self.work = args.work
        self.endpoint = None
        self.drivers = []

    def check(self, condition, message):
        if not condition:
            raise AssertionError(message)

    def build_packages(self):
        key_dir = os.path.join(self.work, "key")
        os.makedirs(key_dir)
        run("minisign", "-G", "-W", "-p", os.path.join(key_dir, "test.pub"), "-s", os.path.join(key_dir, "test.key"))
        with open(os.path.join(key_dir, "test.pub"), "rb") as f:
            self.pubkey = base64.b64encode(f.read()).decode()
        self.old_deb = self.package("2.7.9", self.args.shell_old)
        self.new_deb = self.package("2.8.0", self.args.shell_new)
        self.signature = self.sign(key_dir, self.new_deb)
        self.old_signature = self.sign(key_dir, self.old_deb)

    def sign(self, key_dir, deb):
        run("minisign", "-S", "-s", os.path.join(key_dir, "test.key"), "-m", deb, "-x", deb + ".minisig")
        with open(deb + ".minisig", "rb") as f:
            return base64.b64encode(f.read()).decode()

    def package(self, version, shell):
        out = run(os.path.join(SOURCE_DIR, "scripts", "package.sh"), "--version", version, "--build-dir",
                  os.path.join(self.work, version), "--shell", shell, "--native", self.args.native)
        return out.stdout.strip().splitlines()[-1]

    def publish(self, name, data, signature=None):
        """Serves `data` as /name and advertises it as version 2.8.0, signed with `signature`
        (by default the 2.8.0 package's)."""
        with open(os.path.join(self.endpoint.www, name), "wb") as f:
            f.write(data)
        manifest = {"version": "2.8.0", "notes": "Release 2.8.0", "pub_date": "2026-12-14T12:00:00Z",
                    "platforms": {"linux-x86_64": {"url": f"https://127.0.0.1:{self.endpoint.port}/{name}",
                                                   "signature": signature or self.signature}}}
        path = os.path.join(self.endpoint.www, MANIFEST)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            json.dump(manifest, f)

    def start(self, install):
        driver = WebDriver(install)
        self.drivers.append(driver)
        wait_until(lambda: driver.evaluate("return typeof window.__DESKTOP_INTERNALS__ === 'object';"), 60,
                   what="the console page with the bridge")
        return driver

    def settle(self, driver):
        """Waits until the page has stopped replacing itself for three seconds: the console's
        sign-in gating may load another page once after the first one."""
        def mark():
            try:
                return driver.evaluate("return [location.pathname, performance.timeOrigin, document.readyState];")
            except AssertionError:
                return None
        last, since, end = None, time.monotonic(), time.monotonic() + 60
        while time.monotonic() < end:
            now = mark()
            if now != last:
                last, since = now, time.monotonic()
            elif now is not None and now[2] == "complete" and time.monotonic() - since >= 3:
                return
            time.sleep(0.2)
        raise AssertionError("the console page kept changing")

    def install_from_page(self, driver, install):
        """Asks the shell to install the advertised update, from a settled page. The console's
        own update check also counts as an attempt, so the guard's record starts empty here:
        this test is about the package update, the guard's counting has its own tests."""
        self.settle(driver)
        install.reset_attempts()
        return driver.invoke("orvex_install_update")

    def stop(self, driver):
        driver.quit()
        self.drivers.remove(driver)
        wait_until(lambda: not shell_pids(), 30, what="the shell to exit")

    def run(self):
        self.build_packages()
        self.endpoint = UpdateEndpoint(self.work)
        with open(self.new_deb, "rb") as f:
            good = f.read()
        tampered = bytearray(good)
        tampered[len(tampered) // 2] ^= 0xFF

        run("dpkg", "-i", self.old_deb)
        self.check(installed_version() == "2.7.9", f"dpkg reports {installed_version()} after installing 2.7.9")
        self.check(menu_command() == INSTALLED_SHELL, f"the menu entry starts {menu_command()}")
        install = PackagedInstall(self.work, self.endpoint, self.pubkey)
        driver = self.start(install)
        wait_until(lambda: "recorded install marker for v2.7.9" in install.log(), 30,
                   what="the install marker record for v2.7.9")
        running = shell_pids()
        self.check(len(running) == 1, f"expected one running shell, found {running}")

        # A package altered after signing is refused before dpkg ever sees it.
        os.makedirs(os.path.join(self.endpoint.www, "tampered"), exist_ok=True)
        self.publish("tampered/" + os.path.basename(self.new_deb), bytes(tampered))
        answer = self.install_from_page(driver, install)
        print("tampered package:", answer)
        self.check("error" in answer and "signature" in answer["error"].lower(),
                   f"a tampered package was not refused for its signature: {answer}")
        self.check(installed_version() == "2.7.9", f"dpkg reports {installed_version()} after the tampered package")

        # The old build, correctly signed, advertised as 2.8.0: its control file says 2.7.9.
        os.makedirs(os.path.join(self.endpoint.www, "replayed"), exist_ok=True)
        with open(self.old_deb, "rb") as f:
            self.publish("replayed/" + os.path.basename(self.old_deb), f.read(), self.old_signature)
        answer = self.install_from_page(driver, install)
        print("old package offered as 2.8.0:", answer)
        self.check("error" in answer and "carries version 2.7.9" in answer["error"],
                   f"an old package offered as 2.8.0 was not refused for its version: {answer}")
        self.check(installed_version() == "2.7.9", f"dpkg reports {installed_version()} after the old package")

        self.publish(os.path.basename(self.new_deb), good)
        answer = self.install_from_page(driver, install)
        print("signed package:", answer)
        self.check("ok" in answer, f"the signed update was not installed: {answer}")
        self.check(installed_version() == "2.8.0", f"dpkg reports {installed_version()} after the update")
        self.check(shell_pids() == running, f"the running program did not keep running: {shell_pids()} vs {running}")
        self.check(driver.evaluate("return 6 * 7;") == 42, "the window stopped answering after the update")
        self.check(len(install.attempts()) >= 1, "the install was not recorded as an attempt")
        self.stop(driver)

        # The next start is the new version: it records the install and clears the attempts.
        driver = self.start(install)
        wait_until(lambda: "recorded install marker for v2.8.0" in install.log(), 30,
                   what="the install marker record for v2.8.0")
        self.check(install.attempts() == [], f"the attempts were not cleared: {install.attempts()}")
        self.stop(driver)
        print("self-update 2.7.9 -> 2.8.0: ok")

    def cleanup(self):
        for driver in list(self.drivers):
            driver.quit()
        for pid in shell_pids():
            os.kill(pid, 9)
        if self.endpoint:
            self.endpoint.close()
        subprocess.run(["dpkg", "--purge", PACKAGE], capture_output=True)


def main():
    parser = argparse.ArgumentParser()
    for name in ("--shell-old", "--shell-new", "--native", "--work"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()
    if os.geteuid() != 0:
        print("package_self_update: skipped, dpkg needs root")
        return 77
    if installed_version() is not None:
        print(f"package_self_update: {PACKAGE} is already installed on this machine; remove it first")
        return 1
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    test = SelfUpdate(args)
    try:
        test.run()
    except (AssertionError, subprocess.CalledProcessError) as error:
        detail = getattr(error, "stderr", "") or ""
        print(f"package_self_update: FAIL: {error}\n{detail}")
        return 1
    finally:
        test.cleanup()
    shutil.rmtree(args.work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

# SPDX-License-Identifier: MIT
"""What every end-to-end test needs: the Windows programs of the x86_64 build (of
the i686 one in a 32-bit session) run under the session's wine prefix and display,
each with ALSA's default device of its own, the driver that works the player's
window, keys and screenshots through X."""

import glob
import json
import os
import select
import shutil
import subprocess
import sys
import time

from wine_session import CAPTURE_CONF, MISSING_DEVICE_CONF, WINES, base_environment

ANSWER_SECONDS = 15
# How long the driver waits out a window that does not answer, so that a slow answer
# is timed, and only a frozen window fails.
FREEZE_LIMIT_MS = 20000


class TestFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def wait_until(condition, seconds, what):
    """Polls condition until it returns a true value; fails after the time limit."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TestFailure(f"timed out after {seconds} s waiting for {what}")
        time.sleep(0.05)


class Harness:
    def __init__(self, name):
        self.name = name
        self.work = os.environ["TARVOLY_E2E_WORK"]
        self.host_decode = os.environ["TARVOLY_HOST_DECODE"]
        self.vectors = os.environ["TARVOLY_VECTORS_DIR"]
        with open(os.path.join(self.work, "session.json")) as f:
            session = json.load(f)
        self.display = session["display"]
        # A 32-bit session runs the i686 build, a 64-bit one the x86_64 build.
        self.arch = session.get("arch", "win64")
        self.windows_build = os.environ["TARVOLY_WIN32_DIR" if self.arch == "win32"
                                        else "TARVOLY_WIN64_DIR"]
        self.wine = WINES[self.arch][0]
        self.env = base_environment(self.work, self.display, self.arch)
        self.prefix = self.env["WINEPREFIX"]
        self.capture = os.path.join(self.work, "captures", name + ".raw")
        self.alsa_conf = os.path.join(self.work, "alsa", name + ".conf")
        self.use_capture()
        self.processes = []

    # Programs of the Windows build.
    def program(self, relative):
        path = os.path.join(self.windows_build, relative)
        check(os.path.exists(path), f"{path} is not built")
        return path

    @property
    def decode_exe(self):
        return self.program("cli/tarvoly-decode.exe")

    @property
    def player_exe(self):
        return self.program("shell/Tarvoly.exe")

    @staticmethod
    def windows_path(path):
        """The name a Windows program sees for a Linux path (drive Z: is /)."""
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    # ALSA's default device for the programs started from now on.
    def use_capture(self):
        for path in glob.glob(glob.escape(self.capture) + "*"):
            os.remove(path)
        self._write_alsa(CAPTURE_CONF.format(path=self.capture))

    def use_wave_capture(self):
        """Each opening's capture starts with a WAV header that names its format."""
        self._write_alsa(CAPTURE_CONF.format(path=self.capture).replace('"raw"', '"wav"'))

    def use_missing_device(self):
        self._write_alsa(MISSING_DEVICE_CONF)

    def _write_alsa(self, text):
        with open(self.alsa_conf, "w") as f:
            f.write(text)
        self.env["ALSA_CONFIG_PATH"] = "/usr/share/alsa/alsa.conf:" + self.alsa_conf

    def captures(self):
        """What each opening of the device received, in order; openings that
        received nothing (wine probing the device) left out."""
        sounds = []
        paths = glob.glob(glob.escape(self.capture) + "*")
        for path in sorted(paths, key=lambda p: (len(p), p)):
            with open(path, "rb") as f:
                sounds.append(f.read())
        return [sound for sound in sounds if sound]

    def captured(self):
        return b"".join(self.captures())

    def run(self, exe, args, seconds=60):
        """Runs a program to its end. Under a busy machine's emulation wine now and then
        hangs before the program runs: one run that outlasts its time is tried again."""
        for attempt in (1, 2):
            try:
                return subprocess.run([self.wine, exe] + list(args), env=self.env,
                                      stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, timeout=seconds)
            except subprocess.TimeoutExpired:
                if attempt == 2:
                    raise TestFailure(f"{os.path.basename(exe)} {' '.join(args)} ran over "
                                      f"{seconds} s twice")
                print(f"{os.path.basename(exe)} ran over {seconds} s; trying again")

    def run_decodes(self, arguments, seconds):
        """tarvoly-decode once per argument list, all in one process (its main run once a
        line by a test program): a (stdout, stderr, exit status) per list, standard error
        with Windows' line ends. A start that wine refused is tried again."""
        folder = os.path.join(self.work, "decodes", self.name)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        lines = []
        for number, args in enumerate(arguments):
            check(not any("\t" in arg or "\n" in arg for arg in args), f"arguments {args}")
            lines.append("\t".join([self.windows_path(os.path.join(folder, str(number)))] + args))
        exe = self.program("tests/e2e/driver/tarvoly_decode_many.exe")
        for _ in range(2):
            result = subprocess.run([self.wine, exe], input=("\n".join(lines) + "\n").encode(),
                                    env=self.env, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, timeout=seconds)
            if result.returncode == 0 or result.stdout:
                break
            print(f"tarvoly_decode_many did not run ({result.returncode}); trying again")
        statuses = result.stdout.split()
        check(len(statuses) == len(arguments),
              f"{len(statuses)} of {len(arguments)} runs answered; exit {result.returncode}, "
              f"{result.stderr[-400:]!r}")
        runs = []
        for number, status in enumerate(statuses):
            base = os.path.join(folder, str(number))
            with open(base + ".out", "rb") as out, open(base + ".err", "rb") as err:
                runs.append((out.read(), err.read(), int(status)))
        return runs

    def start(self, exe, args, cwd=None):
        """cwd: the Linux folder that becomes the program's current folder."""
        process = subprocess.Popen([self.wine, exe] + list(args), env=self.env, cwd=cwd,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def wait_exit(self, process, seconds):
        try:
            return process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            raise TestFailure(f"the program did not end within {seconds} s")

    def finish(self):
        """Ends whatever the test left running."""
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait(timeout=10)

    # The player's settings files (the user's own, and the Windows folder's that older
    # versions used) and the desktop.
    @property
    def ini_path(self):
        users = os.path.join(self.prefix, "drive_c", "users")
        profiles = [name for name in sorted(os.listdir(users)) if name != "Public"]
        return os.path.join(users, profiles[0], "AppData", "Roaming", "Tarvoly", "Tarvoly.INI")

    @property
    def legacy_ini_path(self):
        return os.path.join(self.prefix, "drive_c", "windows", "Tarvoly.INI")

    def write_ini(self, values, path=None):
        """values: None removes the settings files; a dict writes section TARVOLY with
        those keys (to the user's file, or to path)."""
        if values is None:
            for old in (self.ini_path, self.legacy_ini_path):
                if os.path.exists(old):
                    os.chmod(old, 0o644)
                    os.remove(old)
            return
        path = path or self.ini_path
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if os.path.exists(path):
            os.chmod(path, 0o644)
        lines = ["[TARVOLY]"] + [f"{key}={value}" for key, value in values.items()]
        with open(path, "w", newline="\r\n") as f:
            f.write("\n".join(lines) + "\n")

    def read_ini(self, path=None):
        try:
            with open(path or self.ini_path, encoding="latin-1") as f:
                return [line.strip() for line in f if line.strip()]
        except FileNotFoundError:
            return None

    def x_window(self, title):
        """The X window wine made for the player's top-level window of that title."""
        def search():
            found = self.xdotool("search", "--onlyvisible", "--classname", "^tarvoly\\.exe$")
            return [window for window in found.split()
                    if self.xdotool("getwindowname", window).rstrip("\n") == title][:1]
        return wait_until(search, ANSWER_SECONDS, f"an X window titled {title!r}")[0]

    def xdotool(self, *args):
        result = subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True,
                                text=True, timeout=10)
        return result.stdout

    def key(self, x_window, key):
        """Real key input to that window (without a window manager no window is active,
        so a bare xdotool key would go nowhere)."""
        self.xdotool("key", "--window", x_window, key)

    def click(self, x, y):
        self.xdotool("mousemove", str(x), str(y), "click", "1")

    def screenshot(self, x_window, name):
        path = os.path.join(self.work, "artifacts", name + ".png")
        subprocess.run(["import", "-window", x_window, path], env=self.env, timeout=30,
                       check=True, capture_output=True)
        return path


class Driver:
    """The driver program under wine: one command a line, one answer a line."""

    # Wine now and then fails to start a program on a busy machine: such a start is
    # tried again. Only the start: a command that fails is never repeated.
    START_TRIES = 3
    START_SECONDS = 60

    def __init__(self, harness):
        for attempt in range(1, self.START_TRIES + 1):
            self.process = subprocess.Popen([harness.wine, harness.program(
                "tests/e2e/driver/tarvoly_driver.exe")], env=harness.env, stdin=subprocess.PIPE,
                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            harness.processes.append(self.process)
            self.pending = b""
            try:
                self.ask("hello", self.START_SECONDS)
                return
            except (TestFailure, BrokenPipeError) as failure:
                self.process.kill()
                self.process.wait(timeout=10)
                if attempt == self.START_TRIES:
                    raise TestFailure(f"the driver did not start {attempt} times: {failure}")
                print(f"the driver did not start ({failure}); trying again")

    def ask(self, line, seconds=ANSWER_SECONDS):
        """Sends a command and returns its answer's value; raises if it fails."""
        ok, value = self.try_ask(line, seconds)
        check(ok, f"driver: {line!r} -> {value}")
        return value

    def try_ask(self, line, seconds=ANSWER_SECONDS):
        self.process.stdin.write((line + "\n").encode("latin-1"))
        self.process.stdin.flush()
        answer = self._read_line(seconds)
        status, _, value = answer.partition(" ")
        if status == "ok":
            return True, json.loads(value)
        return False, value

    def _read_line(self, seconds):
        deadline = time.monotonic() + seconds
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self.process.stdout], [], [], max(left, 0))
            if not ready:
                raise TestFailure("the driver did not answer in time")
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                raise TestFailure("the driver ended")
            self.pending += chunk
        line, _, self.pending = self.pending.partition(b"\n")
        return line.decode("latin-1").rstrip("\r")

    def state(self):
        return self.ask("state")

    def wait_state(self, predicate, what, seconds=ANSWER_SECONDS):
        """Polls the window's state until predicate holds; returns that state."""
        last = {}

        def poll():
            last["state"] = self.state()
            return last["state"] if predicate(last["state"]) else None
        try:
            return wait_until(poll, seconds, what)
        except TestFailure as failure:
            raise TestFailure(f"{failure}; last state {last.get('state')}")


def main(tests):
    """Runs the test named on the command line from the table tests {name: function}."""
    if len(sys.argv) != 2 or sys.argv[1] not in tests:
        raise SystemExit(f"usage: {sys.argv[0]} {'|'.join(tests)}")
    name = sys.argv[1]
    harness = Harness(name)
    try:
        tests[name](harness)
    except TestFailure as failure:
        print(f"FAILED {name}: {failure}")
        sys.exit(1)
    finally:
        harness.finish()
    print(f"passed {name}")

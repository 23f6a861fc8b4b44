# SPDX-License-Identifier: MIT
"""The world the end-to-end tests run the Windows programs in: a wine prefix of
their own, an Xvfb display, and ALSA's default device pointed at a file, so that
what a program plays lands in a file faster than real time.

    wine_session.py start WORK_DIR [win64|win32]   (the ctest fixture's set-up)
    wine_session.py stop WORK_DIR     (its clean-up)

Every wait has a time limit; nothing here can hang a test run."""

import json
import os
import select
import shutil
import signal
import subprocess
import sys
import time

WINE64 = "/usr/lib/wine/wine64"  # Debian's /usr/bin/wine is the 32-bit wrapper
WINESERVER = "/usr/lib/wine/wineserver64"
# The 32-bit release runs in a 32-bit prefix under qemu's user-mode emulation, served
# by the emulated 32-bit server: under the native 64-bit one the emulated player now
# and then hangs, crashes or is taken for a copy already running. The emulated server
# has crashed while making the prefix: the set-up is tried again then.
WINE32 = "/usr/lib/wine/wine"
WINESERVER32 = "/usr/lib/wine/wineserver32"
# Loader and server by the prefix's architecture.
WINES = {"win64": (WINE64, WINESERVER), "win32": (WINE32, WINESERVER32)}
BOOT_SECONDS = 240
# Making the prefix under emulation takes minutes on two busy cores; a program of it
# that the emulation lost leaves the next step, or every later program, waiting for
# good. The steps of two tries fit in the fixture's time (release32.cmake).
BOOT_SECONDS_EMULATED = 600
STEP_SECONDS_EMULATED = 480
STEP_SECONDS = 60

# What ALSA's default device is in the environment of a program under test. Without
# truncation every opening of the device writes a file of its own: PATH, PATH.0001, ...
CAPTURE_CONF = ('pcm.!default {{ type file; slave.pcm "null"; file "{path}"; format "raw"; '
                'truncate false }}\n')
MISSING_DEVICE_CONF = "pcm.!default { type hw; card 99 }\nctl.!default { type hw; card 99 }\n"


def session_file(work):
    return os.path.join(work, "session.json")


def base_environment(work, display, arch="win64"):
    env = dict(os.environ)
    env.update(WINEPREFIX=os.path.join(work, "prefix"), WINELOADER=WINES[arch][0],
               WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=", DISPLAY=display,
               WINEARCH=arch)
    env.pop("WINESERVER", None)
    return env


def start_xvfb(work):
    """Starts Xvfb on a free display it picks itself; returns (display, process)."""
    read_end, write_end = os.pipe()
    log = open(os.path.join(work, "xvfb.log"), "wb")
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                            stdout=log, stderr=log, start_new_session=True)
    os.close(write_end)
    # It writes the number and then a line end: read both, or the second write fails
    # on a closed pipe and Xvfb gives up.
    text = b""
    deadline = time.monotonic() + 30
    while not text.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([read_end], [], [], max(deadline - time.monotonic(), 0))
        chunk = os.read(read_end, 32) if ready else b""
        if not chunk:
            break
        text += chunk
    os.close(read_end)
    number = text.decode().strip()
    if not number:
        xvfb.kill()
        raise SystemExit("Xvfb did not start; see xvfb.log")
    return ":" + number, xvfb


def run_step(command, env, log, seconds=STEP_SECONDS):
    """Runs a set-up step with its output in the log: wine's helper processes may
    outlive the step and must not hold the test runner's output open."""
    with open(log, "ab") as out:
        result = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=out,
                                stderr=subprocess.STDOUT, timeout=seconds)
    if result.returncode != 0:
        raise SystemExit(f"{command[1:]} failed ({result.returncode}); see {log}")


def prefix_being_made(prefix):
    """Whether a wineboot of this prefix still runs: while it does, every program that
    starts waits for it."""
    marker = f"WINEPREFIX={prefix}".encode() + b"\0"
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if b"wineboot" not in f.read():
                    continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                if marker in f.read():
                    return True
        except OSError:
            continue
    return False


def await_prefix(prefix, seconds):
    """The prefix is made: its wineboot has ended (one that the emulation lost would
    hold every program of the session for good)."""
    deadline = time.monotonic() + seconds
    while prefix_being_made(prefix):
        if time.monotonic() > deadline:
            raise SystemExit(f"wineboot of {prefix} still runs after the set-up")
        time.sleep(1)


def start(work, arch="win64"):
    """Sets the session up, once more if the first try fails: a busy machine now and
    then refuses a wine start."""
    try:
        start_once(work, arch)
    except (SystemExit, subprocess.TimeoutExpired) as failure:
        print(f"wine set-up failed ({failure}); trying once more")
        start_once(work, arch)


def start_once(work, arch):
    stop(work)
    os.makedirs(work, exist_ok=True)
    prefix = os.path.join(work, "prefix")
    if os.path.exists(prefix):
        # A failed try's programs may still be writing into it: it is moved aside
        # whole, and a fresh one made.
        aside = f"{prefix}.{time.time_ns()}"
        os.rename(prefix, aside)
        shutil.rmtree(aside, ignore_errors=True)
    os.makedirs(prefix)
    for folder in ("alsa", "captures", "artifacts"):
        shutil.rmtree(os.path.join(work, folder), ignore_errors=True)
        os.makedirs(os.path.join(work, folder))
    display, xvfb = start_xvfb(work)
    with open(session_file(work), "w") as out:
        json.dump({"display": display, "xvfb": xvfb.pid, "arch": arch}, out)
    env = base_environment(work, display, arch)
    wine, server = WINES[arch]
    log = os.path.join(work, "wine-setup.log")
    started = time.monotonic()
    # One server for the whole run instead of one per program start.
    run_step([server, "-p"], env, log)
    if arch == "win32":
        # Under emulation the mount manager crashes, and the debugger it starts would
        # keep the server alive: the service is switched off by the first command,
        # which also makes the prefix.
        run_step([wine, "reg", "add", r"HKLM\System\CurrentControlSet\Services\MountMgr",
                  "/v", "Start", "/t", "REG_DWORD", "/d", "4", "/f"], env, log,
                 BOOT_SECONDS_EMULATED)
    else:
        run_step([wine, "wineboot", "-i"], env, log, BOOT_SECONDS)
    # Wine tries PulseAudio first; the tests capture through ALSA.
    run_step([wine, "reg", "add", r"HKCU\Software\Wine\Drivers", "/v", "Audio", "/d", "alsa",
              "/f"], env, log, STEP_SECONDS if arch == "win64" else STEP_SECONDS_EMULATED)
    await_prefix(prefix, STEP_SECONDS)
    if xvfb.poll() is not None:
        raise SystemExit("Xvfb ended during the set-up; see xvfb.log")
    print(f"wine prefix ready on display {display} in {time.monotonic() - started:.1f} s")


def stop(work):
    try:
        with open(session_file(work)) as f:
            session = json.load(f)
    except (OSError, ValueError):
        return
    arch = session.get("arch", "win64")
    env = base_environment(work, session["display"], arch)
    server = WINES[arch][1]
    try:
        subprocess.run([server, "-k"], env=env, timeout=STEP_SECONDS,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([server, "-w"], env=env, timeout=STEP_SECONDS)
    except subprocess.TimeoutExpired:
        print("wineserver did not stop in time")
    try:
        with open(f"/proc/{session['xvfb']}/comm") as f:
            if f.read().strip() == "Xvfb":
                os.kill(session["xvfb"], signal.SIGTERM)
    except OSError:
        pass
    os.remove(session_file(work))


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4) or sys.argv[1] not in ("start", "stop") or \
            sys.argv[3:] not in ([], ["win32"], ["win64"]):
        raise SystemExit("usage: wine_session.py start|stop WORK_DIR [win64|win32]")
    if sys.argv[1] == "start":
        start(os.path.abspath(sys.argv[2]), *sys.argv[3:])
    else:
        stop(os.path.abspath(sys.argv[2]))

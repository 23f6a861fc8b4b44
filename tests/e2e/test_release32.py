# SPDX-License-Identifier: MIT
"""The 32-bit release, as users run it: the i686 build under 32-bit wine (emulated
here by qemu). Its decoder writes what the host build writes on every conformance
vector, and the player plays a file through exactly, shows the setup dialog and
exits. Emulation is slow, so this set stays small."""

import os
import subprocess
import time

from harness import TestFailure, check, main, wait_until
from test_player import (DEFAULT_SETTINGS, IDC_SETUP, IDOK, check_sound, media,
                         reference_sound, start_player)

# Everything takes several times longer under emulation.
START_SECONDS = 90
EMULATED_TRIES = 4
EMULATED_RETRY_PAUSE_SECONDS = 10

VECTOR_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "conformance",
                           "vectors.txt")


def conformance_vectors(h):
    with open(VECTOR_LIST) as f:
        names = [line.split()[0] for line in f if line.strip() and not line.startswith("#")]
    check(names, f"no vectors listed in {VECTOR_LIST}")
    return [os.path.join(h.vectors, name + ".bit") for name in names]


def decode(h):
    """tarvoly-decode -s gives the host build's bytes and exit status on every vector of
    the conformance list: its main run for all of them in one process, and
    tarvoly-decode.exe itself on the first."""
    started = time.monotonic()
    vectors = conformance_vectors(h)
    runs = h.run_decodes([["-s", h.windows_path(path)] for path in vectors], 900)
    itself = h.run(h.decode_exe, ["-s", h.windows_path(vectors[0])], 300)
    runs.append((itself.stdout, itself.stderr, itself.returncode))
    differences = []
    for path, (out, _, code) in zip(vectors + vectors[:1], runs):
        host = subprocess.run([h.host_decode, "-s", path], capture_output=True, timeout=60)
        if (out, code) != (host.stdout, host.returncode):
            differences.append(f"{os.path.basename(path)}: host {host.returncode}, "
                               f"{len(host.stdout)} bytes; i686 {code}, {len(out)} bytes")
    check(not differences, "the i686 decoder differs:\n" + "\n".join(differences))
    print(f"{len(vectors)} vectors identical in {time.monotonic() - started:.0f} s")


def run_through(h, path):
    """The player started on path (with ExitAfterPlay) plays to its end and ends with 0.
    On a busy machine the emulation now and then kills a run by a signal, ends it with
    a code of its own or leaves it hanging, whatever it runs (the release before this
    one too), mostly at its start and for some seconds on end: such a run is tried
    again a little later, on a fresh capture. A release that never gets through fails."""
    outcomes = []
    for attempt in range(EMULATED_TRIES):
        if attempt:
            time.sleep(EMULATED_RETRY_PAUSE_SECONDS)
            h.use_capture()
        process = h.start(h.player_exe, [h.windows_path(path)])
        try:
            code = h.wait_exit(process, START_SECONDS * 2)
        except TestFailure as failure:
            h.finish()
            code = str(failure)
        if code == 0:
            return
        outcomes.append(code)
        print(f"the emulated run ended with {code}; trying again")
    raise TestFailure(f"no run of the player ended with 0: {outcomes}")


def start_emulated_player(h):
    """The player and its driver, tried again a little later, from nothing, when the
    emulation lets no window come."""
    for attempt in range(EMULATED_TRIES):
        try:
            return start_player(h, seconds=START_SECONDS)
        except TestFailure as failure:
            if attempt == EMULATED_TRIES - 1:
                raise
            print(f"{failure}; trying again")
            h.finish()
            time.sleep(EMULATED_RETRY_PAUSE_SECONDS)


def play(h):
    """Tarvoly.exe plays a file through (ExitAfterPlay) exactly as decoded; the setup
    dialog shows the defaults and Done writes them; WM_CLOSE ends with 0."""
    path = media(h, "release.mp2", 2)
    h.write_ini({"ExitAfterPlay": 1})
    run_through(h, path)
    check_sound(h.captured(), reference_sound(h, path))

    process, driver = start_emulated_player(h)
    driver.ask(f"post {IDC_SETUP}")
    driver.ask(f"box {START_SECONDS * 1000} Setup", START_SECONDS + 10)
    shown = driver.ask("setup-state")
    check(shown["edit"] == "32768" and shown["priority"] == 1, f"setup dialog {shown}")
    driver.ask(f"answer {IDOK} Setup")
    wait_until(lambda: h.read_ini() == DEFAULT_SETTINGS, START_SECONDS, "the settings written")
    driver.ask("close")
    check(h.wait_exit(process, START_SECONDS) == 0, "exit code after WM_CLOSE")


if __name__ == "__main__":
    main({"decode": decode, "play": play})

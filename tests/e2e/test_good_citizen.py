# SPDX-License-Identifier: MIT
"""Tarvoly.exe lets go of what does not play: after Stop no handle of the file is left,
in the player or in wine's server, and another program can rename it. Asked, it offers
itself in "Open with" and takes exactly that back. Names handed over close together
play as one list."""

import glob
import os
import time

from harness import Driver, check, main, wait_until
from test_player import (IDC_PLAY, IDC_STOP, START_SECONDS, close_player, long_file, media,
                         start_player, status, wait_status)

CLASSES = r"HKCU\Software\Classes"
APPLICATION = CLASSES + r"\Applications\Tarvoly.exe"


def handles_on(path):
    """Descriptors on the file in any process of this machine (wine's server included)."""
    real = os.path.realpath(path)
    count = 0
    for link in glob.glob("/proc/[0-9]*/fd/*"):
        try:
            count += os.readlink(link) == real
        except OSError:
            pass  # a process or descriptor gone meanwhile, or another user's
    return count


def stop_lets_go(h):
    """Stopped and ready on the file, the player holds none of it: a Windows program
    renames it (share modes are the server's to enforce); Play opens it again."""
    path = long_file(h)
    process, driver = start_player(h, [h.windows_path(path)])
    wait_status(driver, "Playing...")
    check(handles_on(path) > 0, "no handle seen while it plays: the check sees nothing")
    driver.ask(f"post {IDC_STOP}")
    driver.wait_state(lambda s: status(s) == "Ready" and s["buttons"][str(IDC_PLAY)],
                      "stopped and ready")
    wait_until(lambda: handles_on(path) == 0, 10, "no handle on the stopped file")
    moved = path + ".moved"
    for source, target in ((path, moved), (moved, path)):
        result = h.run("cmd", ["/c", "move", h.windows_path(source), h.windows_path(target)])
        check(result.returncode == 0 and os.path.exists(target),
              f"a rename by another program failed ({result.returncode}): "
              f"{result.stdout[-200:]!r}")
    driver.ask(f"post {IDC_PLAY}")
    wait_status(driver, "Playing...")
    close_player(h, driver, process)


def classes(h):
    """This user's classes as reg.exe exports them, without the export's header and the
    classes' root itself (a fresh prefix has none; Windows always has one)."""
    exported = os.path.join(h.work, "classes.reg")
    result = h.run("reg", ["export", CLASSES, h.windows_path(exported), "/y"])
    if result.returncode != 0:
        check(b"Unable to find" in result.stdout, f"reg export failed ({result.returncode}): "
              f"{result.stdout[-200:]!r} {result.stderr[-200:]!r}")
        return []
    with open(exported, "rb") as f:
        lines = f.read().decode("utf-16").splitlines()
    return [line for line in lines[1:]
            if line.strip() and line != "[HKEY_CURRENT_USER\\Software\\Classes]"]


def register_unregister(h):
    """/register (what an installer calls) writes the program's entry and its offers
    and opens no window; /unregister leaves the classes as they were before, when they
    held another player's .mp3 and when they held nothing."""
    for other in ([CLASSES + r"\.mp3", "/ve", "/d", "OtherPlayer.mp3"],
                  [CLASSES + r"\.mp3\OpenWithProgids", "/v", "OtherPlayer.mp3", "/d", ""]):
        check(h.run("reg", ["add"] + other + ["/f"]).returncode == 0, f"reg add {other}")
    registered_and_back(h)
    check(h.run("reg", ["delete", CLASSES + r"\.mp3", "/f"]).returncode == 0, "reg delete")
    registered_and_back(h)


def registered_and_back(h):
    before = classes(h)
    result = h.run(h.player_exe, ["/register"], START_SECONDS)
    check(result.returncode == 0, f"/register ended with {result.returncode}")
    command = h.run("reg", ["query", APPLICATION + r"\shell\open\command", "/ve"])
    check(command.returncode == 0 and b"Tarvoly.exe" in command.stdout,
          f"no open verb: {command.stdout[-300:]!r}")
    offers = h.run("reg", ["query", CLASSES + r"\.mp3\OpenWithProgids"])
    check(b"Tarvoly.MediaFile" in offers.stdout, f".mp3 does not offer it: {offers.stdout!r}")
    default = h.run("reg", ["query", CLASSES + r"\.mp3", "/ve"])
    check(b"Tarvoly" not in default.stdout, f"it made itself the default: {default.stdout!r}")
    result = h.run(h.player_exe, ["/unregister"], START_SECONDS)
    check(result.returncode == 0, f"/unregister ended with {result.returncode}")
    check(classes(h) == before, "the classes differ from before the registration")


def gathered_hand_overs(h):
    """Two copies started 50 ms apart, as Explorer starts one per file of a selection:
    one becomes the player, the other hands its name over, and both play as one list of
    two. A name handed over on its own later plays alone."""
    first, second = media(h, "first.mp2", 2), media(h, "second.mp2", 2)
    h.write_ini(None)
    driver = Driver(h)
    driver.ask("forget-recent")
    copies = []
    for path in (first, second):
        copies.append(h.start(h.player_exe, [h.windows_path(path)]))
        time.sleep(0.05)
    driver.ask(f"find {START_SECONDS * 1000}", START_SECONDS + 5)
    wait_until(lambda: any(copy.poll() is not None for copy in copies), START_SECONDS,
               "the copy that hands over to end")
    running = next(copy for copy in copies if copy.poll() is None)
    titles = set()
    for number in (1, 2):
        state = driver.wait_state(lambda s, n=number: s["title"].startswith(f"{n}. "),
                                  f"entry {number} of the list", 30)
        titles.add(state["title"][3:])
    check(titles == {"first.mp2", "second.mp2"}, f"the list played {titles}")
    driver.ask(f"copydata {h.windows_path(first)}")
    driver.wait_state(lambda s: s["title"] == "first.mp2", "the name handed over alone")
    close_player(h, driver, running)


if __name__ == "__main__":
    main({test.__name__: test for test in (stop_lets_go, register_unregister,
                                           gathered_hand_overs)})

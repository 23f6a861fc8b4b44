# SPDX-License-Identifier: MIT
"""The shell's start and its answers to what goes wrong: one window however many
instances start, the first paint, one box per failed open, exit after play when the
file has gone, and the setup dialog's scale field."""

import os
import random
import subprocess
import time

from harness import Driver, TestFailure, check, main, wait_until
from test_player import (IDC_BACK, IDC_FORWARD, IDC_PAUSE, IDC_PLAY, IDC_SETUP, IDC_STOP,
                         IDCANCEL, IDOK, START_SECONDS, buttons, census, close_player, long_file,
                         media, start_player, status, wait_status)

OPEN_FAILED = "Could not open file"


def start_five(h, names, one_by_one):
    """Starts an instance per name, all at once or one by one: each once the one before
    it has shown its window or handed its name over and ended. Returns the one left
    running, with the driver."""
    driver = Driver(h)
    driver.ask("forget-recent")
    processes = []
    for name in names:
        processes.append(h.start(h.player_exe, [h.windows_path(name)]))
        if one_by_one and len(processes) == 1:
            driver.ask(f"find {START_SECONDS * 1000}", START_SECONDS + 5)
        elif one_by_one:
            h.wait_exit(processes[-1], START_SECONDS)
    driver.ask(f"find {START_SECONDS * 1000}", START_SECONDS + 5)
    wait_until(lambda: sum(p.poll() is not None for p in processes) >= 4, 60,
               "four instances to end")
    ended = [p.returncode for p in processes if p.poll() is not None]
    check(ended == [0] * 4, f"exit codes {[p.returncode for p in processes]}")
    check(census(driver)["players"] == 1, f"windows {census(driver)}")
    return next(p for p in processes if p.poll() is None), driver


def single_instance(h):
    """Five instances started at once (as Explorer opens a selection) end with one
    window, their names played as one list; started one after the other, the last name
    plays; a relative name handed over from another folder plays."""
    names = [media(h, f"five{i}.mp2", 30) for i in range(5)]
    h.write_ini({"ExitAfterPlay": 0})
    first, driver = start_five(h, names, one_by_one=False)
    titles = [os.path.basename(name) for name in names]
    listed = [f"{i}. {title}" for i in range(1, 6) for title in titles]
    driver.wait_state(lambda s: status(s) == "Playing..." and s["title"] in listed,
                      "the five playing as a list")
    close_player(h, driver, first)

    first, driver = start_five(h, names, one_by_one=True)
    driver.wait_state(lambda s: status(s) == "Playing..." and s["title"] == titles[-1],
                      "the last name playing")
    time.sleep(1)
    check(driver.state()["title"] == titles[-1], "the name playing changed late")

    # A relative name, from a folder the running window does not work in.
    folder = os.path.join(h.work, "media", "elsewhere")
    os.makedirs(folder, exist_ok=True)
    relative = os.path.join(folder, "relative.mp2")
    with open(names[0], "rb") as f, open(relative, "wb") as out:
        out.write(f.read())
    other = subprocess.Popen([h.wine, h.player_exe, "relative.mp2"], cwd=folder,
                             env=h.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    h.processes.append(other)
    check(h.wait_exit(other, START_SECONDS) == 0, "the relative hand-over's exit code")
    driver.wait_state(lambda s: s["title"] == "relative.mp2" and status(s) == "Playing...",
                      "the relative name playing")
    close_player(h, driver, first)
    # The recent files are written at exit; the name arrived as a full path.
    recent = driver.ask("recent 0")
    check(recent[0] == h.windows_path(relative), f"recent files {recent}")


def first_paint(h):
    """Before any file the transport is grey from the first paint on, and the menu's
    shortcuts stand after a tab."""
    process, driver = start_player(h)
    state = driver.state()
    check(buttons(state) == (False,) * 5, f"transport buttons at start {buttons(state)}")
    check(state["buttons"][str(IDC_SETUP)] and state["buttons"]["505"], "Exit or Setup grey")
    check(status(state) == "No file" and state["status"][2] == "000:00",
          f"status at start {state['status']}")
    h.screenshot(h.x_window(""), "first-paint")
    expected = {IDC_PLAY: "&Play\tSpace", IDC_PAUSE: "P&ause\tP", IDC_STOP: "&Stop\tS",
                IDC_BACK: "Step &back\tLeft", IDC_FORWARD: "Step &forward\tRight"}
    exe = h.windows_path(h.player_exe)
    for command, text in expected.items():
        shown = driver.ask(f"menu-text {command} {exe}")
        check(shown == text, f"menu item {command}: {shown!r}")
    close_player(h, driver, process)


def expect_one_box(h, driver, caption, text_start):
    """The box comes, is the only one, says what it should, and no other follows."""
    text = driver.ask(f"box 15000 {caption}")
    check(text.startswith(text_start), f"box text {text!r}")
    # The file that played was stopped, and the failure handled, before the box: under
    # it the window shows no file, and the buttons what a press would do.
    shown = driver.state()
    check(status(shown) == "No file" and buttons(shown) == (False,) * 5,
          f"state under the box {shown}")
    size = len(h.captured())
    time.sleep(0.5)
    check(len(h.captured()) == size, "sound still flows under the box")
    boxes = census(driver)["boxes"]
    check(boxes == [caption], f"boxes shown {boxes}")
    driver.ask(f"answer {IDOK} {caption}")
    wait_until(lambda: census(driver)["boxes"] == [], 10, "the box to close")
    time.sleep(1.5)
    check(census(driver)["boxes"] == [], f"a second box: {census(driver)['boxes']}")
    state = wait_status(driver, "No file")
    check(buttons(state) == (False,) * 5 and not state["bar"]["enabled"], f"state {state}")


def open_failures(h):
    """A missing file, a folder and a name no file can have each give one box saying
    the file could not be opened; random bytes give one box. Each time the file
    playing stops first."""
    playing = long_file(h)
    process, driver = start_player(h, [h.windows_path(playing)])
    noise = os.path.join(h.work, "media", "noise.mp2")
    with open(noise, "wb") as f:
        f.write(random.Random(11).randbytes(65536))
    failures = [
        (h.windows_path(os.path.join(h.work, "media", "missing.mp2")), OPEN_FAILED),
        (h.windows_path(os.path.join(h.work, "media")), OPEN_FAILED),
        ("Z:\\no|such<name>.mp2", OPEN_FAILED),
        (h.windows_path(noise), None),
    ]
    for name, caption in failures:
        driver.ask(f"copydata {h.windows_path(playing)}")
        wait_status(driver, "Playing...")
        driver.ask(f"copydata {name}")
        try:
            if caption:
                expect_one_box(h, driver, caption, "The file could not be opened:")
            else:
                def any_box():
                    boxes = census(driver)["boxes"]
                    return boxes[0] if boxes else None
                expect_one_box(h, driver, wait_until(any_box, 15, "a box"), "")
        except TestFailure as failure:
            raise TestFailure(f"{name}: {failure}")
    close_player(h, driver, process)


def exit_after_gone_file(h):
    """With exit-after-play the end of play exits, even when the file has been deleted
    while it played, and shows no box."""
    path = media(h, "gone.mp2", 4)
    process, driver = start_player(h, [h.windows_path(path)], {"ExitAfterPlay": 1})
    wait_status(driver, "Playing...")
    os.remove(path)
    try:
        code = h.wait_exit(process, 60)
    except TestFailure:
        raise TestFailure(f"the player stayed open; boxes {census(driver)['boxes']}")
    check(code == 0, f"exit code {code}")


def scale_field(h):
    """The scale field takes whole numbers from 1 to 200000; anything else is refused
    with a box naming the range and the old value stays. A value out of range in the
    file gives the default."""
    process, driver = start_player(h, ini={"ScaleFactor": 0, "UseScale": 1})
    driver.ask(f"post {IDC_SETUP}")
    driver.ask("box 10000 Setup")
    shown = driver.ask("setup-state")
    check(shown["edit"] == "32768", f"ScaleFactor=0 in the file shows {shown['edit']!r}")
    for typed in ("abc", "", "0", "-5", "200001", "1.5"):
        driver.ask(f"setup-set 1 1 510 {typed}")
        driver.ask(f"answer {IDOK} Setup")
        text = driver.ask("box 10000 Scale factor")
        check("1" in text and "200000" in text, f"box text {text!r}")
        driver.ask(f"answer {IDOK} Scale factor")
        wait_until(lambda: census(driver)["boxes"] == ["Setup"], 10, "back to the dialog")
        check(driver.ask("setup-state")["edit"] == "32768", f"{typed!r}: the old value is gone")
    driver.ask("setup-set 1 1 510 150000")
    driver.ask(f"answer {IDOK} Setup")
    wait_until(lambda: "ScaleFactor=150000" in (h.read_ini() or []), 10, "150000 stored")
    driver.ask(f"post {IDC_SETUP}")
    driver.ask("box 10000 Setup")
    check(driver.ask("setup-state")["edit"] == "150000", "the stored value is not shown")
    driver.ask(f"answer {IDCANCEL} Setup")
    close_player(h, driver, process)


if __name__ == "__main__":
    main({f.__name__: f for f in (single_instance, first_paint, open_failures,
                                  exit_after_gone_file, scale_field)})

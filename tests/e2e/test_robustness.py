# SPDX-License-Identifier: MIT
"""Tarvoly.exe under wine where plays are hard to follow: at the end of a file, where
the last buffers play out after the decoding has ended (every command is answered at
once and does what it does earlier in the file, and nothing of the old play acts on
the new one), behind hundreds of megabytes of junk, and when a file is gone."""

import os
import time

from harness import FREEZE_LIMIT_MS, TestFailure, check, main
from test_player import (IDC_BACK, IDC_PAUSE, IDC_PLAY, IDC_STOP, IDM_REPEAT, IDOK,
                         START_SECONDS, TB_THUMBPOSITION, census, check_sound, close_player,
                         long_file, media, reference_sound, start_later_copy, start_player,
                         status, wait_status)

IDYES = 6
RECURSION, UNABLE, WARNING = "List recursion error", "Error opening playlist", "Warning"


def lsf_file(h, name="lsf.mp2", copies=50):
    """16 kHz Layer II: a buffer of the wave sink holds 2.3 s, so the play-out after
    the last frame is decoded lasts up to 7 s. 0.2 s of sound per copy."""
    path = os.path.join(h.work, "media", name)
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures",
                          "encoded", "twolame-16000-s.mp2")
    with open(source, "rb") as f:
        frames = f.read()
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(frames * copies)
    return path


def wait_decoded(driver):
    """Waits until the decoding has reached the end: the bar's last report."""
    return driver.wait_state(lambda s: status(s) == "Playing..."
                             and s["bar"]["pos"] >= s["bar"]["max"] - 16,
                             "the end of the decoding", 60)


class Timer:
    """Sends commands, waiting out a frozen window, and keeps the slowest answer for
    the test's output."""

    def __init__(self, driver):
        self.driver = driver
        self.slowest = 0

    def send(self, command):
        answer = self.driver.ask(f"send {command} {FREEZE_LIMIT_MS}", FREEZE_LIMIT_MS / 1000 + 10)
        print(f"command {command}: {answer} ms")
        self.slowest = max(self.slowest, answer)
        return answer


def end_of_file_commands(h):
    """Pause, Play, a step back, a seek and Stop while the last buffers of a 16 kHz file
    play out: each answered before the play-out ends (the state it leads to shows, not
    the end's) and acting as it does earlier in the file."""
    path = lsf_file(h)
    process, driver = start_player(h, [h.windows_path(path)])
    timer = Timer(driver)

    wait_decoded(driver)
    timer.send(IDC_PAUSE)
    paused = wait_status(driver, "Paused")
    timer.send(IDC_PLAY)
    wait_status(driver, "Playing...")
    timer.send(IDC_STOP)
    stopped = wait_status(driver, "Ready")
    check(stopped["bar"]["pos"] == 0, f"after Stop {stopped}")
    check(paused["bar"]["pos"] > 0, f"while paused {paused}")

    # A step back and a seek asked for during the play-out (while paused there, so
    # that the play-out cannot end first) play on from where they lead: the bar comes
    # back to the end before the file ends again.
    for seek in (lambda end: timer.send(IDC_BACK),
                 lambda end: driver.ask(f"scroll {TB_THUMBPOSITION} {end // 2}")):
        timer.send(IDC_PLAY)
        end = wait_decoded(driver)["bar"]["max"]
        timer.send(IDC_PAUSE)
        wait_status(driver, "Paused")
        seek(end)
        target = driver.wait_state(lambda s: s["bar"]["pos"] < end - 16, "the bar moved back")
        timer.send(IDC_PLAY)
        driver.wait_state(lambda s: status(s) == "Playing..." and s["bar"]["pos"] >= end - 16,
                          f"playing on from frame {target['bar']['pos']} to the end", 60)
        wait_status(driver, "Stopped", 60)
    print(f"slowest answer at the end of a 16 kHz file: {timer.slowest} ms")
    close_player(h, driver, process)


def hand_over_at_end(h):
    """A file handed over while the previous one's last buffers play out, early or
    late in the play-out, plays to its own end: no message of the old play stops it."""
    old = lsf_file(h)
    new = media(h, "new.mp2", 4)
    process, driver = start_player(h)
    for delay in (0, 2.5, 5):
        driver.ask(f"copydata {h.windows_path(old)}")
        driver.wait_state(lambda s: s["title"] == "lsf.mp2", "the old file")
        wait_decoded(driver)
        time.sleep(delay)
        h.use_capture()
        driver.ask(f"copydata {h.windows_path(new)}")
        driver.wait_state(lambda s: s["title"] == "new.mp2", "the new file")
        wait_status(driver, "Stopped", 60)
        try:
            check_sound(h.captured(), reference_sound(h, new))
        except TestFailure as failure:
            raise TestFailure(f"handed over {delay} s into the play-out: {failure}")
    close_player(h, driver, process)


JUNK_BYTES = 300 * 1024 * 1024


def junk_before_audio(h):
    """300 MB of zeros before the audio: the window answers while the file opens (its
    state is read and repeat toggled throughout, and some of those answers come before
    the file has opened), then the audio plays whole."""
    audio = media(h, "audio.mp2", 4)
    path = os.path.join(h.work, "media", "zeros-first.mp2")
    with open(audio, "rb") as f, open(path, "wb") as out:
        out.truncate(JUNK_BYTES)  # a sparse file: no need to write the zeros
        out.seek(JUNK_BYTES)
        out.write(f.read())
    process, driver = start_player(h)
    timer = Timer(driver)
    driver.ask(f"copydata {h.windows_path(path)}")
    # Each command is sent while the state shows the file opening; a window that waited
    # for the opening would answer the first only once it is done, and no second follows.
    sent = 0
    while status(driver.state()) not in ("Playing...", "Stopped"):
        timer.send(IDM_REPEAT)
        sent += 1
    print(f"{sent} commands while the file opened, the slowest answered in {timer.slowest} ms")
    check(sent > 1, "no command answered while the file opened")
    if driver.state()["status"][3] == "R":
        timer.send(IDM_REPEAT)
    wait_status(driver, "Stopped", 120)
    check_sound(h.captures()[-1], reference_sound(h, audio))
    close_player(h, driver, process)


def hand_over_during_box(h):
    """A file deleted while it plays cannot be opened again at its end: the box says
    so. A file handed over while that box is up plays whole once it is answered, and
    stays recent file 0."""
    gone, other = media(h, "gone.mp2", 4), media(h, "other.mp2", 4)
    process, driver = start_player(h, [h.windows_path(gone)])
    wait_status(driver, "Playing...")
    os.remove(gone)
    text = driver.ask("box 30000 Could not open file")
    check("gone.mp2" in text, f"box text {text!r}")
    driver.ask(f"copydata {h.windows_path(other)}")
    driver.ask(f"answer {IDOK} Could not open file")
    driver.wait_state(lambda s: s["title"] == "other.mp2", "the handed-over file")
    wait_status(driver, "Stopped", 60)
    check_sound(h.captures()[-1], reference_sound(h, other))
    recent = driver.ask("recent 0")
    check(recent[0] == h.windows_path(other), f"recent files {recent}")
    close_player(h, driver, process)


def list_path(h, name):
    path = os.path.join(h.work, "lists", h.name, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def write_list(h, name, lines):
    path = list_path(h, name)
    with open(path, "w", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
    return path


def answer_boxes(driver, quiet_seconds):
    """Answers every box of the player as it comes, until none has come for a while;
    the captions answered, in order."""
    answered = []
    quiet_since = time.monotonic()
    while time.monotonic() - quiet_since < quiet_seconds:
        boxes = census(driver)["boxes"]
        if not boxes:
            time.sleep(0.2)
            continue
        driver.ask(f"answer {IDOK} {boxes[0]}")
        answered.append(boxes[0])
        time.sleep(0.5)  # the answered box goes; another may come up
        quiet_since = time.monotonic()
    return answered


def self_list_from_second_copy(h):
    """While a file plays, a second copy hands over a list whose two lines name itself
    and brings the window forward: each of the list's boxes once, then the window is
    usable (a file handed over next plays)."""
    playing, after = long_file(h), media(h, "after.mp2", 4)
    playlist = write_list(h, "self2.m3u", [h.windows_path(list_path(h, "self2.m3u"))] * 2)
    process, driver = start_player(h, [h.windows_path(playing)])
    wait_status(driver, "Playing...")
    copy = start_later_copy(h, [h.windows_path(playlist)])
    check(h.wait_exit(copy, START_SECONDS) == 0, "second copy exit code")
    answered = answer_boxes(driver, 5)
    print(f"boxes answered: {answered}")
    check(1 <= len(answered) <= 2 and answered[0] == RECURSION and
          answered.count(RECURSION) == 1 and answered.count(UNABLE) <= 1,
          f"boxes {answered}")
    wait_status(driver, "No file")
    driver.ask(f"copydata {h.windows_path(after)}")
    driver.wait_state(lambda s: s["title"] == "after.mp2", "the file handed over after")
    close_player(h, driver, process)


def missing_entry_then_hand_over(h):
    """A list whose one entry does not exist, Yes to its question, and a file handed
    over while "Error opening playlist" is up: that box once, then the file plays."""
    other = media(h, "other.mp2", 4)
    playlist = write_list(h, "missing.m3u", [h.windows_path(os.path.join(h.work, "none.mp2"))])
    process, driver = start_player(h)
    driver.ask(f"copydata {h.windows_path(playlist)}")
    text = driver.ask(f"box 15000 {WARNING}")
    check("none.mp2" in text, f"question {text!r}")
    driver.ask(f"answer {IDYES} {WARNING}")
    driver.ask(f"box 15000 {UNABLE}")
    driver.ask(f"copydata {h.windows_path(other)}")
    driver.ask(f"answer {IDOK} {UNABLE}")
    driver.wait_state(lambda s: s["title"] == "other.mp2", "the file handed over")
    ok, _ = driver.try_ask(f"box 3000 {UNABLE}", 10)
    check(not ok, "a second box of the list")
    wait_status(driver, "Stopped", 60)
    check_sound(h.captures()[-1], reference_sound(h, other))
    close_player(h, driver, process)


BIG_LIST_ENTRIES = 100000


def big_list_answers(h):
    """A 100,000-entry list (each entry tested to exist) is read off the window's
    thread: the window answers WM_NULL throughout, then the first entry plays."""
    entry = media(h, "entry.mp2", 1)
    playlist = write_list(h, "big.m3u", [h.windows_path(entry)] * BIG_LIST_ENTRIES)
    process, driver = start_player(h)
    driver.ask(f"copydata {h.windows_path(playlist)}")
    answers, p99, slowest = driver.ask("ping-while-title 120000 ", 130)
    print(f"while the list was read: {answers} answers, 99th percentile {p99} ms, "
          f"slowest {slowest} ms")
    # A window busy with the read would answer once or twice in all that time.
    check(answers >= 20, f"only {answers} answers while the list was read")
    driver.wait_state(lambda s: s["title"] == "1. entry.mp2", "the first entry", 60)
    close_player(h, driver, process)


if __name__ == "__main__":
    main({f.__name__: f for f in (end_of_file_commands, hand_over_at_end, junk_before_audio,
                                  hand_over_during_box, self_list_from_second_copy,
                                  missing_entry_then_hand_over, big_list_answers)})

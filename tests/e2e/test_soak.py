# SPDX-License-Identifier: MIT
"""A thousand random commands: hand-overs among six files, position-bar seeks, Pause,
Play, Stop, both steps, repeat on and off, many of them in the last second of a file.
Each leaves the state it names; a file that ends by itself ends only when its time has
come. Then one file plays through exactly. The answers' times are printed."""

import collections
import random
import time

from harness import FREEZE_LIMIT_MS, TestFailure, check, main
from test_player import (IDC_BACK, IDC_FORWARD, IDC_PAUSE, IDC_PLAY, IDC_STOP, IDM_REPEAT,
                         TB_THUMBPOSITION, TB_THUMBTRACK, check_sound, close_player, media,
                         reference_sound, start_player, status, wait_status)

COMMANDS = 1000
# How long the test waits for one answer of the driver's.
ANSWER_SECONDS = FREEZE_LIMIT_MS / 1000 + 10
# Hand-overs that come closer together than this play as one list (a selection that
# Explorer opens one copy per file): the soak's come apart, each a file of its own.
GATHER_SECONDS = 0.3
FRAMES_PER_SECOND = 44100 / 1152
# Copies of the 1.3-second vector in each of the six files.
COPIES = (2, 3, 3, 4, 5, 6)


def title_of(path):
    return path.rsplit("/", 1)[-1]


class Soak:
    def __init__(self, h, driver, files):
        self.h, self.driver, self.files = h, driver, files
        self.random = random.Random(12)
        self.slowest = (0, "")
        self.answers = []  # every answer's time in ms
        self.state = driver.state()
        self.seen_at = time.monotonic()
        self.repeat = False
        self.recent = collections.deque(maxlen=6)  # the last commands, for a failure's report

    def answered(self, what, ms):
        self.answers.append(ms)
        if ms > self.slowest[0]:
            self.slowest = (ms, what)

    def send(self, command):
        ok, answer = self.driver.try_ask(f"send {command} {FREEZE_LIMIT_MS}", ANSWER_SECONDS)
        check(ok, f"command {command} not answered: {answer}")
        self.answered(f"command {command}", answer)

    def read_state(self):
        """The window's state, checked against an end of play that comes too early: a
        message of a run that no longer plays must not stop the one that does."""
        before, seen_at = self.state, self.seen_at
        self.state, self.seen_at = self.driver.state(), time.monotonic()
        # Pause enabled: the bar was read before any end (it is read before the buttons).
        was_playing = (status(before) in ("Playing...", "Seeking...") and
                       before["buttons"][str(IDC_PAUSE)])
        if status(self.state) == "Stopped" and was_playing:
            bar = before["bar"]
            left = (bar["max"] - bar["pos"]) / FRAMES_PER_SECOND
            check(self.seen_at - seen_at >= left - 1.5,
                  f"'Stopped' {self.seen_at - seen_at:.1f} s after {before}, "
                  f"{left:.1f} s before its end")
        return self.state

    @staticmethod
    def near_end(state, position=None):
        bar = state["bar"]
        return bar["max"] - (bar["pos"] if position is None else position) < 2 * FRAMES_PER_SECOND

    def expect(self, before, what, predicate, target=None):
        """The state after a command: what it names, or what the end of the file makes
        of it when the file was (or the command put it) in its last seconds."""
        after = self.read_state()
        self.recent.append(f"{what}: {status(before)!r} at {before['bar']['pos']} -> "
                           f"{status(after)!r} at {after['bar']['pos']}")
        if predicate(after):
            return
        # The state is read piece by piece, and what changes it without a command may
        # come between two pieces: the file reopening after Stop opens (a Play meanwhile
        # plays it then), or the file ends, when it was in its last seconds, and the
        # end's own state settles within the play-out of the last buffers.
        near = self.near_end(before) or (target is not None and self.near_end(before, target))
        settled = ((lambda s: predicate(s) or status(s) in ("Stopped", "Ready", "Playing..."))
                   if near else predicate)
        try:
            self.driver.wait_state(settled, "the state the command leads to")
        except TestFailure as failure:
            raise TestFailure(f"{what}: {failure}; read first {after}; before {before}")
        self.read_state()

    def hand_over(self):
        before = self.state
        # Another file than the one open: the new title tells that it was taken.
        path = self.random.choice([f for f in self.files if title_of(f) != before["title"]])
        title = title_of(path)
        time.sleep(GATHER_SECONDS)
        ok, answer = self.driver.try_ask(
            f"handover {FREEZE_LIMIT_MS} {title} {self.h.windows_path(path)}", ANSWER_SECONDS)
        check(ok, f"hand-over of {title} not answered: {answer}")
        self.answered(f"hand-over of {title}", answer)
        self.expect(before, f"hand-over of {title}", lambda s: s["title"] == title and
                    status(s) in ("Playing...", "Seeking..."))

    def seek(self, near_end):
        before = self.state
        length = before["bar"]["max"]
        if not before["bar"]["enabled"] or length == 0:
            return
        if near_end:
            target = max(0, length - self.random.randint(0, int(FRAMES_PER_SECOND)))
        else:
            target = self.random.randint(0, length)
        # A drag: the thumb follows the pointer, then is let go.
        for code in (TB_THUMBTRACK, TB_THUMBPOSITION):
            ok, answer = self.driver.try_ask(f"send-scroll {code} {target} {FREEZE_LIMIT_MS}",
                                             ANSWER_SECONDS)
            check(ok, f"seek to {target} not answered: {answer}")
            self.answered(f"seek to {target}", answer)
        self.expect(before, f"seek to {target}", lambda s: s["bar"]["pos"] >= target - 1 or
                    status(s) in ("Stopped", "Ready"), target)

    def transport(self, command):
        before = self.state
        self.send(command)
        was = status(before)
        playing = was in ("Playing...", "Seeking...")
        can_play = was in ("Ready", "Stopped", "Paused")
        file_open = was != "No file"
        expected = {
            IDC_PAUSE: lambda s: status(s) == "Paused" if playing else True,
            IDC_PLAY: lambda s: status(s) in ("Playing...", "Seeking...") if can_play else True,
            IDC_STOP: lambda s: (status(s) == "Ready" and s["bar"]["pos"] == 0
                                 if playing or was == "Paused" else True),
            IDC_FORWARD: lambda s: True,
            IDC_BACK: lambda s: (s["bar"]["pos"] <= before["bar"]["pos"] or playing
                                 if file_open else True),
        }[command]
        self.expect(before, f"command {command} from {was!r}", expected)

    def toggle_repeat(self):
        before = self.state
        self.send(IDM_REPEAT)
        self.repeat = not self.repeat
        mark = "R" if self.repeat else ""
        self.expect(before, "repeat", lambda s: status(s, 3) == mark)

    def run(self):
        actions = ([self.hand_over] * 3 + [lambda: self.seek(False)] * 2 +
                   [lambda: self.seek(True)] * 4 + [self.toggle_repeat] +
                   [lambda c=c: self.transport(c) for c in
                    (IDC_PAUSE, IDC_PLAY, IDC_PLAY, IDC_STOP, IDC_FORWARD, IDC_BACK)])
        for number in range(COMMANDS):
            try:
                self.random.choice(actions)()
            except TestFailure as failure:
                recent = "\n  ".join(self.recent)
                raise TestFailure(f"command {number + 1} of {COMMANDS}: {failure}\n"
                                  f"the commands before:\n  {recent}")


def answer_figures(run):
    """The median, the 99th percentile and the slowest of the answers' times."""
    answers = sorted(run.answers)
    if not answers:
        return "no answers"
    median = answers[len(answers) // 2]
    percentile99 = answers[min(len(answers) - 1, len(answers) * 99 // 100)]
    return (f"{len(answers)} answers: median {median} ms, 99th percentile {percentile99} ms, "
            f"slowest {run.slowest[0]} ms ({run.slowest[1]})")


def soak(h):
    files = [media(h, f"soak{i}.mp2", copies) for i, copies in enumerate(COPIES)]
    process, driver = start_player(h)
    started = time.monotonic()
    run = Soak(h, driver, files)
    try:
        run.hand_over()
        run.run()
    finally:
        print(f"commands for {time.monotonic() - started:.0f} s; {answer_figures(run)}")

    if run.repeat:
        run.toggle_repeat()
    # The play-through starts from rest: what the random commands left queued is done.
    driver.ask(f"send {IDC_STOP}")
    time.sleep(2)
    last = media(h, "soak-last.mp2", 4)
    driver.ask(f"copydata {h.windows_path(last)}")
    driver.wait_state(lambda s: s["title"] == title_of(last), "the last file")
    wait_status(driver, "Stopped", 60)
    check_sound(h.captures()[-1], reference_sound(h, last))
    close_player(h, driver, process)


if __name__ == "__main__":
    main({"soak": soak})

# SPDX-License-Identifier: MIT
"""Tarvoly.exe under wine, worked through its window as a user and the system would:
commands by id, real keys through X, the second-instance hand-over, position-bar
requests, the setup dialog and message boxes; what it plays is captured by ALSA."""

import os
import subprocess
import time

from harness import Driver, TestFailure, check, main, wait_until

START_SECONDS = 20
# A busy machine that made wine give up on a start may do so again for a moment.
START_RETRY_PAUSE_SECONDS = 5
IDC_PLAY, IDC_PAUSE, IDC_STOP, IDC_BACK, IDC_FORWARD, IDC_EXIT, IDC_SETUP = range(500, 507)
IDM_REPEAT = 205
TB_THUMBPOSITION, TB_THUMBTRACK, TB_TOP = 4, 5, 6
IDOK, IDCANCEL = 1, 2
LISTENING_DEFAULTS = ["ReplayGain=0", "ReplayGainPreamp=0", "ReplayGainUntagged=0",
                      "PreventClipping=1", "Resume=1"]
DEFAULT_SETTINGS = ["[TARVOLY]", "PlayAfterOpen=1", "ExitAfterPlay=0", "OutputMode=0",
                    "Priority=1", "UseScale=0", "ScaleFactor=32768"] + LISTENING_DEFAULTS


# Files the tests play, made in the work folder from an ISO Layer II vector (44.1 kHz
# stereo, 49 frames): MPEG frames simply follow each other, so copies of it joined
# make a longer stream.
def media(h, name, copies=4):
    """About 1.3 s of sound per copy; 4 or 8 copies end in a partly filled buffer
    of the wave sink."""
    with open(os.path.join(h.vectors, "l2-fl11.bit"), "rb") as f:
        frames = f.read()
    path = os.path.join(h.work, "media", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(frames * copies)
    return path


def long_file(h):
    """Two minutes: long enough to work the transport while it plays."""
    return media(h, "long.mp2", 120)


def reference_sound(h, path):
    result = subprocess.run([h.host_decode, "-s", path], capture_output=True, timeout=120)
    check(result.returncode == 0 and result.stdout, f"tarvoly-decode -s {path} failed")
    return result.stdout


def pause_and_check_still(h, driver):
    """Pause: the paused state's buttons, and neither the time nor the sound moves."""
    driver.ask(f"post {IDC_PAUSE}")
    paused = wait_status(driver, "Paused")
    check(buttons(paused) == (True, False, True, True, True), f"buttons {buttons(paused)}")
    size = len(h.captured())
    time.sleep(0.5)
    check(driver.state()["status"][2] == paused["status"][2], "the time runs on while paused")
    check(len(h.captured()) == size, "sound still flows while paused")
    return paused


def check_sound(captured, reference, pauses=0):
    """The capture is the reference sample for sample, then only silence. Each pause
    may add one stretch of silence (wine's device plays a period of it when paused)."""
    for cut in range(pauses + 1):
        head = captured[:len(reference)]
        if head == reference:
            break
        first = next((i for i in range(len(head)) if head[i] != reference[i]), len(head))
        check(first < len(head),
              f"captured {len(captured)} bytes, less than the {len(reference)} decoded")
        gap = len(captured) - first - len(captured[first:].lstrip(b"\0"))
        check(cut < pauses and gap and gap % 4 == 0,
              f"capture differs from the decoded samples at byte {first} of {len(reference)}")
        captured = captured[:first] + captured[first + gap:]
    rest = captured[len(reference):]
    check(rest.count(0) == len(rest), "the capture goes on with something other than silence")


def census(driver):
    return driver.ask("census")


# Starting the player with a fresh settings file and registry key.
def start_player(h, args=(), ini=None, keep_settings=False, cwd=None, seconds=START_SECONDS):
    """ini: the settings file's keys (None: no settings file), unless keep_settings;
    cwd: the player's current folder; seconds: how long its window may take."""
    driver = Driver(h)
    if not keep_settings:
        h.write_ini(ini)
    driver.ask("forget-recent")
    # A start that wine gave up on (the process gone without a window) is tried again;
    # a player that is still there without its window is a failure.
    for attempt in range(1, Driver.START_TRIES + 1):
        process = h.start(h.player_exe, list(args), cwd)
        found, answer = driver.try_ask(f"find {seconds * 1000}", seconds + 5)
        if found:
            return process, driver
        if process.poll() is None or attempt == Driver.START_TRIES:
            raise TestFailure(f"no player window: {answer}")
        print(f"the player ended with {process.returncode} before its window; trying again")
        time.sleep(START_RETRY_PAUSE_SECONDS)


def start_later_copy(h, args):
    """A second copy as a user starts one: well after the first, not as Explorer starts
    one per file of a selection, a few milliseconds apart, whose names join one list."""
    time.sleep(1.5)
    return h.start(h.player_exe, args)


def status(state, part=0):
    return state["status"][part]


def buttons(state):
    return tuple(state["buttons"][str(i)] for i in (IDC_PLAY, IDC_PAUSE, IDC_STOP, IDC_BACK,
                                                      IDC_FORWARD))


def seconds_shown(state):
    minutes, seconds = state["status"][2].split(":")
    return int(minutes) * 60 + int(seconds)


def check_time_matches_bar(state):
    """Status part 2 shows the bar's frame as time (1152 samples at 44.1 kHz a frame);
    a report may come between reading the two."""
    expected = state["bar"]["pos"] * 1152 // 44100
    check(abs(seconds_shown(state) - expected) <= 1,
          f"time {state['status'][2]} for frame {state['bar']['pos']}")


def wait_status(driver, text, seconds=15):
    return driver.wait_state(lambda s: status(s) == text, f"status {text!r}", seconds)


def close_player(h, driver, process):
    driver.ask("close")
    try:
        code = h.wait_exit(process, 20)
    except TestFailure as failure:
        # Whether the window went tells a close that was not done from an exit that hung.
        gone, _ = driver.try_ask("gone 0", 5)
        raise TestFailure(f"{failure} after WM_CLOSE; its window "
                          f"{'has gone' if gone else 'is still there'}")
    check(code == 0, "the player did not end with 0 after WM_CLOSE")


# The tests.
def play_to_end(h):
    """ExitAfterPlay=1 and a file on the command line: it plays it through and ends."""
    path = media(h, "play.mp2", 8)
    process, driver = start_player(h, [h.windows_path(path)], {"ExitAfterPlay": 1})
    driver.wait_state(lambda s: s["title"] == "play.mp2" and status(s) == "Playing...",
                      "the title and Playing...")
    check(h.wait_exit(process, 60) == 0, "exit code after play")
    check_sound(h.captured(), reference_sound(h, path))
    recent = driver.ask("recent 0")
    check(recent[0] == h.windows_path(path), f"recent files {recent}")


def formats(h):
    """Every layer, LSF, MPEG 2.5 at 8 kHz, free format and a single channel play
    exactly what the decoder writes (each opens the device with its own format and
    buffer size)."""
    tree = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    demo = os.path.join(tree, "demo", "demo.mp3")
    vectors = [os.path.join(h.vectors, name)
               for name in ("l1-fl1.bit", "l2-fl13.bit", "M2L3_bitrate_22_all.bit", "l3-he_free.bit")]
    vectors.append(os.path.join(tree, "tests", "fixtures", "edges", "mpeg25-8000-m.mp3"))
    h.write_ini({"ExitAfterPlay": 1})
    for path in [demo] + vectors:
        h.use_capture()
        process = h.start(h.player_exe, [h.windows_path(path)])
        check(h.wait_exit(process, 60) == 0, f"{path}: exit code after play")
        try:
            check_sound(h.captured(), reference_sound(h, path))
        except TestFailure as failure:
            raise TestFailure(f"{os.path.basename(path)}: {failure}")


def hand_over(h):
    """A second instance hands its file to the first and ends; without a file it only
    brings the first forward. The name holds a blank, so it arrives quoted, as
    Explorer passes it."""
    first, second = long_file(h), media(h, "second file.mp2")
    process, driver = start_player(h, [h.windows_path(first)])
    wait_status(driver, "Playing...")
    other = start_later_copy(h, [h.windows_path(second)])
    check(h.wait_exit(other, START_SECONDS) == 0, "second instance exit code")
    state = driver.wait_state(lambda s: s["title"] == "second file.mp2", "the handed-over file")
    check(status(state) in ("Playing...", "Stopped"), f"status {status(state)!r}")
    driver.ask(f"post {IDC_PAUSE}")
    paused = wait_status(driver, "Paused")
    bare = h.start(h.player_exe, [])
    check(h.wait_exit(bare, START_SECONDS) == 0, "second instance without a file: exit code")
    state = driver.state()
    check(state["title"] == "second file.mp2" and status(state) == "Paused",
          f"the first instance changed: {state}")
    check(state["bar"]["pos"] == paused["bar"]["pos"], "the position moved while paused")
    close_player(h, driver, process)


def no_file_commands(h):
    """Before any file is open, commands and keys do nothing."""
    process, driver = start_player(h)
    before = driver.state()
    check(status(before) == "No file" and before["title"] == "", f"start state {before}")
    check(not before["bar"]["enabled"], "the position bar is enabled without a file")
    check(before["topmost"], "the window is not topmost")
    left, top, right, bottom = before["rect"]
    check(before["client"] == [274, 99], f"client area {before['client']}")
    h.screenshot(h.x_window(""), "no-file")
    for command in (IDC_PLAY, IDC_PAUSE, IDC_STOP, IDC_BACK, IDC_FORWARD):
        driver.ask(f"send {command}")
    for key in ("space", "p", "s", "Left", "Right"):
        h.key(h.x_window(""), key)
    time.sleep(0.3)
    after = driver.state()
    check(after == before, f"state changed: {before} -> {after}")
    close_player(h, driver, process)


def transport(h):
    """Pause, play, both steps, a position-bar request and stop, with their texts."""
    path = long_file(h)
    process, driver = start_player(h, [h.windows_path(path)])
    playing = wait_status(driver, "Playing...")
    length = playing["bar"]["max"]
    check(playing["bar"]["enabled"] and length > 4000, f"bar {playing['bar']}")
    check(buttons(playing) == (False, True, True, True, True), f"buttons {buttons(playing)}")
    h.screenshot(h.x_window("long.mp2"), "playing")

    pause_and_check_still(h, driver)
    h.screenshot(h.x_window("long.mp2"), "paused")

    # A drag while paused: the time follows the thumb; the seek waits for Play.
    track = length // 4
    # The driver moves the thumb at once and posts the drag: the time follows once the
    # window has taken it.
    driver.ask(f"scroll {TB_THUMBTRACK} {track}")
    driver.wait_state(lambda s: s["bar"]["pos"] == track and
                      seconds_shown(s) == track * 1152 // 44100, "the time under the dragged thumb")
    driver.ask(f"scroll {TB_THUMBPOSITION} {track}")
    driver.ask(f"scroll {TB_TOP}")
    time.sleep(0.3)
    still = driver.state()
    check(status(still) == "Paused" and still["bar"]["pos"] == track, f"while paused {still}")

    driver.ask(f"post {IDC_PLAY}")
    check_time_matches_bar(driver.wait_state(
        lambda s: status(s) == "Playing..." and s["bar"]["pos"] > track, "playing from the thumb"))
    position = driver.state()["bar"]["pos"]
    driver.ask(f"post {IDC_FORWARD}")
    forward = driver.wait_state(lambda s: s["bar"]["pos"] >= position + length // 8,
                                "a step forward")
    check(status(forward) in ("Seeking...", "Playing..."), f"status {status(forward)!r}")
    wait_status(driver, "Playing...")

    target = length // 2
    driver.ask(f"scroll {TB_THUMBPOSITION} {target}")
    check_time_matches_bar(driver.wait_state(
        lambda s: target < s["bar"]["pos"] < target + length // 8 and status(s) == "Playing...",
        "playing on from the bar's position"))
    driver.ask(f"post {IDC_BACK}")
    driver.wait_state(lambda s: s["bar"]["pos"] < target, "a step back")

    driver.ask(f"post {IDC_STOP}")
    stopped = driver.wait_state(lambda s: status(s) == "Ready" and s["status"][2] == "000:00"
                                and s["bar"]["pos"] == 0, "stopped and reopened")
    check(buttons(stopped) == (True, False, False, True, True), f"buttons {buttons(stopped)}")
    close_player(h, driver, process)


def pause_exact(h):
    """After a pause the sound is still exact and the play-through ends. (A pause
    longer than the sink's ten-second wait for the device is pinned down against a
    fake device and clock in the unit tests.)"""
    path = media(h, "pause.mp2", 12)
    process, driver = start_player(h, [h.windows_path(path)])
    wait_status(driver, "Playing...")
    pause_and_check_still(h, driver)
    driver.ask(f"post {IDC_PLAY}")
    wait_status(driver, "Stopped", 60)
    check_sound(h.captured(), reference_sound(h, path), pauses=1)
    close_player(h, driver, process)


def keys(h):
    """Real key input: P pauses, Space plays, S stops, the arrows step; also after a
    click on a button has taken the keyboard focus. Q ends the program."""
    path = long_file(h)
    process, driver = start_player(h, [h.windows_path(path)])
    wait_status(driver, "Playing...")
    window = h.x_window("long.mp2")
    h.key(window, "p")
    wait_status(driver, "Paused")
    h.key(window, "space")
    wait_status(driver, "Playing...")
    position = driver.state()["bar"]["pos"]
    h.key(window, "Right")
    driver.wait_state(lambda s: s["bar"]["pos"] >= position + s["bar"]["max"] // 8,
                      "a step forward by key")
    h.key(window, "Left")
    driver.wait_state(lambda s: s["bar"]["pos"] < position + s["bar"]["max"] // 8,
                      "a step back by key")
    h.key(window, "s")
    wait_status(driver, "Ready")
    left, top, right, bottom = driver.ask(f"place {IDC_PLAY}")
    h.click((left + right) // 2, (top + bottom) // 2)
    wait_status(driver, "Playing...")
    h.key(window, "p")
    wait_status(driver, "Paused")
    h.key(window, "q")
    check(h.wait_exit(process, 20) == 0, "Q did not end the program with 0")


def repeat(h):
    """Repeat plays the file again from its start without any action, straight on from
    its last sample through the same opening of the device; status part 3 shows R while
    it is on."""
    path = media(h, "repeat.mp2")
    reference = reference_sound(h, path)
    process, driver = start_player(h, [h.windows_path(path)], {"ExitAfterPlay": 1})
    driver.ask(f"post {IDM_REPEAT}")
    driver.wait_state(lambda s: status(s, 3) == "R", "the repeat mark")
    wait_until(lambda: len(h.captured()) >= 2 * len(reference), 60, "a second play-through")
    check(process.poll() is None, "the program ended although repeat is on")
    check(len(h.captures()) == 1, f"{len(h.captures())} device openings, not 1")
    check(h.captured()[:2 * len(reference)] == reference * 2,
          "the second play-through does not follow the first sample for sample")
    driver.ask(f"post {IDM_REPEAT}")
    driver.wait_state(lambda s: status(s, 3) == "", "the repeat mark gone")
    # Toggling repeat disarmed exit-after-play: the end leaves the window open.
    wait_status(driver, "Stopped", 60)
    check(process.poll() is None, "the program ended after repeat was toggled")
    close_player(h, driver, process)


def setup_dialog(h):
    """Defaults without an INI file; Cancel writes nothing; Done stores every control
    and drops foreign keys."""
    process, driver = start_player(h)
    driver.ask(f"post {IDC_SETUP}")
    driver.ask("box 10000 Setup")
    shown = driver.ask("setup-state")
    check(shown == {"priority": 1, "scale": False, "edit": "32768", "editEnabled": False,
                    "waveMapper": True, "directSound": False}, f"defaults shown {shown}")
    driver.ask(f"answer {IDCANCEL} Setup")
    wait_until(lambda: census(driver)["boxes"] == [], 10, "the dialog closed")
    check(h.read_ini() is None, f"Cancel wrote {h.read_ini()}")
    driver.ask(f"post {IDC_SETUP}")
    driver.ask("box 10000 Setup")
    driver.ask(f"answer {IDOK} Setup")
    wait_until(lambda: h.read_ini() == DEFAULT_SETTINGS, 10, "the defaults written by Done")
    close_player(h, driver, process)

    foreign = {"OutputMode": 5, "Foreign": "kept?", "Priority": 0}
    process, driver = start_player(h, ini=foreign)
    driver.ask(f"post {IDC_SETUP}")
    driver.ask("box 10000 Setup")
    check(driver.ask("setup-state")["waveMapper"], "OutputMode 5 does not show the wave mapper")
    driver.ask(f"answer {IDCANCEL} Setup")
    wait_until(lambda: census(driver)["boxes"] == [], 10, "the dialog closed")
    written = ["[TARVOLY]"] + [f"{key}={value}" for key, value in foreign.items()]
    check(h.read_ini() == written, f"Cancel changed the file: {h.read_ini()}")
    driver.ask(f"post {IDC_SETUP}")
    driver.ask("box 10000 Setup")
    driver.ask(f"answer {IDOK} Setup")
    # The wave mapper shown chosen is what Done stores.
    expected = ["[TARVOLY]", "PlayAfterOpen=1", "ExitAfterPlay=0", "OutputMode=0", "Priority=0",
                "UseScale=0", "ScaleFactor=32768"] + LISTENING_DEFAULTS
    wait_until(lambda: h.read_ini() == expected, 10, f"Done writing {expected}")

    driver.ask(f"post {IDC_SETUP}")
    driver.ask("box 10000 Setup")
    shown = driver.ask("setup-set -2 1 511 200000")
    check(shown["editEnabled"], "the edit stays disabled with the box checked")
    driver.ask(f"answer {IDOK} Setup")
    expected = ["[TARVOLY]", "PlayAfterOpen=1", "ExitAfterPlay=0", "OutputMode=1",
                "Priority=-2", "UseScale=1", "ScaleFactor=200000"] + LISTENING_DEFAULTS
    wait_until(lambda: h.read_ini() == expected, 10, f"Done writing {expected}")
    close_player(h, driver, process)


def recent_files(h):
    """The first run makes both keys with four empty values; five files later the
    last four are kept, most recent first."""
    process, driver = start_player(h)
    for kind in (0, 1):
        wait_until(lambda k=kind: driver.ask(f"recent {k}") == ["", "", "", ""], 10,
                   f"four empty values of kind {kind}")
    names = [h.windows_path(media(h, f"recent{i}.mp2", 1)) for i in range(5)]
    for name in names:
        driver.ask(f"copydata {name}")
        driver.wait_state(lambda s, n=name: s["title"] == n.rsplit("\\", 1)[-1], name)
    close_player(h, driver, process)
    check(driver.ask("recent 0") == names[:0:-1], f"recent files {driver.ask('recent 0')}")


def no_header(h):
    """A file without a frame header: the box, then no file, and the name leaves the
    recent files."""
    path = media(h, "broken.mp2", 1)
    process, driver = start_player(h, [h.windows_path(path)])
    driver.wait_state(lambda s: s["title"] == "broken.mp2", "the first file")
    other = h.windows_path(media(h, "other.mp2", 1))
    driver.ask(f"copydata {other}")
    driver.wait_state(lambda s: s["title"] == "other.mp2", "the second file")
    with open(path, "wb") as f:  # no longer open in the player
        f.write(b"no audio here\n" * 100)
    second = start_later_copy(h, [h.windows_path(path)])
    text = driver.ask("box 15000 File format error")
    check(text == "No header found!", f"box text {text!r}")
    driver.ask(f"answer {IDOK} File format error")
    check(h.wait_exit(second, START_SECONDS) == 0, "second instance exit code")
    state = wait_status(driver, "No file")
    check(state["title"] == "" and not state["bar"]["enabled"], f"no-file state {state}")
    close_player(h, driver, process)
    check(driver.ask("recent 0") == [other, "", "", ""], f"recent files {driver.ask('recent 0')}")


def no_wave_device(h):
    """The wave device cannot be opened: the box, then the player stays on the file,
    ready to play, until it is closed."""
    h.use_missing_device()
    process, driver = start_player(h, [h.windows_path(media(h, "silent.mp2"))])
    text = driver.ask("box 15000 Audio playback error")
    check(text == "Could not open wave device.", f"box text {text!r}")
    driver.ask(f"answer {IDOK} Audio playback error")
    state = driver.wait_state(lambda s: s["title"] == "silent.mp2" and status(s) == "Ready",
                              "the file ready to play")
    check(buttons(state)[0], f"Play is not enabled: {buttons(state)}")
    check(process.poll() is None, "the player ended")
    close_player(h, driver, process)


def play_past_estimate(h):
    """An untagged VBR file whose first frame has the highest bit rate: the length
    estimated from it would be a sixth of the truth. Its frames are walked when it is
    opened, so --info and the player's bar have the exact count from the start."""
    # MPEG-1 Layer II 44.1 kHz stereo with zero bodies (silence): one frame at
    # 384 kbit/s (1253 bytes), then 382 at 64 kbit/s (208 bytes), 10 s in all.
    first = bytes([0xFF, 0xFD, 0xE0, 0x00]) + bytes(1249)
    rest = bytes([0xFF, 0xFD, 0x40, 0x00]) + bytes(204)
    path = os.path.join(h.work, "media", "vbr.mp2")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(first + rest * 382)
    info = subprocess.run([h.host_decode, "--info", path], capture_output=True, timeout=30)
    check(b"Frames  :  383\n" in info.stdout, f"the count is not 383 frames: {info.stdout!r}")
    process, driver = start_player(h, [h.windows_path(path)])
    driver.wait_state(lambda s: s["title"] == "vbr.mp2" and s["bar"]["max"] == 383,
                      "the exact range on the bar", 30)
    wait_status(driver, "Stopped", 30)
    close_player(h, driver, process)


def pause_play_responsive(h):
    """Pause and play a hundred times while the file decodes: every command is
    answered within a second."""
    process, driver = start_player(h, [h.windows_path(long_file(h))])
    wait_status(driver, "Playing...")
    slowest = 0
    for _ in range(100):
        for command in (IDC_PAUSE, IDC_PLAY):
            ok, answer = driver.try_ask(f"send {command}", 10)
            check(ok, f"command {command} not answered within a second: {answer}")
            slowest = max(slowest, answer)
    check(status(driver.state()) in ("Playing...", "Seeking..."), "not playing at the end")
    print(f"slowest answer {slowest} ms")
    close_player(h, driver, process)


def time_at_first_sound(h):
    """The time shown is that of the sound heard: 000:00 when the first sound reaches
    the device, though the decoding is well ahead by then."""
    process, driver = start_player(h, [h.windows_path(long_file(h))])
    wait_until(lambda: h.captured(), 30, "the first sound")
    state = driver.state()
    check(seconds_shown(state) == 0, f"time {state['status'][2]} at the first sound")
    check_time_matches_bar(state)
    close_player(h, driver, process)


if __name__ == "__main__":
    main({f.__name__: f for f in (
        no_file_commands, play_to_end, formats, hand_over, transport, pause_exact, keys, repeat,
        setup_dialog, recent_files, no_header, no_wave_device, pause_play_responsive,
        play_past_estimate, time_at_first_sound)})

# SPDX-License-Identifier: MIT
"""Media that the player hands to the media control interface, under wine: wave files
(wine plays them through the same ALSA device the tests capture), a CD track on a
machine without a drive, and a file that no device can open."""

import array
import math
import os
import time

from harness import check, main, wait_until
from test_player import (IDC_FORWARD, IDC_PAUSE, IDC_PLAY, IDC_STOP, IDM_REPEAT,
                         TB_THUMBPOSITION, TB_THUMBTRACK, buttons, check_sound, close_player,
                         pause_and_check_still,
                         media, seconds_shown, start_player, status, wait_status)

MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL = 953, 1
RATE = 44100
OPEN_MEDIA_ERROR = "There has been an error opening the multimedia."
OPEN_DEVICE_ERROR = "There has been an error opening the audio device."


def wave_samples(seconds):
    """16-bit stereo: a different tone in each channel, with a slow swell, so that a
    shifted or dropped stretch shows."""
    second = array.array("h")
    for i in range(RATE):
        swell = 0.5 + 0.4 * math.sin(2 * math.pi * i / RATE)
        second.append(int(12000 * swell * math.sin(2 * math.pi * 440 * i / RATE)))
        second.append(int(9000 * swell * math.sin(2 * math.pi * 660 * i / RATE)) or 1)
    return (second * seconds).tobytes()


def wave_file(h, name, seconds):
    """A RIFF WAVE file of 16-bit stereo PCM; returns (path, its samples)."""
    samples = wave_samples(seconds)
    header = b"".join([
        b"RIFF", (36 + len(samples)).to_bytes(4, "little"), b"WAVE",
        b"fmt ", (16).to_bytes(4, "little"), (1).to_bytes(2, "little"), (2).to_bytes(2, "little"),
        RATE.to_bytes(4, "little"), (RATE * 4).to_bytes(4, "little"), (4).to_bytes(2, "little"),
        (16).to_bytes(2, "little"), b"data", len(samples).to_bytes(4, "little")])
    path = os.path.join(h.work, "media", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + samples)
    return path, samples


def check_time_in_ms(state):
    """The bar counts milliseconds and status part 2 shows them; a report may come
    between reading the two."""
    check(abs(seconds_shown(state) - state["bar"]["pos"] // 1000) <= 1,
          f"time {state['status'][2]} for {state['bar']['pos']} ms")


def wav_play_through(h):
    """A .WAV on the command line with ExitAfterPlay: the bar's range is its length in
    milliseconds, the time runs, the sound is the file's, and the program ends."""
    path, samples = wave_file(h, "tone.wav", 4)
    process, driver = start_player(h, [h.windows_path(path)], {"ExitAfterPlay": 1})
    playing = driver.wait_state(lambda s: s["title"] == "tone.wav" and status(s) == "Playing...",
                                "the title and Playing...")
    check(playing["bar"]["max"] == 4000, f"bar {playing['bar']}")
    check(buttons(playing) == (False, True, True, True, True), f"buttons {buttons(playing)}")
    check_time_in_ms(playing)
    check(h.wait_exit(process, 60) == 0, "exit code after play")
    check_sound(h.captured(), samples)


def wav_transport(h):
    """Pause and play, a bar seek while paused, a step, Stop; a notification that does
    not belong to the play under way changes nothing."""
    path, _ = wave_file(h, "long.wav", 90)
    process, driver = start_player(h, [h.windows_path(path)])
    playing = driver.wait_state(lambda s: status(s) == "Playing..." and s["bar"]["pos"] > 0,
                                "the position moving")
    length = playing["bar"]["max"]
    check(length == 90000, f"bar {playing['bar']}")
    check_time_in_ms(playing)

    # Another play's end (wine numbers its devices from 1, so this one may be 1 too).
    for device in (1, 2):
        driver.ask(f"message {MM_MCINOTIFY} {MCI_NOTIFY_SUCCESSFUL} {device}")
    time.sleep(0.5)
    state = driver.state()
    check(status(state) == "Playing..." and state["bar"]["pos"] > playing["bar"]["pos"],
          f"a stale notification stopped the play: {state}")

    pause_and_check_still(h, driver)

    target = length // 2
    # The driver moves the thumb at once and posts the drag: the time follows once the
    # window has taken it.
    driver.ask(f"scroll {TB_THUMBTRACK} {target}")
    driver.wait_state(lambda s: s["bar"]["pos"] == target and seconds_shown(s) == target // 1000,
                      "the time under the dragged thumb")
    driver.ask(f"scroll {TB_THUMBPOSITION} {target}")
    driver.ask(f"post {IDC_PLAY}")
    resumed = driver.wait_state(lambda s: status(s) == "Playing..." and s["bar"]["pos"] > target,
                                "playing on from the thumb")
    check(resumed["bar"]["pos"] < target + length // 8, f"not from the thumb: {resumed['bar']}")
    check_time_in_ms(resumed)

    position = driver.state()["bar"]["pos"]
    driver.ask(f"post {IDC_FORWARD}")
    driver.wait_state(lambda s: s["bar"]["pos"] >= position + length // 8, "a step forward")
    wait_status(driver, "Playing...")

    driver.ask(f"post {IDC_PAUSE}")
    wait_status(driver, "Paused")
    driver.ask(f"post {IDC_STOP}")
    stopped = driver.wait_state(lambda s: status(s) == "Ready" and s["status"][2] == "000:00"
                                and s["bar"]["pos"] == 0, "stopped while paused, reopened")
    check(buttons(stopped) == (True, False, False, True, True), f"buttons {buttons(stopped)}")
    driver.ask(f"post {IDC_PLAY}")
    wait_status(driver, "Playing...")
    close_player(h, driver, process)


def wav_repeat(h):
    """Repeat plays the file twice without any action; turned off, the end leaves the
    window open (toggling repeat disarmed exit-after-play)."""
    path, samples = wave_file(h, "again.wav", 3)
    process, driver = start_player(h, [h.windows_path(path)], {"ExitAfterPlay": 1})
    driver.ask(f"post {IDM_REPEAT}")
    driver.wait_state(lambda s: status(s, 3) == "R", "the repeat mark")
    wait_until(lambda: len(h.captures()) >= 2, 60, "a second play-through")
    check(process.poll() is None, "the program ended although repeat is on")
    check_sound(h.captures()[0], samples)
    driver.ask(f"post {IDM_REPEAT}")
    driver.wait_state(lambda s: status(s, 3) == "", "the repeat mark gone")
    wait_status(driver, "Stopped", 60)
    check(process.poll() is None, "the program ended after repeat was toggled")
    close_player(h, driver, process)


def wav_mp3_wav(h):
    """Handed a .WAV, an MP3 and the .WAV again, the running player plays each, with
    the bar in milliseconds for the wave file and in frames for the MP3."""
    wav, _ = wave_file(h, "first.wav", 30)
    mp3 = media(h, "between.mp2", 40)
    process, driver = start_player(h)
    frames = 49 * 40
    for path, length in ((wav, 30000), (mp3, frames), (wav, 30000)):
        name = os.path.basename(path)
        driver.ask(f"copydata {h.windows_path(path)}")
        state = driver.wait_state(lambda s, n=name: s["title"] == n and status(s) == "Playing..."
                                  and s["bar"]["pos"] > 0, f"{name} playing")
        check(abs(state["bar"]["max"] - length) <= 1, f"{name}: bar {state['bar']}")
        check(buttons(state) == (False, True, True, True, True), f"{name}: {buttons(state)}")
    close_player(h, driver, process)


def open_fails(h, path, caption, expected_text):
    """The name fails to open: the box with the interface's text, then no file."""
    process, driver = start_player(h, [h.windows_path(path)])
    text = driver.ask(f"box 15000 {caption}")
    check(expected_text in text, f"box text {text!r}")
    driver.ask(f"answer 1 {caption}")
    state = wait_status(driver, "No file")
    check(state["title"] == "" and not state["bar"]["enabled"], f"no-file state {state}")
    check(buttons(state) == (False,) * 5, f"buttons {buttons(state)}")
    close_player(h, driver, process)


def cd_track_without_drive(h):
    """Track01.cda on a drive that is not a CD drive (wine's Z:): the track's own drive
    is opened, not the first CD drive, and the interface refuses it."""
    open_fails(h, os.path.join(h.work, "media", "Track01.cda"), OPEN_DEVICE_ERROR,
               "cannot be played")


def garbage_midi(h):
    """A .mid file that holds no MIDI."""
    path = os.path.join(h.work, "media", "noise.mid")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"not a MIDI file\n" * 64)
    open_fails(h, path, OPEN_MEDIA_ERROR, "cannot be played")


if __name__ == "__main__":
    main({f.__name__: f for f in (
        wav_play_through, wav_transport, wav_repeat, wav_mp3_wav, cd_track_without_drive,
        garbage_midi)})

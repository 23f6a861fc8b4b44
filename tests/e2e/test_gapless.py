# SPDX-License-Identifier: MIT
"""Lists that play without a gap, titles from tags and the media keys, in Tarvoly.exe
under wine: three parts of one signal cut at no frame boundary play as a list through
one opening of the device, sample for sample as their decodes back to back; the title
moves on as each part is heard; exit-after-play waits for the last part to be heard;
Repeat goes from the last entry to the first; a file whose rate changes half-way
plays each part at its own rate; tagged files show "Artist - Title"; WM_APPCOMMAND's
play/pause pauses and plays."""

import os
import shutil
import struct

from harness import TestFailure, check, main, wait_until
from test_player import (close_player, long_file, reference_sound, start_player, status,
                         wait_status)
from test_playlist import watch_titles

IDM_REPEAT = 205
WM_APPCOMMAND = 0x0319
APPCOMMAND_MEDIA_PLAY_PAUSE = 14
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures")
# What the wave sink may pad its last buffer with: 32 frames of 1152 stereo samples.
LAST_BUFFER_BYTES = 32 * 1152 * 4
VBR_TITLES = ["1. Tarvoly Trio - Morning", "2. Tarvoly Trio - Noon", "3. Tarvoly Trio - Night"]


def list_of(h, kind):
    """The three parts of kind (vbr or cbr) copied beside an .M3U naming them."""
    folder = os.path.join(h.work, "gapless", h.name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    parts = []
    for part in (1, 2, 3):
        name = f"{kind}-{part}.mp3"
        shutil.copyfile(os.path.join(FIXTURES, "gapless", name), os.path.join(folder, name))
        parts.append(os.path.join(folder, name))
    playlist = os.path.join(folder, "parts.m3u")
    with open(playlist, "w", newline="\r\n") as f:
        f.write("\n".join(os.path.basename(part) for part in parts) + "\n")
    return playlist, parts


def check_back_to_back(h, parts):
    """One opening of the device, holding the decodes of the parts back to back and
    then at most the silence that pads the last buffer."""
    sounds = h.captures()
    check(len(sounds) == 1, f"{len(sounds)} device openings, not 1")
    expected = b"".join(reference_sound(h, part) for part in parts)
    captured = sounds[0]
    if not captured.startswith(expected):
        first = next(i for i in range(min(len(captured), len(expected)))
                     if captured[i] != expected[i]) if len(captured) >= len(expected) else -1
        check(False, f"captured {len(captured)} bytes for {len(expected)}: first difference "
                     f"at byte {first}")
    rest = captured[len(expected):]
    check(rest.count(0) == len(rest) and len(rest) < LAST_BUFFER_BYTES,
          f"{len(rest)} bytes after the decodes, not only the last buffer's silence")


def play_list(h, kind, expected_titles):
    playlist, parts = list_of(h, kind)
    process, driver = start_player(h, [h.windows_path(playlist)])
    # The title and the status are read one after the other: both are waited for.
    _, titles = watch_titles(
        driver, lambda s: status(s) == "Stopped" and s["title"] == expected_titles[0], 90)
    seen = [title for title in titles if title in expected_titles]
    check(seen == expected_titles + expected_titles[:1],
          f"titles {titles}, not each part in turn and then the first")
    check_back_to_back(h, parts)
    close_player(h, driver, process)


def gapless_vbr(h):
    """lame -V2 parts: their tag frames give the encoder's delay and padding, so the joins
    are sample-exact; their ID3 tags give the titles."""
    play_list(h, "vbr", VBR_TITLES)


def gapless_cbr(h):
    """Untagged CBR parts: nothing trimmed and nothing added between them."""
    play_list(h, "cbr", [f"{part}. cbr-{part}.mp3" for part in (1, 2, 3)])


def exit_after_gapless(h):
    """Exit-after-play with a list that runs without a gap: the program ends once the
    last entry has been heard, all of it."""
    playlist, parts = list_of(h, "cbr")
    process, _ = start_player(h, [h.windows_path(playlist)], {"ExitAfterPlay": 1})
    check(h.wait_exit(process, 60) == 0, "exit code after the list")
    check_back_to_back(h, parts)


def repeat_list(h):
    """Repeat while a list plays: after the last entry the first follows, on the same
    opening of the device."""
    playlist, parts = list_of(h, "vbr")
    process, driver = start_player(h, [h.windows_path(playlist)])
    driver.ask(f"post {IDM_REPEAT}")
    driver.wait_state(lambda s: status(s, 3) == "R", "the repeat mark")
    once = sum(len(reference_sound(h, part)) for part in parts)
    first = reference_sound(h, parts[0])
    # The titles show for as long as their parts sound, which may be shorter than a
    # look at the window takes: the sound is what shows the way round.
    _, titles = watch_titles(driver, lambda s: len(h.captured()) >= once + len(first), 60)
    check(VBR_TITLES[2] in titles and titles.index(VBR_TITLES[2]) < len(titles) - 1,
          f"titles {titles}: nothing after the last")
    check(status(driver.state()) == "Playing...", "the list did not play on")
    check(len(h.captures()) == 1, f"{len(h.captures())} device openings, not 1")
    check(h.captured()[once:once + len(first)] == first,
          "the first part does not follow the last sample for sample")
    close_player(h, driver, process)


def wave_format(capture):
    """(rate, channels, samples) of a capture with its WAV header."""
    check(capture[:4] == b"RIFF" and capture[8:12] == b"WAVE", "no WAV header in the capture")
    at, fields = 12, None
    while at + 8 <= len(capture):
        kind, size = capture[at:at + 4], struct.unpack("<I", capture[at + 4:at + 8])[0]
        if kind == b"fmt ":
            fields = struct.unpack("<HHI", capture[at + 8:at + 16])
        if kind == b"data":
            check(fields is not None, "no format before the samples")
            return fields[2], fields[1], capture[at + 8:]
        at += 8 + size
    raise TestFailure("no samples in the capture")


def rate_change(h):
    """A file whose second half is at half the rate (two files joined with cat): the
    device is opened again for the second part, at its own rate, and each opening holds
    its part's decode, whole."""
    h.use_wave_capture()
    edges = os.path.join(FIXTURES, "edges")
    joined = os.path.join(edges, "rate-change.mp3")
    process, _ = start_player(h, [h.windows_path(joined)], {"ExitAfterPlay": 1})
    check(h.wait_exit(process, 60) == 0, "exit code after the file")
    sounds = h.captures()
    check(len(sounds) == 2, f"{len(sounds)} device openings, not 2")
    for sound, (part, rate) in zip(sounds, (("rate-A.mp3", 44100), ("rate-B.mp3", 22050))):
        got_rate, channels, samples = wave_format(sound)
        check((got_rate, channels) == (rate, 2), f"{part} played at {got_rate} Hz, {channels} channels")
        expected = reference_sound(h, os.path.join(edges, part))
        rest = samples[len(expected):]
        check(samples.startswith(expected), f"{part}: the capture is not its decode")
        check(rest.count(0) == len(rest) and len(rest) < LAST_BUFFER_BYTES,
              f"{part}: {len(rest)} bytes after the decode, not only the last buffer's silence")


def tag_titles(h):
    """ID3v2.4 in UTF-8, ID3v2.3 in UTF-16 and ID3v1 each give "Artist - Title"."""
    cases = [("id3v24-utf8.mp3", "Кино - Звезда по имени Солнце"),
             ("id3v23-utf16.mp3", "坂本九 - 上を向いて歩こう"),
             ("id3v1.mp3", "Energy 52 - Café del Mar")]
    process, driver = start_player(h)
    for name, title in cases:
        path = os.path.join(FIXTURES, "tags", name)
        driver.ask(f"copydata {h.windows_path(path)}")
        driver.wait_state(lambda s: s["title"].encode("latin-1").decode("utf-8") == title,
                          f"the title {title}", 15)
    close_player(h, driver, process)


def media_key(h):
    """The keyboard's play/pause key, as WM_APPCOMMAND: pauses, then plays again."""
    process, driver = start_player(h, [h.windows_path(long_file(h))])
    wait_status(driver, "Playing...")
    command = APPCOMMAND_MEDIA_PLAY_PAUSE << 16
    driver.ask(f"message {WM_APPCOMMAND} 0 {command}")
    wait_status(driver, "Paused")
    driver.ask(f"message {WM_APPCOMMAND} 0 {command}")
    wait_status(driver, "Playing...")
    close_player(h, driver, process)


if __name__ == "__main__":
    main({f.__name__: f for f in (gapless_vbr, gapless_cbr, exit_after_gapless, repeat_list,
                                  rate_change, tag_titles, media_key)})

# SPDX-License-Identifier: MIT
"""Tarvoly.exe playing play list files under wine: the entries in order, each exactly
what the decoder writes for it, the title numbering the entry, Next and Previous in
list, a missing entry, a list that names itself, and the recent lists."""

import os
import shutil
import time

from harness import TestFailure, check, main, wait_until
from test_player import (IDOK, close_player, media, reference_sound, check_sound,
                         start_player, status, wait_status)

IDM_REPEAT, IDM_NEXT_IN_LIST, IDM_PREVIOUS_IN_LIST = 205, 208, 209
IDYES = 6
# Three entries with a layer, a sampling frequency or a channel count of their own.
ENTRY_VECTORS = ("l1-fl1.bit", "l2-fl13.bit", "M2L3_bitrate_22_all.bit")


def list_folder(h):
    folder = os.path.join(h.work, "lists", h.name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def write_list(folder, name, lines):
    path = os.path.join(folder, name)
    with open(path, "w", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
    return path


def vector_entries(h, folder):
    """The three vectors copied into the folder as .mp3 files; their paths."""
    paths = []
    for index, vector in enumerate(ENTRY_VECTORS, 1):
        path = os.path.join(folder, f"track{index}.mp3")
        shutil.copyfile(os.path.join(h.vectors, vector), path)
        paths.append(path)
    return paths


def watch_titles(driver, until, seconds):
    """The titles the window showed, in order, until the state satisfies until."""
    titles = []
    last = {}

    def poll():
        state = last["state"] = driver.state()
        if not titles or titles[-1] != state["title"]:
            titles.append(state["title"])
        return state if until(state) else None
    try:
        return wait_until(poll, seconds, "the end of the list"), titles
    except TestFailure as failure:
        raise TestFailure(f"{failure}; titles {titles}, last state {last.get('state')}")


def play_through(h):
    """Three entries play in order, each equal to the decoder's output; after the last
    the player waits on the first entry, "Stopped"; the list is in the recent lists and
    its entries are not in the recent files."""
    folder = list_folder(h)
    tracks = vector_entries(h, folder)
    playlist = write_list(folder, "three.m3u", [
        "#EXTM3U", "#n Three", "%BASE_DIR%\\track1.mp3", "#a Layer One",
        h.windows_path(tracks[1]), "#EXTINF:1,Layer Three", "%BASE_DIR%\\track3.mp3"])
    process, driver = start_player(h, [h.windows_path(playlist)])
    expected = ["1. Layer One", "2. track2.mp3", "3. Layer Three"]
    # The first entry opens again after the last has stopped: its title comes a moment
    # after the "Stopped".
    final, titles = watch_titles(
        driver, lambda s: status(s) == "Stopped" and s["title"] == expected[0] and
        len(h.captures()) >= 3, 90)
    seen = [title for title in titles if title in expected]
    check(seen[0] == expected[0] and seen[:-1] == sorted(seen[:-1]) and seen[-1] == expected[0],
          f"titles in the wrong order: {titles}")
    check(final["title"] == expected[0] and final["buttons"]["500"] and
          not final["buttons"]["502"], f"not waiting on the first entry: {final}")
    sounds = h.captures()
    check(len(sounds) == 3, f"{len(sounds)} device openings, not 3")
    for sound, track in zip(sounds, tracks):
        check_sound(sound, reference_sound(h, track))
    close_player(h, driver, process)
    check(driver.ask("recent 1")[0] == h.windows_path(playlist),
          f"recent lists {driver.ask('recent 1')}")
    check(driver.ask("recent 0") == ["", "", "", ""], f"recent files {driver.ask('recent 0')}")


def exit_after_list(h):
    """A list on the command line with ExitAfterPlay: a missing entry is warned about
    and left out, the others play, and the program ends after the last."""
    folder = list_folder(h)
    tracks = vector_entries(h, folder)[:2]
    playlist = write_list(folder, "gap.lst", [
        h.windows_path(tracks[0]), h.windows_path(os.path.join(folder, "missing.mp3")),
        h.windows_path(tracks[1])])
    process, driver = start_player(h, [h.windows_path(playlist)], {"ExitAfterPlay": 1})
    text = driver.ask("box 15000 Warning")
    check("missing.mp3" in text and text.startswith("Invalid file in playlist : "),
          f"warning {text!r}")
    driver.ask(f"answer {IDYES} Warning")
    check(h.wait_exit(process, 90) == 0, "exit code after the list")
    sounds = h.captures()
    check(len(sounds) == 2, f"{len(sounds)} device openings, not 2")
    for sound, track in zip(sounds, tracks):
        check_sound(sound, reference_sound(h, track))


def next_previous(h):
    """Next and Previous in list move to the neighbour entry and wrap; a single file
    opened afterwards leaves the list, and the two commands then do nothing."""
    folder = list_folder(h)
    names = ["a.mp2", "b.mp2", "c.mp2"]
    for name in names:
        shutil.copyfile(media(h, name, 40), os.path.join(folder, name))
    # Names relative to the list's folder, as lists saved beside their tracks have them.
    playlist = write_list(folder, "abc.txt", names)
    process, driver = start_player(h, [h.windows_path(playlist)])
    driver.wait_state(lambda s: s["title"] == "1. a.mp2" and status(s) == "Playing...", "a")
    for command, title in ((IDM_NEXT_IN_LIST, "2. b.mp2"), (IDM_PREVIOUS_IN_LIST, "1. a.mp2"),
                           (IDM_PREVIOUS_IN_LIST, "3. c.mp2"), (IDM_NEXT_IN_LIST, "1. a.mp2")):
        driver.ask(f"post {command}")
        driver.wait_state(lambda s, t=title: s["title"] == t and status(s) == "Playing...", title)
    single = media(h, "single.mp2", 40)
    driver.ask(f"copydata {h.windows_path(single)}")
    driver.wait_state(lambda s: s["title"] == "single.mp2" and status(s) == "Playing...",
                      "the single file")
    driver.ask(f"post {IDM_NEXT_IN_LIST}")
    time.sleep(1)
    check(driver.state()["title"] == "single.mp2", "Next in list moved a single file")
    close_player(h, driver, process)


def repeat_entry(h):
    """Repeat while a list plays repeats the list: after its last entry the first
    follows. The two entries differ in format, so each opens the device anew."""
    folder = list_folder(h)
    # The first entry lasts long enough (about 5 s) for repeat to be on before it ends.
    tracks = [media(h, "first.mp2", 4), vector_entries(h, folder)[1]]
    playlist = write_list(folder, "two.m3u", [h.windows_path(track) for track in tracks])
    process, driver = start_player(h, [h.windows_path(playlist)])
    driver.ask(f"post {IDM_REPEAT}")
    driver.wait_state(lambda s: status(s, 3) == "R", "the repeat mark")
    wait_until(lambda: len(h.captures()) >= 3, 90, "the first entry once more")
    check(status(driver.state()) == "Playing...", f"the list stopped: {driver.state()}")
    sounds = h.captures()
    check_sound(sounds[0], reference_sound(h, tracks[0]))
    check_sound(sounds[1], reference_sound(h, tracks[1]))
    close_player(h, driver, process)


def self_nesting(h):
    """A list that names itself: one recursion box, then it plays from its first entry."""
    folder = list_folder(h)
    first = media(h, "first.mp2", 40)
    playlist = os.path.join(folder, "self.m3u")
    write_list(folder, "self.m3u", [h.windows_path(first), h.windows_path(playlist),
                                    h.windows_path(first)])
    process, driver = start_player(h, [h.windows_path(playlist)])
    text = driver.ask("box 15000 List recursion error")
    check(text.startswith("The maximum level of list recursion has been exceeded."),
          f"box text {text!r}")
    driver.ask(f"answer {IDOK} List recursion error")
    driver.wait_state(lambda s: s["title"] == "1. first.mp2" and status(s) == "Playing...",
                      "the first entry playing")
    ok, _ = driver.try_ask("box 2000 List recursion error", 10)
    check(not ok, "a second recursion box")
    close_player(h, driver, process)


def unreadable_entries(h):
    """No entry of the list opens: each box once, then no file, never a loop."""
    folder = list_folder(h)
    bad = os.path.join(folder, "bad.mp3")
    with open(bad, "wb") as f:
        f.write(b"no audio here\n" * 100)
    playlist = write_list(folder, "bad.m3u", [h.windows_path(bad), h.windows_path(bad)])
    process, driver = start_player(h, [h.windows_path(playlist)])
    for _ in range(2):
        check(driver.ask("box 15000 File format error") == "No header found!", "box text")
        driver.ask(f"answer {IDOK} File format error")
        time.sleep(1)  # the answered box is gone, the next one is up
    state = wait_status(driver, "No file")
    check(state["title"] == "", f"no-file state {state}")
    ok, _ = driver.try_ask("box 2000 File format error", 10)
    check(not ok, "a third box")
    close_player(h, driver, process)


def mixed_media(h):
    """A wave file between two MPEG files: the media control interface plays it in
    turn, and each entry sounds exactly as it should."""
    from test_media_control import wave_file
    folder = list_folder(h)
    tracks = vector_entries(h, folder)
    wave, samples = wave_file(h, "middle.wav", 2)
    playlist = write_list(folder, "mixed.m3u", [h.windows_path(tracks[0]),
                                                h.windows_path(wave), h.windows_path(tracks[2])])
    process, driver = start_player(h, [h.windows_path(playlist)])
    final, titles = watch_titles(
        driver, lambda s: status(s) == "Stopped" and len(h.captures()) >= 3, 90)
    check("2. middle.wav" in titles, f"the wave entry never played: {titles}")
    sounds = h.captures()
    check(len(sounds) == 3, f"{len(sounds)} device openings, not 3")
    check_sound(sounds[0], reference_sound(h, tracks[0]))
    check_sound(sounds[1], samples)
    check_sound(sounds[2], reference_sound(h, tracks[2]))
    close_player(h, driver, process)


def utf8_entry(h):
    """An entry whose name no code page holds, written in the list as UTF-8, plays."""
    name = "Жёлтый 日本 café.mp3"
    folder = list_folder(h)
    track = os.path.join(folder, name)
    shutil.copyfile(os.path.join(h.vectors, ENTRY_VECTORS[1]), track)
    playlist = os.path.join(folder, "named.m3u")
    with open(playlist, "wb") as f:
        f.write(h.windows_path(track).encode("utf-8") + b"\r\n")
    process, driver = start_player(h, [h.windows_path(playlist)])
    expected = ("1. " + name).encode("utf-8").decode("latin-1")  # the driver's bytes
    driver.wait_state(lambda s: s["title"] == expected, f"the title 1. {name}")
    wait_until(lambda: status(driver.state()) == "Stopped" and h.captures(), 60, "the end")
    check_sound(h.captured(), reference_sound(h, track))
    close_player(h, driver, process)


def extinf_title(h):
    """An #EXTINF label is the title of the entry after it."""
    folder = list_folder(h)
    track = vector_entries(h, folder)[1]
    playlist = write_list(folder, "labelled.m3u",
                          ["#EXTM3U", "#EXTINF:8,First Label", h.windows_path(track)])
    process, driver = start_player(h, [h.windows_path(playlist)])
    driver.wait_state(lambda s: s["title"] == "1. First Label", "the label as the title")
    close_player(h, driver, process)


def long_line(h):
    """A 270-character list line naming a file that exists plays (a name longer than
    MAX_PATH)."""
    folder = list_folder(h)
    prefix = h.windows_path(folder) + "\\"
    name = "n" * (270 - len(prefix) - len(".mp3")) + ".mp3"
    track = os.path.join(folder, name)
    shutil.copyfile(os.path.join(h.vectors, ENTRY_VECTORS[1]), track)
    line = h.windows_path(track)
    check(len(line) == 270, f"a line of {len(line)} characters")
    playlist = write_list(folder, "long.m3u", [line])
    process, driver = start_player(h, [h.windows_path(playlist)])
    driver.wait_state(lambda s: s["title"] == "1. " + name, "the long entry")
    wait_until(lambda: status(driver.state()) == "Stopped" and h.captures(), 60, "the end")
    check_sound(h.captured(), reference_sound(h, track))
    close_player(h, driver, process)


if __name__ == "__main__":
    main({f.__name__: f for f in (
        play_through, exit_after_list, next_previous, repeat_entry, self_nesting,
        unreadable_entries, mixed_media, utf8_entry, extinf_title, long_line)})

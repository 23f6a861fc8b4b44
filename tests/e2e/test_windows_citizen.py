# SPDX-License-Identifier: MIT
"""Tarvoly.exe as a Windows program of today: a name outside any single code page
opens from the command line and through the hand-over (the manifest makes UTF-8 the
code page of every "A" function, and wine honours it), its title and recent files keep
it whole, and the window draws with version 6 of the common controls."""

import os
import shutil

from harness import check, main
from test_player import (IDOK, START_SECONDS, check_sound, close_player, media,
                         reference_sound, start_player, status, wait_status)
from test_playlist import list_folder, vector_entries, watch_titles

# Cyrillic, Japanese, accented Latin and blanks: no single code page holds them all.
NAME = "Жёлтый 日本 café.mp3"
IDC_PAUSE, IDC_SETUP = 501, 506
IDCANCEL = 2


def utf8(text):
    """The driver's lines carry the player's UTF-8 bytes; the harness reads them as
    Latin-1."""
    return text.encode("utf-8").decode("latin-1")


def from_driver(value):
    if isinstance(value, str):
        return value.encode("latin-1").decode("utf-8")
    if isinstance(value, list):
        return [from_driver(item) for item in value]
    return value


def title(state):
    return from_driver(state["title"])


def named_media(h, copies):
    """An ISO Layer II vector under the name that no code page holds."""
    path = os.path.join(os.path.dirname(media(h, "source.mp2", copies)), NAME)
    shutil.copyfile(os.path.join(h.work, "media", "source.mp2"), path)
    return path


def decoded_under_wine(h, path):
    """tarvoly-decode.exe -s of the same name (its manifest makes it UTF-8 too); it
    must equal the host's decoding."""
    result = h.run(h.decode_exe, ["-s", h.windows_path(path)], 120)
    check(result.returncode == 0 and result.stdout,
          f"tarvoly-decode.exe -s failed ({result.returncode}): {result.stderr[-300:]!r}")
    check(result.stdout == reference_sound(h, path),
          "tarvoly-decode.exe -s differs from the host's tarvoly-decode -s")
    return result.stdout


def recent_files(driver):
    return from_driver(driver.ask("recent 0"))


def utf8_command_line(h):
    """Named on the command line: plays through and ends (ExitAfterPlay=1); the title
    and the recent files hold the name whole; the sound is exactly the decoder's."""
    path = named_media(h, 4)
    process, driver = start_player(h, [h.windows_path(path)], {"ExitAfterPlay": 1})
    driver.wait_state(lambda s: title(s) == NAME, f"the title {NAME!r}")
    check(h.wait_exit(process, 60) == 0, "exit code after play")
    check_sound(h.captured(), decoded_under_wine(h, path))
    check(recent_files(driver) == [h.windows_path(path), "", "", ""],
          f"recent files {recent_files(driver)}")


def utf8_hand_over(h):
    """Handed over by a second instance (quoted, as the name holds blanks)."""
    path = named_media(h, 2)
    process, driver = start_player(h)
    second = h.start(h.player_exe, [h.windows_path(path)])
    check(h.wait_exit(second, START_SECONDS) == 0, "second instance exit code")
    driver.wait_state(lambda s: title(s) == NAME, f"the handed-over {NAME!r}")
    wait_status(driver, "Stopped", 60)
    check_sound(h.captured(), decoded_under_wine(h, path))
    driver.ask("close")
    check(h.wait_exit(process, 20) == 0, "the player did not end with 0 after WM_CLOSE")
    check(recent_files(driver) == [h.windows_path(path), "", "", ""],
          f"recent files {recent_files(driver)}")


def several_names(h):
    """Names as Windows' own parsing gives them, "x" (bare, relative, without an
    extension) and "a b.mp3", play in that order as a list without a list file, and
    the program ends after the last (ExitAfterPlay=1). A second instance hands two
    names over: they play in order, numbered, and the player waits on the first."""
    folder = list_folder(h)
    tracks = vector_entries(h, folder)
    first, second = os.path.join(folder, "x"), os.path.join(folder, "a b.mp3")
    shutil.copyfile(tracks[0], first)
    shutil.copyfile(tracks[1], second)
    process, driver = start_player(h, ["x", "a b.mp3"], {"ExitAfterPlay": 1}, cwd=folder)
    check(h.wait_exit(process, 90) == 0, "exit code after the names")
    sounds = h.captures()
    check(len(sounds) == 2, f"{len(sounds)} device openings, not 2")
    for sound, path in zip(sounds, (first, second)):
        check_sound(sound, reference_sound(h, path))

    h.use_capture()
    process, driver = start_player(h)
    handing = h.start(h.player_exe, [h.windows_path(tracks[2]), h.windows_path(first)])
    check(h.wait_exit(handing, START_SECONDS) == 0, "second instance exit code")
    # Waiting on the first name again: it opens a moment after the "Stopped".
    _, titles = watch_titles(
        driver, lambda s: status(s) == "Stopped" and s["title"] == "1. track3.mp3" and
        len(h.captures()) >= 2, 90)
    check([t for t in titles if t.startswith(("1.", "2."))][:2] == ["1. track3.mp3", "2. x"],
          f"titles {titles}")
    sounds = h.captures()
    check(len(sounds) == 2, f"{len(sounds)} device openings, not 2")
    for sound, path in zip(sounds, (tracks[2], first)):
        check_sound(sound, reference_sound(h, path))
    close_player(h, driver, process)


def long_japanese_name(h):
    """A name of 90 Japanese characters (270 bytes, more than a name could once take;
    fewer units than Windows' MAX_PATH) plays and is recent file 0, stored as it opened:
    the player killed while it plays has lost nothing."""
    folder = os.path.join(h.work, "media", "日本語の音楽" * 8)
    os.makedirs(folder, exist_ok=True)
    name = "長い名前の曲" * 7 + ".mp2"
    path = os.path.join(folder, name)
    shutil.copyfile(media(h, "source.mp2", 120), path)
    check(len(h.windows_path(path)) < 260 < len(h.windows_path(path).encode()) and
          sum(ord(c) > 0x3000 for c in h.windows_path(path)) == 90, "the name's length")
    process, driver = start_player(h, [h.windows_path(path)])
    driver.wait_state(lambda s: title(s) == name and status(s) == "Playing...",
                      f"{name!r} playing")
    process.kill()
    process.wait(timeout=20)
    check(recent_files(driver)[0] == h.windows_path(path), f"recent files {recent_files(driver)}")


def visual_styles(h):
    """The manifest brings version 6 of the common controls into the process; the
    window and the setup dialog are kept as screenshots to look at."""
    path = named_media(h, 40)
    process, driver = start_player(h, [h.windows_path(path)])
    controls = [m for m in from_driver(driver.ask("modules")) if "comctl32" in m.lower()]
    check(len(controls) == 1 and "common-controls" in controls[0].lower() and
          "_6.0." in controls[0], f"common controls loaded: {controls}")
    driver.ask(f"post {IDC_PAUSE}")
    wait_status(driver, "Paused")
    h.screenshot(h.x_window(NAME), "visual-styles-window")
    driver.ask(f"post {IDC_SETUP}")
    driver.ask("box 10000 Setup")
    h.screenshot(h.x_window("Setup"), "visual-styles-setup")
    driver.ask(f"answer {IDCANCEL} Setup")
    wait_status(driver, "Paused")
    driver.ask("close")
    check(h.wait_exit(process, 20) == 0, "the player did not end with 0 after WM_CLOSE")


def set_dpi(h, dpi):
    """Wine's LogPixels: the DPI its programs start with."""
    result = h.run("reg", ["add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels",
                           "/t", "REG_DWORD", "/d", str(dpi), "/f"])
    check(result.returncode == 0, f"reg add LogPixels {dpi}: {result.stderr[-300:]!r}")


def scaling(h):
    """At 96, 144 and 192 DPI the client area is the 96-DPI layout scaled, its frame
    and caption come on top, and the status bar sits below the position bar; the
    screenshots are kept to look at (nothing cut off, the buttons' art whole)."""
    path = media(h, "scaling.mp2", 40)
    try:
        for dpi in (96, 144, 192):
            set_dpi(h, dpi)
            process, driver = start_player(h, [h.windows_path(path)])
            driver.ask(f"post {IDC_PAUSE}")
            state = wait_status(driver, "Paused")
            expected = [(274 * dpi + 48) // 96, (99 * dpi + 48) // 96]
            check(state["client"] == expected, f"client area {state['client']} at {dpi} DPI")
            left, top, right, bottom = state["rect"]
            check(right - left > expected[0] and bottom - top > expected[1],
                  f"window {state['rect']} no larger than its client area at {dpi} DPI")
            bar_bottom, status_top = state["layout"]
            check(status_top >= bar_bottom, f"status bar over the position bar at {dpi} DPI")
            h.screenshot(h.x_window("scaling.mp2"), f"scaling-{dpi}")
            if dpi == 192:
                driver.ask(f"post {IDC_SETUP}")
                driver.ask("box 10000 Setup")
                h.screenshot(h.x_window("Setup"), "scaling-192-setup")
                driver.ask(f"answer {IDCANCEL} Setup")
            close_player(h, driver, process)
    finally:
        set_dpi(h, 96)


def settings_shown(h, driver):
    driver.ask(f"post {IDC_SETUP}")
    driver.ask("box 10000 Setup")
    shown = driver.ask("setup-state")
    return shown["priority"], shown["edit"]


def settings_per_user(h):
    """The settings are the user's own: on the first start the Windows folder's file
    (where older versions kept them) is copied to the user's, which wins from then on.
    A settings file that cannot be written is named in a box when Done is pressed, and
    the dialog stays open."""
    h.write_ini(None)
    h.write_ini({"Priority": -1, "ScaleFactor": 1000}, h.legacy_ini_path)
    process, driver = start_player(h, keep_settings=True)
    check(settings_shown(h, driver) == (-1, "1000"), "the Windows folder's settings not taken")
    driver.ask(f"answer {IDCANCEL} Setup")
    check(h.read_ini() == h.read_ini(h.legacy_ini_path), f"the user's file {h.read_ini()}")
    close_player(h, driver, process)

    h.write_ini({"Priority": -2})
    h.write_ini({"Priority": 2}, h.legacy_ini_path)
    process, driver = start_player(h, keep_settings=True)
    check(settings_shown(h, driver) == (-2, "32768"), "the user's own file does not win")
    driver.ask(f"answer {IDCANCEL} Setup")
    close_player(h, driver, process)

    # A folder where the file should be: no write can succeed, whoever runs the test.
    h.write_ini(None)
    os.makedirs(h.ini_path)
    try:
        process, driver = start_player(h, keep_settings=True)
        settings_shown(h, driver)
        driver.ask(f"answer {IDOK} Setup")
        text = from_driver(driver.ask("box 10000 Settings not saved"))
        check(text.endswith("Tarvoly\\Tarvoly.INI"), f"box text {text!r}")
        driver.ask(f"answer {IDOK} Settings not saved")
        driver.ask("box 10000 Setup")  # still open
        driver.ask(f"answer {IDCANCEL} Setup")
        close_player(h, driver, process)
    finally:
        os.rmdir(h.ini_path)


def in_utf8_locale(test):
    """Wine reads a Linux command line in the character set of the locale."""
    def run(h):
        h.env["LC_ALL"] = "C.UTF-8"
        test(h)
    return run


if __name__ == "__main__":
    main({f.__name__: in_utf8_locale(f)
          for f in (utf8_command_line, utf8_hand_over, visual_styles, settings_per_user,
                    several_names, long_japanese_name, scaling)})

# SPDX-License-Identifier: MIT
"""What a listener keeps: the player's own volume (from the settings file, by the
wheel), resume where play was, and ReplayGain, checked in what the device receives."""

import array
import os
import subprocess
import time

from harness import check, main, wait_until
from test_player import (IDC_PLAY, close_player, long_file, media, reference_sound,
                         start_player, status, wait_status)

FRAME_BYTES = 1152 * 4  # a frame of the 44.1 kHz stereo media, as 16-bit samples
WM_MOUSEWHEEL = 0x020A


def write_sections(h, sections):
    """The settings file with these sections: {name: {key: value}}."""
    h.write_ini(None)
    os.makedirs(os.path.dirname(h.ini_path), exist_ok=True)
    lines = []
    for name, keys in sections.items():
        lines += [f"[{name}]"] + [f"{key}={value}" for key, value in keys.items()]
    with open(h.ini_path, "w", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")


def read_section(h, name):
    """The keys of one section of the settings file."""
    keys, inside = {}, False
    for line in h.read_ini() or []:
        if line.startswith("["):
            inside = line == f"[{name}]"
        elif inside and "=" in line:
            key, _, value = line.partition("=")
            keys[key] = value
    return keys


def samples(sound):
    return array.array("h", sound[:len(sound) // 2 * 2])


def level_of(captured, reference):
    """The factor the capture is of the reference, fitted over their common samples."""
    product = sum(c * r for c, r in zip(captured, reference))
    energy = sum(r * r for r in reference)
    return product / energy if energy else 0.0


def check_scaled_copy(captured, reference, factor, what):
    """Every captured sample is the reference's times factor, give or take rounding."""
    worst = max((abs(c - r * factor) for c, r in zip(captured, reference)), default=0)
    check(worst <= 2, f"{what}: a sample {worst:.1f} away from {factor:.4f} of the decode")


def decode(h, args, path):
    result = subprocess.run([h.host_decode] + args + ["-s", path], capture_output=True,
                            timeout=120)
    check(result.returncode == 0 and result.stdout, f"tarvoly-decode {args} {path} failed")
    return result.stdout


def volume_from_settings(h):
    """Volume 50 in the settings file: the capture is the decode at half the level, from
    its first sample to its last."""
    path = media(h, "volume.mp2", 4)
    write_sections(h, {"TARVOLY": {"ExitAfterPlay": 1}, "State": {"Volume": 50}})
    process = h.start(h.player_exe, [h.windows_path(path)])
    check(h.wait_exit(process, 60) == 0, "exit code after play")
    reference = samples(reference_sound(h, path))
    captured = samples(h.captured())[:len(reference)]
    check(len(captured) == len(reference), f"captured {len(captured)} of {len(reference)} samples")
    factor = level_of(captured, reference)
    check(0.3 < factor < 0.7, f"the capture is {factor:.3f} of the decode at volume 50")
    check_scaled_copy(captured, reference, factor, "volume 50")
    check(read_section(h, "State").get("Volume") == "50", f"kept {read_section(h, 'State')}")


def wheel_while_playing(h):
    """A turn of the wheel while it plays: the status shows the new level, and the sound
    already queued is heard at it (the change lands well before the device's two seconds
    of queue after what was heard when the level showed), with no sample lost or
    repeated at the change."""
    path = long_file(h)
    process, driver = start_player(h, [h.windows_path(path)])
    wait_status(driver, "Playing...")
    driver.wait_state(lambda s: s["bar"]["pos"] > 100, "a few seconds played", 30)
    notches = 6
    driver.ask(f"message {WM_MOUSEWHEEL} {((-120 * notches) & 0xFFFF) << 16} 0")
    shown = driver.wait_state(lambda s: status(s, 1) == "Volume 70%", "the new level shown")
    heard = shown["bar"]["pos"] * FRAME_BYTES // 2
    driver.wait_state(lambda s: s["bar"]["pos"] > shown["bar"]["pos"] + 200, "more played", 30)
    close_player(h, driver, process)
    reference = samples(reference_sound(h, path))
    # The close cuts the play short: what wine plays after it is silence.
    played = h.captured().rstrip(b"\0")
    captured = samples(played[:len(played) // 4 * 4])
    changed = next((i for i, (c, r) in enumerate(zip(captured, reference)) if c != r), None)
    # The bar moves in steps, and wine holds some sound of its own: a second and a half
    # tells a change heard at once from one heard after the queue.
    within = 44100 * 2 * 3 // 2
    check(changed is not None and 0 < changed < heard + within,
          f"the level changed at sample {changed}, not soon after the {heard} heard")
    after = captured[changed:]
    tail = reference[changed:changed + len(after)]
    factor = level_of(after, tail)
    check(0.5 < factor < 0.9, f"after the wheel the capture is {factor:.3f} of the decode")
    check_scaled_copy(after[:len(tail)], tail, factor, "after the wheel")
    check(read_section(h, "State").get("Volume") == "70", f"kept {read_section(h, 'State')}")


def resume_where_it_was(h):
    """Closed at 0:05 of a file, the player started with no name opens it there,
    paused; Play goes on from there; a name on the command line wins."""
    path = long_file(h)
    process, driver = start_player(h, [h.windows_path(path)])
    wait_status(driver, "Playing...")
    driver.wait_state(lambda s: s["status"][2] >= "000:05", "0:05 played", 30)
    close_player(h, driver, process)
    kept = read_section(h, "State")
    check(kept.get("Name") == h.windows_path(path).replace(" ", "%20"), f"kept {kept}")
    position = int(kept["Position"])
    check(position * 1152 // 44100 >= 5, f"kept position {position}")

    h.use_capture()
    process, driver = start_player(h, keep_settings=True)
    state = driver.wait_state(lambda s: s["title"] == "long.mp2" and status(s) == "Paused",
                              "the file paused where it was")
    check(state["bar"]["pos"] == position, f"the bar at {state['bar']['pos']}, not {position}")
    check(state["status"][2] >= "000:05", f"the time shows {state['status'][2]}")
    time.sleep(0.5)
    check(h.captured().count(0) == len(h.captured()), "sound before Play")
    driver.ask(f"post {IDC_PLAY}")
    driver.wait_state(lambda s: s["bar"]["pos"] > position + 200, "playing on", 30)
    close_player(h, driver, process)
    expected = decode(h, ["--seek", str(position)], path)
    captured, expected = h.captured().lstrip(b"\0"), expected.lstrip(b"\0")
    head = min(len(captured), 60 * FRAME_BYTES)
    check(head > 40 * FRAME_BYTES and captured[:head] == expected[:head],
          "Play did not go on from where it was")

    other = media(h, "other.mp2", 2)
    process, driver = start_player(h, [h.windows_path(other)], keep_settings=True)
    driver.wait_state(lambda s: s["title"] == "other.mp2", "the name given")
    close_player(h, driver, process)


def replaygain_track(h):
    """ReplayGain Track on a file tagged -6 dB plays at that level: the capture is what
    tarvoly-decode --replaygain track writes, and 6 dB below the plain decode."""
    plain = media(h, "plain.mp2", 4)
    with open(plain, "rb") as f:
        audio = f.read()
    description, value = b"REPLAYGAIN_TRACK_GAIN", b"-6.00 dB"
    body = b"\x03" + description + b"\0" + value
    frame = b"TXXX" + len(body).to_bytes(4, "big") + b"\0\0" + body
    tag = b"ID3\x03\0\0" + bytes([0, 0, len(frame) >> 7, len(frame) & 0x7F]) + frame
    path = os.path.join(os.path.dirname(plain), "tagged.mp2")
    with open(path, "wb") as f:
        f.write(tag + audio)
    write_sections(h, {"TARVOLY": {"ExitAfterPlay": 1, "ReplayGain": 1}})
    process = h.start(h.player_exe, [h.windows_path(path)])
    check(h.wait_exit(process, 60) == 0, "exit code after play")
    expected = decode(h, ["--replaygain", "track"], path)
    captured = h.captured()
    check(captured[:len(expected)] == expected, "the capture is not the decode at its gain")
    factor = level_of(samples(expected), samples(reference_sound(h, plain)))
    check(abs(factor - 10 ** (-6 / 20)) < 0.005, f"the gain applied is {factor:.4f}")


if __name__ == "__main__":
    main({"volume_from_settings": volume_from_settings,
          "wheel_while_playing": wheel_while_playing,
          "resume_where_it_was": resume_where_it_was,
          "replaygain_track": replaygain_track})

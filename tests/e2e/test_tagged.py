# SPDX-License-Identifier: MIT
"""A variable-bit-rate file whose first frame is lame's Xing tag, in Tarvoly.exe under
wine: the position bar's range and the properties box give the tag's frame count and
the exact length, and a position-bar seek to the middle plays what
tarvoly-decode --seek writes from there; a seek while it plays gives, sample for sample,
what a decode of the whole file gives from the target frame on."""

import os
import subprocess

from harness import check, main, wait_until
from test_player import (IDC_PAUSE, IDC_PLAY, IDOK, TB_THUMBPOSITION, close_player,
                         start_player, status, wait_status)

IDM_PROPERTIES = 207
FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "tagged",
                       "lame-vbr.mp3")
LAYER3_KBPS = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0]


def frame_offsets(data):
    """Where each frame of an MPEG-1 Layer III 44.1 kHz stream starts, tag frame first."""
    offsets, at = [], 0
    while at + 4 <= len(data) and data[at] == 0xFF:
        offsets.append(at)
        at += 144000 * LAYER3_KBPS[data[at + 2] >> 4] // 44100 + ((data[at + 2] >> 1) & 1)
    return offsets


def long_vbr_file(h, copies=10):
    """The fixture's audio frames repeated, behind its tag frame with the counts and the
    table made right for them: some 30 s, long enough to seek while it plays."""
    with open(FIXTURE, "rb") as f:
        data = f.read()
    offsets = frame_offsets(data)
    tag, audio = data[:offsets[1]], data[offsets[1]:]
    frames = (len(offsets) - 1) * copies
    total = len(tag) + len(audio) * copies
    starts = [len(tag) + copy * len(audio) + offset - offsets[1]
              for copy in range(copies) for offset in offsets[1:]]
    table = bytes(min(255, 256 * starts[i * frames // 100] // total) for i in range(100))
    at = tag.index(b"Xing") + 8
    tag = (tag[:at] + frames.to_bytes(4, "big") + total.to_bytes(4, "big") + table +
           tag[at + 108:])
    path = os.path.join(h.work, "media", "long-vbr.mp3")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(tag + audio * copies)
    return path, frames


def decoded(h, *args):
    result = subprocess.run([h.host_decode, *args, "-s"], capture_output=True, timeout=60)
    check(result.returncode == 0 and result.stdout, f"tarvoly-decode {args} failed")
    return result.stdout


def vbr_seek(h):
    path, frames = long_vbr_file(h)
    seconds = len(decoded(h, path)) // 4 // 44100
    process, driver = start_player(h, [h.windows_path(path)])
    playing = wait_status(driver, "Playing...")
    check(playing["bar"]["max"] == frames, f"bar range {playing['bar']} for {frames} frames")
    driver.ask(f"send {IDC_PAUSE}")
    wait_status(driver, "Paused")

    driver.ask(f"post {IDM_PROPERTIES}")
    text = driver.ask("box 15000 MPEG Properties")
    check(f"Frames  :  {frames}\nLength  : 000:{seconds:02}\n" in text, f"properties {text!r}")
    driver.ask(f"answer {IDOK} MPEG Properties")

    middle = frames // 2
    rest = decoded(h, "--seek", str(middle), path)
    driver.ask(f"scroll {TB_THUMBPOSITION} {middle}")
    driver.ask(f"post {IDC_PLAY}")
    wait_until(lambda: status(driver.state()) == "Stopped", 90, "the rest played")
    # Whatever played before the pause (the device may insert silence there when it
    # runs dry on a loaded machine), the capture ends with the middle on, then silence.
    captured = h.captured().rstrip(b"\0")
    ending = rest.rstrip(b"\0")
    check(captured.endswith(ending), f"the capture ({len(captured)} bytes) does not end with "
          f"the {len(ending)} bytes decoded from frame {middle}")
    close_player(h, driver, process)


def source_start(path):
    """Where the source starts in the decoded samples: LAME's encoder delay, and the
    decoder's own 529 samples."""
    with open(path, "rb") as f:
        data = f.read()
    at = data.index(b"LAME") + 21
    return (data[at] << 4 | data[at + 1] >> 4) + 529


def seek_while_playing(h):
    path, frames = long_vbr_file(h)
    whole = decoded(h, path)
    target = frames * 3 // 4
    # 4 bytes a stereo sample, 1152 samples a frame, less what gapless play trims first.
    expected = whole[(target * 1152 - source_start(path)) * 4:]
    process, driver = start_player(h, [h.windows_path(path)])
    wait_until(lambda: driver.state()["bar"]["pos"] >= 32, 30, "a second played")
    driver.ask(f"scroll {TB_THUMBPOSITION} {target}")
    wait_until(lambda: status(driver.state()) == "Stopped", 90, "the rest played")
    captured = h.captured().rstrip(b"\0")
    ending = expected.rstrip(b"\0")
    check(len(ending) > 44100 * 4 and captured.endswith(ending),
          f"the capture ({len(captured)} bytes) does not end with the {len(ending)} bytes "
          f"of the whole decode from frame {target}")
    close_player(h, driver, process)


if __name__ == "__main__":
    main({"vbr_seek": vbr_seek, "seek_while_playing": seek_while_playing})

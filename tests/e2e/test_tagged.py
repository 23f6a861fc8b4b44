# SPDX-License-Identifier: MIT
"""A variable-bit-rate file whose first frame is lame's Xing tag, in Tarvoly.exe under
wine: the position bar's range and the properties box give the tag's frame count and
the exact length, and a position-bar seek to the middle plays what
tarvoly-decode --seek writes from there."""

import os
import subprocess

from harness import check, main
from test_player import (IDC_PLAY, IDOK, TB_THUMBPOSITION, check_sound, close_player,
                         start_player, wait_status)

IDM_PROPERTIES = 207
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "tagged")


def expected(name):
    """The fixture's line of EXPECTED: frames from the tag and the length shown."""
    with open(os.path.join(FIXTURES, "EXPECTED")) as f:
        for line in f:
            fields = line.split()
            if fields[0] == name:
                return int(fields[1]), fields[2]
    raise AssertionError(f"{name} is not in EXPECTED")


def vbr_seek(h):
    name = "lame-vbr.mp3"
    path = os.path.join(FIXTURES, name)
    frames, length = expected(name)
    process, driver = start_player(h, [h.windows_path(path)], {"PlayAfterOpen": 0})
    ready = wait_status(driver, "Ready")
    check(ready["bar"]["max"] == frames, f"bar range {ready['bar']} for {frames} frames")

    driver.ask(f"post {IDM_PROPERTIES}")
    text = driver.ask("box 15000 MPEG Properties")
    check(f"Frames  :  {frames}\nLength  : {length}\n" in text, f"properties {text!r}")
    driver.ask(f"answer {IDOK} MPEG Properties")

    middle = frames // 2
    driver.ask(f"scroll {TB_THUMBPOSITION} {middle}")
    driver.ask(f"post {IDC_PLAY}")
    wait_status(driver, "Stopped", 60)
    reference = subprocess.run([h.host_decode, "--seek", str(middle), "-s", path],
                               capture_output=True, timeout=60)
    check(reference.returncode == 0 and reference.stdout, "tarvoly-decode --seek failed")
    check_sound(h.captured(), reference.stdout)
    close_player(h, driver, process)


if __name__ == "__main__":
    main({"vbr_seek": vbr_seek})

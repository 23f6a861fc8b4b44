# SPDX-License-Identifier: MIT
"""tarvoly-decode --info under wine prints exactly what the host build prints, on
every conformance vector and every encoded fixture (its main run for all of them in one
process): the same bytes on standard output (binary: no CR added), the same exit
status, and the same standard error apart from Windows' line ends there. On a file past
4 GiB, tarvoly-decode.exe itself gives with --info and a seek past the mark what the
host gives too."""

import glob
import os
import subprocess

from harness import check, main


def files_to_inspect(harness):
    vectors = sorted(glob.glob(os.path.join(harness.vectors, "*.bit")))
    check(vectors, f"no vectors in {harness.vectors}")
    fixtures_dir = os.path.join(os.path.dirname(__file__), "..", "fixtures")
    return vectors + sorted(glob.glob(os.path.join(fixtures_dir, "encoded", "*.mp*")) +
                            glob.glob(os.path.join(fixtures_dir, "tagged", "*.mp3")))


def same_info_as_host(harness):
    paths = files_to_inspect(harness)
    runs = harness.run_decodes([["--info", harness.windows_path(path)] for path in paths], 300)
    differences = []
    for path, (out, errors, code) in zip(paths, runs):
        host = subprocess.run([harness.host_decode, "--info", path], capture_output=True,
                              timeout=30)
        if (out, errors.replace(b"\r\n", b"\n"), code) != (host.stdout, host.stderr,
                                                           host.returncode):
            differences.append(f"{os.path.basename(path)}: host {host.returncode} "
                               f"{host.stdout + host.stderr!r}\n  wine {code} {out + errors!r}")
    check(not differences, "--info differs:\n" + "\n".join(differences))


# MPEG-1 Layer II, 192 kbit/s, 48 kHz, stereo: 576 bytes a frame, a zero body is silence.
FRAME = bytes([0xFF, 0xFD, 0xA4, 0x00]) + bytes(572)
FRAMES_AT_MARK = 41


def write_past_4gib(path):
    """A sparse file: three frames at the start (the first header must have two frames
    after it), a hole, and FRAMES_AT_MARK frames across the 4 GiB mark, the last ending
    the file. Returns the index of the first of those."""
    first = (1 << 32) // len(FRAME) - 10
    with open(path, "wb") as f:
        f.write(FRAME * 3)
        f.seek(first * len(FRAME))
        f.write(FRAME * FRAMES_AT_MARK)
    return first


def file_past_4gib(harness):
    path = os.path.join(harness.work, "past_4gib.mp2")
    first = write_past_4gib(path)
    try:
        for args in (["--info"], ["--seek", str(first), "-s"]):
            host = subprocess.run([harness.host_decode] + args + [path], capture_output=True,
                                  timeout=60)
            wine = harness.run(harness.decode_exe, args + [harness.windows_path(path)])
            check((wine.stdout, wine.returncode) == (host.stdout, host.returncode),
                  f"{args}: host {host.returncode} {host.stdout[:400]!r}\n"
                  f"  wine {wine.returncode} {wine.stdout[:400]!r} {wine.stderr[:400]!r}")
        # Every frame from the one sought to the end, and nothing read before the seek.
        samples = FRAMES_AT_MARK * 1152 * 2 * 2
        check(len(wine.stdout) == samples, f"{len(wine.stdout)} bytes decoded, not {samples}")
    finally:
        os.remove(path)


if __name__ == "__main__":
    main({"info": same_info_as_host, "past_4gib": file_past_4gib})

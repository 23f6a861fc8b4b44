# SPDX-License-Identifier: MIT
"""tarvoly-decode --info under wine prints exactly what the host build prints, on
every conformance vector and every encoded fixture (its main run for all of them in one
process): the same bytes on standard output (binary: no CR added), the same exit
status, and the same standard error apart from Windows' line ends there. On a file past
4 GiB, tarvoly-decode.exe itself gives with --info and a seek past the mark what the
host gives too, and so it does from a pipe and for a name of no single code page."""

import glob
import os
import subprocess

from harness import check, main


def files_to_inspect(harness):
    vectors = sorted(glob.glob(os.path.join(harness.vectors, "*.bit")))
    check(vectors, f"no vectors in {harness.vectors}")
    return vectors + sorted(glob.glob(fixture("encoded", "*.mp*")) +
                            glob.glob(fixture("tagged", "*.mp3")))


def same_info_as_host(harness):
    paths = files_to_inspect(harness)
    runs = harness.run_decodes([["--info", harness.windows_path(path)] for path in paths], 300)
    differences = []
    for path, (out, errors, code) in zip(paths, runs):
        host = subprocess.run([harness.host_decode, "--info", path], capture_output=True,
                              timeout=30)
        # The messages name the file as each system spells it.
        wine_errors = errors.replace(b"\r\n", b"\n").replace(
            harness.windows_path(path).encode(), b"FILE")
        host_errors = host.stderr.replace(path.encode(), b"FILE")
        if (out, wine_errors, code) != (host.stdout, host_errors, host.returncode):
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


def fixture(*parts):
    return os.path.join(os.path.dirname(__file__), "..", "fixtures", *parts)


def decode_from_standard_input(harness):
    """A pipe into tarvoly-decode.exe -s - and -w - gives what the host gives from the
    file; the pipe cannot seek, and Windows reports its end as a broken pipe."""
    path = fixture("tagged", "lame-vbr.mp3")
    with open(path, "rb") as f:
        data = f.read()
    for args in (["-s", "-"], ["-w", "-", "-"]):
        host = subprocess.run([harness.host_decode] + args, input=data, capture_output=True,
                              timeout=60)
        wine = subprocess.run([harness.wine, harness.decode_exe] + args, input=data,
                              env=harness.env, capture_output=True, timeout=120)
        check(host.returncode == 0 and host.stdout, f"host {args}: {host.returncode}")
        check((wine.returncode, wine.stdout) == (0, host.stdout),
              f"{args}: wine exit {wine.returncode}, {len(wine.stdout)} bytes "
              f"(host {len(host.stdout)}), {wine.stderr[:400]!r}")


def decode_a_non_ascii_name(harness):
    """A file name of no single code page, with a character beyond the 16-bit range,
    reaches the decoder whole from the wide command line: it decodes as on the host,
    and --info reads it."""
    source = fixture("encoded", "twolame-44100-j.mp2")
    path = os.path.join(harness.work, "Grüße 日本 Δ \U0001F3B5.mp2")
    with open(source, "rb") as f, open(path, "wb") as g:
        g.write(f.read())
    try:
        host = subprocess.run([harness.host_decode, "-s", path], capture_output=True, timeout=60)
        wine = harness.run(harness.decode_exe, ["-s", harness.windows_path(path)])
        check((wine.returncode, wine.stdout) == (0, host.stdout),
              f"wine exit {wine.returncode}, {len(wine.stdout)} bytes (host "
              f"{len(host.stdout)}), {wine.stderr[:400]!r}")
        info = harness.run(harness.decode_exe, ["--info", harness.windows_path(path)])
        check(info.returncode == 0 and b"44" in info.stdout,
              f"--info failed ({info.returncode}): {info.stderr[-200:]!r}")
    finally:
        os.remove(path)


if __name__ == "__main__":
    main({"info": same_info_as_host, "past_4gib": file_past_4gib,
          "decode_stdin": decode_from_standard_input,
          "decode_non_ascii_name": decode_a_non_ascii_name})

# SPDX-License-Identifier: MIT
"""tarvoly-decode.exe --info under wine prints exactly what the host build prints,
on every conformance vector and every encoded fixture: the same bytes on standard
output (binary: no CR added), the same exit status, and the same standard error
apart from Windows' line ends there."""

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
    differences = []
    for path in files_to_inspect(harness):
        host = subprocess.run([harness.host_decode, "--info", path], capture_output=True,
                              timeout=30)
        wine = harness.run(harness.decode_exe, ["--info", harness.windows_path(path)])
        wine_errors = wine.stderr.replace(b"\r\n", b"\n")
        if (wine.stdout, wine_errors, wine.returncode) != (host.stdout, host.stderr,
                                                            host.returncode):
            differences.append(f"{os.path.basename(path)}: host {host.returncode} "
                               f"{host.stdout + host.stderr!r}\n  wine {wine.returncode} "
                               f"{wine.stdout + wine.stderr!r}")
    check(not differences, "--info differs:\n" + "\n".join(differences))


if __name__ == "__main__":
    main({"info": same_info_as_host})

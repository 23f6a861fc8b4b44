# SPDX-License-Identifier: MIT
"""tarvoly-decode as scripts use it: pipes in and out, several files joined, the
sample formats, the gain, the integrity check over damaged and clean files, the exit
statuses and --info --json. A table of cases, each run on its own; the output names
the ones that failed.
Usage: cli_test.py DECODE FIXTURES VECTORS WORK"""

import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import threading

DECODE, FIXTURES, VECTORS, WORK = sys.argv[1:5]

TAGGED_VBR = os.path.join(FIXTURES, "tagged", "lame-vbr.mp3")    # gapless, 44.1 kHz stereo
TAGGED_CBR = os.path.join(FIXTURES, "tagged", "lame-cbr.mp3")
LAYER2 = os.path.join(FIXTURES, "encoded", "twolame-44100-j.mp2")
MONO_22K = os.path.join(FIXTURES, "encoded", "lame-22050-m.mp3")
GAPLESS = [os.path.join(FIXTURES, "gapless", f"vbr-{i}.mp3") for i in (1, 2, 3)]
DAMAGED = os.path.join(FIXTURES, "damaged")


class Failure(Exception):
    pass


def check(condition, text):
    if not condition:
        raise Failure(text)


def run(args, stdin=None, input_bytes=None):
    return subprocess.run([DECODE] + args, stdin=stdin, input=input_bytes,
                          capture_output=True, timeout=120)


def decoded(args, stdin=None, input_bytes=None):
    """The standard output of a run that must succeed."""
    result = run(args, stdin, input_bytes)
    check(result.returncode == 0, f"{args}: exit {result.returncode}, {result.stderr!r}")
    return result.stdout


def read(path):
    with open(path, "rb") as f:
        return f.read()


def wave_parts(data):
    """The fmt chunk's fields and the data chunk of a WAV file, with the sizes it says."""
    check(data[:4] == b"RIFF" and data[8:12] == b"WAVE", "not a RIFF WAVE file")
    at, chunks = 12, {}
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        body = data[at + 8:] if size == 0xFFFFFFFF else data[at + 8:at + 8 + size]
        chunks[tag] = (size, body)
        at += 8 + len(body) + (len(body) & 1)
    fmt = chunks[b"fmt "][1]
    tag, channels, rate, _, align, bits = struct.unpack("<HHIIHH", fmt[:16])
    return {"tag": tag, "channels": channels, "rate": rate, "align": align, "bits": bits,
            "fmt": fmt, "riff_size": struct.unpack("<I", data[4:8])[0],
            "data_size": chunks[b"data"][0], "data": chunks[b"data"][1]}


def s16(data):
    return struct.unpack(f"<{len(data) // 2}h", data)


# Usage --------------------------------------------------------------------------------

def help_to_standard_output():
    for flag in ("-h", "--help"):
        result = run([flag])
        text = result.stdout.decode()
        check(result.returncode == 0 and not result.stderr, f"{flag}: exit {result.returncode}")
        for option in ("-w FILE", "-s", "--format", "-l", "-r", "-m", "--scale", "--gain",
                       "--seek", "--start", "--no-gapless", "--info", "--json", "--test", "--version",
                       "Exit status"):
            check(option in text, f"{flag} does not mention {option}")


def usage_errors():
    cases = [
        [], ["-s"], ["-s", "-w", "x.wav", LAYER2], ["--format", "s8", "-s", LAYER2],
        ["--gain", "loud", "-s", LAYER2], ["--gain", "100", "-s", LAYER2],
        ["--json", "-s", LAYER2], ["--test", "-s", LAYER2], ["--info", "-l", LAYER2],
        ["--info", "--test", LAYER2], ["-s", "-", "-"], ["-s", "--seek", "1", LAYER2, LAYER2],
        ["--version", LAYER2], ["-h", LAYER2], ["-s", "--bogus", LAYER2],
    ]
    for args in cases:
        result = run(args)
        check(result.returncode == 2 and b"usage" in result.stderr and not result.stdout,
              f"{args}: exit {result.returncode}, {result.stderr!r}")


def exit_statuses():
    cases = [
        # arguments, status, what standard error says
        (["-s", TAGGED_VBR], 0, b""),
        (["-s", "/nonexistent/x.mp3"], 1, b"Error opening file: /nonexistent/x.mp3\n"),
        (["-s", os.path.join(FIXTURES, "make-encoded.sh")], 1, b"No header found!\n"),
        (["-s", os.path.join(DAMAGED, "junk.mp3")], 3, b"damaged data skipped: 777 bytes skipped\n"),
        (["-s", os.path.join(DAMAGED, "cut.mp3")], 3, b"damaged data skipped: 1 truncated frame\n"),
        (["--info", TAGGED_VBR, "/nonexistent/x.mp3"], 1, b"Error opening file: /nonexistent/x.mp3"),
    ]
    for args, status, says in cases:
        result = run(args)
        lines = result.stderr.splitlines()
        check(result.returncode == status and says in result.stderr and len(lines) <= 1,
              f"{args}: exit {result.returncode} (expected {status}), {result.stderr!r}")


# Pipes in ------------------------------------------------------------------------------

def standard_input_and_fifo():
    for path in (TAGGED_VBR, LAYER2, MONO_22K):
        whole = decoded(["-s", path])
        check(decoded(["-s", "-"], input_bytes=read(path)) == whole, f"{path} from a pipe")
        fifo = os.path.join(WORK, "cli.fifo")
        if os.path.exists(fifo):
            os.remove(fifo)
        os.mkfifo(fifo)
        writer = threading.Thread(target=lambda: open(fifo, "wb").write(read(path)))
        writer.start()
        from_fifo = decoded(["-s", fifo])
        writer.join()
        os.remove(fifo)
        check(from_fifo == whole, f"{path} from a FIFO")


def seek_on_a_pipe_skips_by_decoding():
    """The output starts at the frame asked for, or at the first sample of the time
    asked for, exactly as the full decode has it there, the encoder's delay dropped
    before it."""
    whole = decoded(["-s", TAGGED_VBR])
    delay = 576 + 529  # LAME's delay in the tag, and the decoder's
    for frame in (0, 1, 20, 115):
        start = max(frame * 1152 - delay, 0) * 4
        piped = decoded(["-s", "--seek", str(frame), "-"], input_bytes=read(TAGGED_VBR))
        check(piped == whole[start:], f"--seek {frame} on a pipe")
    for time, sample in (("0.5", 22050), ("0:01.0000001", 44101)):
        for source in (TAGGED_VBR, "-"):
            started = decoded(["-s", "--start", time, source],
                              input_bytes=read(TAGGED_VBR) if source == "-" else None)
            check(started == whole[sample * 4:], f"--start {time} of {source}")
    past = run(["-s", "--seek", "500", "-"], input_bytes=read(TAGGED_VBR))
    check(past.returncode == 1 and not past.stdout, "--seek past the end of a pipe")


def info_of_standard_input():
    from_file = json.loads(decoded(["--info", "--json", TAGGED_VBR]))
    from_pipe = json.loads(decoded(["--info", "--json", "-"], input_bytes=read(TAGGED_VBR)))
    from_pipe["file"] = from_file["file"]
    check(from_pipe == from_file, f"--info of a pipe: {from_pipe} != {from_file}")


# Several files -------------------------------------------------------------------------

def files_joined_sample_exactly():
    out = os.path.join(WORK, "joined.wav")
    for files in (GAPLESS, [TAGGED_VBR, TAGGED_CBR, LAYER2], [LAYER2, TAGGED_VBR]):
        decoded(["-w", out] + files)
        joined = wave_parts(read(out))["data"]
        each = b"".join(decoded(["-s", f]) for f in files)
        check(joined == each, f"{files}: the join is not each file's decode in turn")
        raw = decoded(["-s"] + files)
        check(raw == each, f"{files}: -s differs from -w")
    if shutil.which("mpg123"):
        reference = os.path.join(WORK, "mpg123.wav")
        subprocess.run(["mpg123", "-q", "-w", reference] + GAPLESS, check=True, timeout=60)
        theirs = len(wave_parts(read(reference))["data"])
        decoded(["-w", out] + GAPLESS)
        ours = len(wave_parts(read(out))["data"])
        check(ours == theirs, f"joined length {ours} bytes, mpg123's {theirs}")
    os.remove(out)


def other_formats_refused_before_writing():
    out = os.path.join(WORK, "refused.wav")
    if os.path.exists(out):
        os.remove(out)
    result = run(["-w", out, TAGGED_VBR, MONO_22K])
    check(result.returncode == 1 and MONO_22K.encode() in result.stderr,
          f"a file of another format: exit {result.returncode}, {result.stderr!r}")
    check(not os.path.exists(out), "the output was made before the refusal")
    result = run(["-s", TAGGED_VBR, MONO_22K])
    check(result.returncode == 1 and not result.stdout, "-s wrote before the refusal")


# Pipes out -----------------------------------------------------------------------------

def wave_to_standard_output():
    to_file = os.path.join(WORK, "named.wav")
    decoded(["-w", to_file, TAGGED_VBR])
    named = read(to_file)
    os.remove(to_file)
    # Standard output a file that can be rewound: the sizes filled in.
    redirected = os.path.join(WORK, "redirected.wav")
    with open(redirected, "wb") as f:
        result = subprocess.run([DECODE, "-w", "-", TAGGED_VBR], stdout=f, timeout=60)
    check(result.returncode == 0 and read(redirected) == named, "-w - into a file")
    os.remove(redirected)
    # A pipe: the sizes unknown, the samples all there.
    piped = wave_parts(decoded(["-w", "-", TAGGED_VBR]))
    check(piped["riff_size"] == 0xFFFFFFFF and piped["data_size"] == 0xFFFFFFFF,
          "-w - into a pipe: sizes not 0xFFFFFFFF")
    check(piped["data"] == wave_parts(named)["data"], "-w - into a pipe: other samples")
    # A reader that goes early: one line, exit 1.
    decoder = subprocess.Popen([DECODE, "-w", "-", TAGGED_VBR], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    decoder.stdout.read(100)
    decoder.stdout.close()
    errors = decoder.stderr.read()
    status = decoder.wait(timeout=60)
    check(status == 1 and len(errors.splitlines()) == 1,
          f"-w - into a closed pipe: exit {status}, {errors!r}")


# Sample formats and gain ---------------------------------------------------------------

FORMATS = {
    # name: (WAV format tag, bits, decode bytes to values at 16-bit scale, rounding step)
    "s24": (0xFFFE, 24, lambda d: [int.from_bytes(d[i:i + 3], "little", signed=True) / 256
                                   for i in range(0, len(d), 3)], 1 / 256),
    "s32": (0xFFFE, 32, lambda d: [v / 65536 for v in struct.unpack(f"<{len(d) // 4}i", d)],
            1 / 65536),
    "f32": (3, 32, lambda d: [v * 32768 for v in struct.unpack(f"<{len(d) // 4}f", d)], 0),
}
PCM_SUBFORMAT = bytes.fromhex("0100000000001000800000aa00389b71")


def formats_carry_the_unrounded_samples():
    out = os.path.join(WORK, "format.wav")
    for path in (TAGGED_VBR, LAYER2, MONO_22K):
        reference = s16(decoded(["-s", path]))
        check(decoded(["-s", "--format", "s16", path]) == decoded(["-s", path]),
              "--format s16 is not the default output")
        for name, (tag, bits, values_of, step) in FORMATS.items():
            raw = decoded(["-s", "--format", name, path])
            values = values_of(raw)
            check(len(values) == len(reference), f"{name} {path}: {len(values)} samples")
            worst = max(abs(v - r) for v, r in zip(values, reference))
            check(worst <= 0.5 + step, f"{name} {path}: {worst} from the s16 samples")
            check(any(v != round(v) for v in values), f"{name} {path}: rounded to 16 bits")
            decoded(["-w", out, "--format", name, path])
            wave = wave_parts(read(out))
            check(wave["tag"] == tag and wave["bits"] == bits and wave["data"] == raw and
                  wave["align"] == wave["channels"] * bits // 8, f"{name} WAV header {wave['fmt']!r}")
            if tag == 0xFFFE:
                valid, mask = struct.unpack("<HI", wave["fmt"][18:24])
                check(valid == bits and wave["fmt"][24:40] == PCM_SUBFORMAT and
                      mask == (0x4 if wave["channels"] == 1 else 0x3), f"{name}: extension")
    os.remove(out)


def gain_applies_once_and_counts_clipping():
    reference = s16(decoded(["-s", TAGGED_VBR]))
    result = run(["-s", "--format", "f32", "--gain", "-6", TAGGED_VBR])
    quieter = FORMATS["f32"][2](result.stdout)
    factor = 10 ** (-6 / 20)
    worst = max(abs(q - r * factor) for q, r in zip(quieter, reference))
    check(result.returncode == 0 and not result.stderr and worst <= 0.5 * factor + 1e-3,
          f"--gain -6: {worst} from the scaled samples, {result.stderr!r}")
    check(decoded(["-s", "--gain", "0", TAGGED_VBR]) == decoded(["-s", TAGGED_VBR]),
          "--gain 0 changed the samples")
    for name in ("s16", "s24", "f32"):
        result = run(["-s", "--format", name, "--gain", "20", TAGGED_VBR])
        lines = result.stderr.decode().splitlines()
        check(result.returncode == 0 and len(lines) == 1 and
              ("clipped" in lines[0] or "beyond full scale" in lines[0]),
              f"--gain 20 {name}: exit {result.returncode}, {lines}")
    loud = s16(decoded(["-s", "--gain", "20", TAGGED_VBR]))
    check(max(loud) == 32767 and min(loud) == -32768, "--gain 20 did not clip at full scale")


# The integrity check -------------------------------------------------------------------

DAMAGE = {
    # file: what its list of faults says
    "junk.mp3": ["byte 1044 (0:00.130): 777 bytes skipped"],
    "hole.mp3": ["bytes skipped", "the encoder's tag counts 116 frames, 111 found"],
    "cut.mp3": ["truncated frame (100 bytes)", "the encoder's tag counts 116 frames, 70 found"],
    "lying-tag.mp3": ["byte 0 (0:00.000): the encoder's tag counts 126 frames, 116 found"],
    "flipped-l3.mp3": ["checksum mismatch"],
    "flipped-l2.mp2": ["checksum mismatch"],
}


def test_lists_the_damaged_files():
    names = sorted(os.listdir(DAMAGED))
    result = run(["--test"] + [os.path.join(DAMAGED, n) for n in names])
    text = result.stdout.decode()
    check(result.returncode == 1, f"--test over damaged files: exit {result.returncode}")
    for name in names:
        path = os.path.join(DAMAGED, name)
        lines = [l[len(path) + 2:] for l in text.splitlines() if l.startswith(path + ": ")]
        expected = DAMAGE.get(name, [])
        faults = len(lines) - 1
        summary = (f"{faults} fault" + "s" * (faults != 1)) if expected else "OK"
        check(lines and lines[-1] == summary, f"{name}: summary {lines[-1:]}, expected {summary}")
        for fault in expected:
            check(any(fault in l for l in lines[:-1]), f"{name}: no '{fault}' in {lines}")


def vectors_meant_to_decode():
    """The vectors with a reference output. Two are cut inside their last frame, which
    the check says; those without any audio (a lone tag) are not meant to decode."""
    cut = {"l3-compl": "truncated frame (23 bytes)", "l3-sin1k0db": "truncated frame (412 bytes)"}
    names = []
    with open(os.path.join(os.path.dirname(__file__), "conformance", "vectors.txt")) as f:
        for line in f:
            fields = line.split()
            if len(fields) == 3 and fields[1] == "accurate" and fields[2] != "0":
                names.append(fields[0])
    result = run(["--test"] + [os.path.join(VECTORS, n + ".bit") for n in names])
    lines = result.stdout.decode().splitlines()
    for name in names:
        prefix = os.path.join(VECTORS, name + ".bit") + ": "
        own = [l[len(prefix):] for l in lines if l.startswith(prefix)]
        expected = [cut[name], "1 fault"] if name in cut else ["OK"]
        check(len(own) == len(expected) and all(e in o for e, o in zip(expected, own)),
              f"{name}: {own}")
    clean = [os.path.join(FIXTURES, d, n) for d in ("tagged", "gapless", "untagged")
             for n in sorted(os.listdir(os.path.join(FIXTURES, d))) if n.endswith(".mp3")]
    clean += [os.path.join(DAMAGED, n) for n in ("protected.mp3", "protected.mp2")]
    # Files joined with cat, of formats that change, MPEG 2.5 and free format: parts, not damage.
    edges = os.path.join(FIXTURES, "edges")
    clean += [os.path.join(edges, n) for n in sorted(os.listdir(edges)) if n.endswith(".mp3")]
    result = run(["--test"] + clean)
    check(result.returncode == 0 and result.stdout.decode().count(": OK\n") == len(clean),
          f"clean fixtures: {result.stdout.decode()}")
    change = os.path.join(edges, "rate-change.mp3") + ": byte 11702 (0:00.731): the format changes to 22050 Hz"
    check(change in result.stdout.decode(), f"the change of rate not listed: {result.stdout.decode()}")
    # Listed at its time in the first part's frames, which are half as long as the second's.
    version = os.path.join(edges, "version-change.mp3") + ": byte 5432 (0:00.653): the format changes to 11025 Hz"
    check(version in result.stdout.decode(), f"the change of version not listed: {result.stdout.decode()}")


# --info --json -------------------------------------------------------------------------

def info_as_json():
    # Files whose frames are counted, by the tag or by a walk (a constant rate file's
    # count is an estimate from its size).
    files = [TAGGED_VBR, TAGGED_CBR, os.path.join(FIXTURES, "untagged", "lame-vbr-untagged.mp3"),
             os.path.join(FIXTURES, "tagged", "lame-lsf-mono.mp3")]
    lines = decoded(["--info", "--json"] + files).decode().splitlines()
    check(len(lines) == len(files), f"{len(lines)} objects for {len(files)} files")
    for path, line in zip(files, lines):
        info = json.loads(line)
        check(info["file"] == path, f"file {info['file']}")
        for key in ("layer", "sampleRate", "bitrate", "frames", "samples", "fileBytes"):
            check(isinstance(info[key], int), f"{path}: {key} is not a number")
        check(isinstance(info["seconds"], float) and isinstance(info["vbr"], bool),
              f"{path}: seconds or vbr")
        channels = 1 if info["mode"] == "Single channel" else 2
        samples = len(decoded(["-s", path])) // (2 * channels)
        check(info["samples"] == samples, f"{path}: {info['samples']} samples, {samples} decoded")
        check(math.isclose(info["seconds"], samples / info["sampleRate"], abs_tol=1e-6),
              f"{path}: {info['seconds']} s")
        # The gains --info shows, as numbers.
        shown = decoded(["--info", path]).decode()
        gain = re.search(r"Track gain : ([-+]?[0-9.]+) dB", shown)
        check((gain is None) == ("trackGain" not in info) and
              (gain is None or math.isclose(info["trackGain"], float(gain.group(1)), abs_tol=0.01)),
              f"{path}: track gain {info.get('trackGain')} against --info's {gain and gain.group(1)}")
    text = decoded(["--info"] + files).decode()
    check(all(text.count(f"{p}:\n") == 1 for p in files), "--info over several files")


CASES = [
    help_to_standard_output, usage_errors, exit_statuses, standard_input_and_fifo,
    seek_on_a_pipe_skips_by_decoding, info_of_standard_input, files_joined_sample_exactly,
    other_formats_refused_before_writing, wave_to_standard_output,
    formats_carry_the_unrounded_samples, gain_applies_once_and_counts_clipping,
    test_lists_the_damaged_files, vectors_meant_to_decode, info_as_json,
]


def main():
    os.makedirs(WORK, exist_ok=True)
    failed = []
    for case in CASES:
        try:
            case()
            print(f"ok   {case.__name__}")
        except (Failure, subprocess.SubprocessError, OSError, ValueError, KeyError) as e:
            failed.append(case.__name__)
            print(f"FAIL {case.__name__}: {e}")
    sys.exit(1 if failed else 0)


main()

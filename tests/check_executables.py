# SPDX-License-Identifier: MIT
"""Reads the built Windows programs, 32- and 64-bit, as Windows' loader and Explorer
would: the manifest (resource RT_MANIFEST 1), the version resource, the DLLs they
import, that they are stripped, and that the 32-bit player is no larger than it may be.
Prints their sizes.

    check_executables.py VERSION WIN32_DIR WIN64_DIR"""

import os
import struct
import sys
import xml.etree.ElementTree as ElementTree

RT_VERSION, RT_MANIFEST = 16, 24
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "comdlg32.dll",
               "shell32.dll", "winmm.dll", "advapi32.dll", "msvcrt.dll", "imm32.dll",
               "ole32.dll"}
SUPPORTED_OS = {  # Windows 7, 8, 8.1, 10 and 11
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}
MACHINES = {"win32": 0x14C, "win64": 0x8664}
# Per program: its folder in a build, Windows subsystem (2 GUI, 3 console), its
# description, and whether it uses the common controls.
PROGRAMS = {"Tarvoly.exe": ("shell", 2, "Tarvoly audio player", True),
            "tarvoly-decode.exe": ("cli", 3, "Tarvoly MPEG audio decoder (command line)", False)}
# The release the users download stays small.
SIZE_LIMITS = {("win32", "Tarvoly.exe"): 200 * 1024}


class PeFile:
    """The parts of a PE image this test reads: headers, sections, data directories."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        check(self.data[:2] == b"MZ", "no MZ header")
        pe = self.u32(0x3C)
        check(self.data[pe:pe + 4] == b"PE\0\0", "no PE signature")
        (self.machine, sections, _, self.symbol_table, _, optional_size,
         _) = struct.unpack_from("<HHIIIHH", self.data, pe + 4)
        optional = pe + 24
        magic = self.u16(optional)
        check(magic in (0x10B, 0x20B), f"optional header magic {magic:#x}")
        self.subsystem = self.u16(optional + 68)
        directories = optional + (96 if magic == 0x10B else 112)
        self.directories = [struct.unpack_from("<II", self.data, directories + 8 * i)
                            for i in range(self.u32(directories - 4))]
        self.sections = []
        for i in range(sections):
            name, size, address, raw_size, raw = struct.unpack_from(
                "<8sIIII", self.data, optional + optional_size + 40 * i)
            self.sections.append((name.rstrip(b"\0").decode(), address, max(size, raw_size), raw))

    def u16(self, offset):
        return struct.unpack_from("<H", self.data, offset)[0]

    def u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def offset(self, address):
        """The file offset of a relative virtual address."""
        for _, start, size, raw in self.sections:
            if start <= address < start + size:
                return raw + address - start
        raise TestFailure(f"address {address:#x} is in no section")

    def text(self, address):
        start = self.offset(address)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def imports(self):
        address = self.directories[1][0]
        names = []
        while True:
            descriptor = self.offset(address)
            name = self.u32(descriptor + 12)
            if name == 0:
                return names
            names.append(self.text(name).lower())
            address += 20

    def resources(self):
        """{(type, id): data} of every resource, first language of each."""
        root = self.offset(self.directories[2][0])
        found = {}
        for kind, names in self._entries(root, root):
            for ident, languages in self._entries(root, names):
                _, data_entry = next(self._entries(root, languages))
                address, size = struct.unpack_from("<II", self.data, data_entry)
                start = self.offset(address)
                found[(kind, ident)] = self.data[start:start + size]
        return found

    def _entries(self, root, directory):
        named, numbered = struct.unpack_from("<HH", self.data, directory + 12)
        for i in range(named + numbered):
            ident, target = struct.unpack_from("<II", self.data, directory + 16 + 8 * i)
            yield (None if ident & 0x80000000 else ident), root + (target & 0x7FFFFFFF)


class TestFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def version_info(block):
    """Fixed file version and the strings of a VS_VERSIONINFO block."""
    def node(offset):
        length, value_length, kind = struct.unpack_from("<HHH", block, offset)
        end = block.index(b"\0\0", offset + 6)
        while (end - offset) % 2:
            end = block.index(b"\0\0", end + 1)
        key = block[offset + 6:end].decode("utf-16-le")
        value = (end + 2 + 3) & ~3
        children = (value + value_length * (2 if kind == 1 else 1) + 3) & ~3
        return key, length, value, value_length, kind, children

    key, length, value, _, _, children = node(0)
    check(key == "VS_VERSION_INFO", f"version block {key!r}")
    signature, _, ms, ls = struct.unpack_from("<IIII", block, value)
    check(signature == 0xFEEF04BD, "no VS_FIXEDFILEINFO")
    fixed = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    strings = {}
    offset = children
    while offset < length:
        key, child_length, _, _, _, grandchildren = node(offset)
        if key == "StringFileInfo":
            table = grandchildren
            _, table_length, _, _, _, entry = node(table)
            while entry < table + table_length:
                name, entry_length, text, text_length, _, _ = node(entry)
                strings[name] = block[text:text + 2 * text_length].decode("utf-16-le").rstrip("\0")
                entry = (entry + entry_length + 3) & ~3
        offset = (offset + child_length + 3) & ~3
    return fixed, strings


def check_manifest(text, common_controls):
    namespaces = {"v1": "urn:schemas-microsoft-com:asm.v1",
                  "v3": "urn:schemas-microsoft-com:asm.v3",
                  "compat": "urn:schemas-microsoft-com:compatibility.v1",
                  "ws2005": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
                  "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
                  "ws2019": "http://schemas.microsoft.com/SMI/2019/WindowsSettings"}
    root = ElementTree.fromstring(text)
    code_page = root.findall(".//v3:windowsSettings/ws2019:activeCodePage", namespaces)
    check([e.text for e in code_page] == ["UTF-8"], "activeCodePage is not UTF-8")
    level = root.findall(".//v3:requestedExecutionLevel", namespaces)
    check([e.get("level") for e in level] == ["asInvoker"], "execution level is not asInvoker")
    systems = {e.get("Id") for e in root.findall(".//compat:supportedOS", namespaces)}
    check(systems == SUPPORTED_OS, f"supportedOS {sorted(systems)}")
    dependencies = [(e.get("name"), e.get("version"), e.get("publicKeyToken"))
                    for e in root.findall(".//v1:dependentAssembly/v1:assemblyIdentity",
                                          namespaces)]
    expected = [("Microsoft.Windows.Common-Controls", "6.0.0.0", "6595b64144ccf1df")]
    check(dependencies == (expected if common_controls else []), f"dependencies {dependencies}")
    # The window scales itself per monitor; a console program has no window to scale.
    aware = [(e.tag.split("}")[1], e.text) for e in
             root.findall(".//v3:windowsSettings/ws2005:dpiAware", namespaces) +
             root.findall(".//v3:windowsSettings/ws2016:dpiAwareness", namespaces)]
    expected = [("dpiAware", "true/pm"), ("dpiAwareness", "PerMonitorV2, PerMonitor")]
    check(aware == (expected if common_controls else []), f"DPI awareness {aware}")


def check_program(path, name, machine, version):
    _, subsystem, description, common_controls = PROGRAMS[name]
    pe = PeFile(path)
    check(pe.machine == machine, f"machine {pe.machine:#x}")
    check(pe.subsystem == subsystem, f"subsystem {pe.subsystem}")
    check(pe.symbol_table == 0 and not any(s[0].startswith((".debug", "/"))
                                           for s in pe.sections), "not stripped")
    others = set(pe.imports()) - SYSTEM_DLLS
    check(not others, f"imports beyond the system's DLLs: {sorted(others)}")
    resources = pe.resources()
    manifests = [key for key in resources if key[0] == RT_MANIFEST]
    check(manifests == [(RT_MANIFEST, 1)], f"manifest resources {manifests}")
    check_manifest(resources[(RT_MANIFEST, 1)], common_controls)
    check((RT_VERSION, 1) in resources, "no version resource")
    fixed, strings = version_info(resources[(RT_VERSION, 1)])
    numbers = tuple(int(part) for part in version.split(".")) + (0,)
    check(fixed == numbers, f"file version {fixed}, expected {numbers}")
    expected = {"ProductName": "Tarvoly", "FileVersion": version, "ProductVersion": version,
                "OriginalFilename": name, "FileDescription": description}
    wrong = {key: strings.get(key) for key, value in expected.items() if strings.get(key) != value}
    check(not wrong, f"version strings {wrong}")
    check("MIT License" in strings.get("LegalCopyright", ""), "no licence in LegalCopyright")


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    version, builds = sys.argv[1], {"win32": sys.argv[2], "win64": sys.argv[3]}
    failures = []
    for build, directory in builds.items():
        for name, (folder, *_) in PROGRAMS.items():
            path = os.path.join(directory, folder, name)
            try:
                check(os.path.exists(path), "not built")
                check_program(path, name, MACHINES[build], version)
                size = os.path.getsize(path)
                print(f"{build} {name}: {size} bytes")
                limit = SIZE_LIMITS.get((build, name))
                check(limit is None or size <= limit, f"{size} bytes, over the {limit} allowed")
            except (TestFailure, ValueError, struct.error, ElementTree.ParseError) as failure:
                failures.append(f"{build} {name}: {failure}")
    if failures:
        print("FAILED\n" + "\n".join(failures))
        sys.exit(1)


if __name__ == "__main__":
    main()

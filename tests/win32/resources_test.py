#!/usr/bin/python3
"""Checks the resources that Windows reads from quillet.exe before any of its
code runs: the application manifest (resource 1 of type RT_MANIFEST) and the
version strings that Explorer shows.
Usage: resources_test.py quillet.exe"""
import sys
import xml.etree.ElementTree as ElementTree

import pefile

RT_MANIFEST = 24
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V2 = "{urn:schemas-microsoft-com:asm.v2}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"

SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Windows Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def manifest_of(pe):
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return None
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id != RT_MANIFEST:
            continue
        for entry in kind.directory.entries:
            if entry.id == 1:
                data = entry.directory.entries[0].data.struct
                return pe.get_data(data.OffsetToData, data.Size)
    return None


def text_of(root, path):
    found = root.find(path)
    return None if found is None else (found.text or "").strip()


def check_manifest(pe):
    raw = manifest_of(pe)
    expect(raw is not None, "no manifest: no resource 1 of type RT_MANIFEST")
    if raw is None:
        return
    root = ElementTree.fromstring(raw)
    expect(root.tag == ASM_V1 + "assembly", f"the manifest's root is {root.tag}")
    # Windows XP's loader refuses trustInfo in any other namespace.
    level = root.find(f"{ASM_V2}trustInfo/{ASM_V2}security/{ASM_V2}requestedPrivileges/"
                      f"{ASM_V2}requestedExecutionLevel")
    expect(level is not None, "no requestedExecutionLevel in the v2 trustInfo")
    if level is not None:
        expect(level.get("level") == "asInvoker",
               f"requestedExecutionLevel is {level.get('level')}, not asInvoker")
        expect(level.get("uiAccess", "false") == "false", "uiAccess is asked for")
    systems = {os.get("Id").lower()
               for os in root.iterfind(f"{COMPATIBILITY}compatibility/{COMPATIBILITY}application/"
                                       f"{COMPATIBILITY}supportedOS")}
    for guid, name in SUPPORTED_OS.items():
        expect(guid in systems, f"supportedOS lacks {name}")
    expect(systems <= SUPPORTED_OS.keys(), f"unknown supportedOS: {systems - SUPPORTED_OS.keys()}")
    settings = f"{ASM_V3}application/{ASM_V3}windowsSettings/"
    aware = text_of(root, settings + SETTINGS_2005 + "dpiAware")
    expect(aware == "true/pm", f"dpiAware is {aware!r}, not 'true/pm'")
    awareness = text_of(root, settings + SETTINGS_2016 + "dpiAwareness")
    expect(awareness == "PerMonitorV2,PerMonitor",
           f"dpiAwareness is {awareness!r}, not 'PerMonitorV2,PerMonitor'")


def check_version_strings(pe):
    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for block in info:
            for table in getattr(block, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    for key, value in (("CompanyName", "The Quillet developers"),
                       ("LegalCopyright", "Copyright (c) 2026 The Quillet developers"),
                       ("ProductName", "Quillet"), ("OriginalFilename", "quillet.exe")):
        expect(strings.get(key) == value, f"{key} is {strings.get(key)!r}, not {value!r}")


def main():
    pe = pefile.PE(sys.argv[1])
    check_manifest(pe)
    check_version_strings(pe)
    for failure in failures:
        print(f"FAIL: {sys.argv[1]}: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

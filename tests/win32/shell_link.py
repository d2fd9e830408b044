#!/usr/bin/python3
"""Prints what a Windows shortcut (.lnk) starts, one field a line:
   target=<local path>
   working_dir=<folder>
Reads the documented Shell Link binary format; no Windows needed."""
import struct
import sys

HAS_ID_LIST = 0x01
HAS_LINK_INFO = 0x02
HAS_NAME = 0x04
HAS_RELATIVE_PATH = 0x08
HAS_WORKING_DIR = 0x10
HAS_ARGUMENTS = 0x20
HAS_ICON_LOCATION = 0x40
IS_UNICODE = 0x80
HEADER_SIZE = 0x4C


def c_string(data, offset):
    end = data.index(b"\0", offset)
    return data[offset:end].decode("cp1252")


def read(path):
    data = open(path, "rb").read()
    if len(data) < HEADER_SIZE or struct.unpack_from("<I", data, 0)[0] != HEADER_SIZE:
        raise ValueError(f"{path} is no shell link")
    flags = struct.unpack_from("<I", data, 20)[0]
    at = HEADER_SIZE
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    fields = {}
    if flags & HAS_LINK_INFO:
        size, _, info_flags, _, base_offset = struct.unpack_from("<5I", data, at)
        if info_flags & 1:
            fields["target"] = c_string(data, at + base_offset)
        at += size
    width = 2 if flags & IS_UNICODE else 1
    for flag, name in ((HAS_NAME, "name"), (HAS_RELATIVE_PATH, "relative_path"),
                       (HAS_WORKING_DIR, "working_dir"), (HAS_ARGUMENTS, "arguments"),
                       (HAS_ICON_LOCATION, "icon")):
        if flags & flag:
            count = struct.unpack_from("<H", data, at)[0]
            raw = data[at + 2:at + 2 + count * width]
            fields[name] = raw.decode("utf-16-le" if width == 2 else "cp1252")
            at += 2 + count * width
    return fields


if __name__ == "__main__":
    link = read(sys.argv[1])
    for key in ("target", "working_dir"):
        print(f"{key}={link.get(key, '')}")

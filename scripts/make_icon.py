#!/usr/bin/env python3
"""Writes src/win32/mainicon.ico from src/qt/icons/mainicon.xpm: one 32 x 32
image in 16 colours (4 bits a pixel, the standard 16-colour palette), with
the XPM's "None" as the transparent mask. Run it after changing the XPM."""
import re
import struct
import sys
from pathlib import Path

top = Path(__file__).resolve().parent.parent
xpm = (top / "src/qt/icons/mainicon.xpm").read_text()
rows = re.findall(r'"([^"]*)"', xpm)
width, height, ncolors, cpp = map(int, rows[0].split())
assert (width, height, cpp) == (32, 32, 1)
colours = {}
for line in rows[1:1 + ncolors]:
    key, _, value = line[0], line[1:].split()[0], line[1:].split()[1]
    colours[key] = None if value.lower() == "none" else int(value[1:], 16)
pixels = rows[1 + ncolors:1 + ncolors + height]

palette = [0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
           0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF]
for key, rgb in colours.items():
    if rgb is not None and rgb not in palette:
        sys.exit(f"colour {rgb:06X} of '{key}' is not in the 16-colour palette")

xor = bytearray()
mask = bytearray()
for row in reversed(pixels):  # bottom-up
    nibbles = [0 if colours[c] is None else palette.index(colours[c]) for c in row]
    for i in range(0, width, 2):
        xor.append(nibbles[i] << 4 | nibbles[i + 1])
    bits = 0
    line = bytearray()
    for i, c in enumerate(row):
        bits = bits << 1 | (colours[c] is None)
        if i % 8 == 7:
            line.append(bits)
            bits = 0
    mask += line  # 32 pixels: 4 bytes, already a multiple of 4

header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0, len(xor) + len(mask),
                     0, 0, 16, 0)
colour_table = b"".join(struct.pack("<BBBB", rgb & 0xFF, rgb >> 8 & 0xFF, rgb >> 16, 0)
                        for rgb in palette)
image = header + colour_table + bytes(xor) + bytes(mask)
directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4,
                                                       len(image), 6 + 16)
(top / "src/win32/mainicon.ico").write_bytes(directory + image)

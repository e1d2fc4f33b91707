#!/usr/bin/env python3
"""Writes the seed images of fuzz_bmp_holder: small valid BMPs of each depth."""
import os
import struct
import sys

def bmp(width, height, bits):
    colours = 1 << bits if bits <= 8 else 0
    row = ((width * bits + 31) // 32) * 4
    offset = 54 + 4 * colours
    size = offset + row * height
    head = b"BM" + struct.pack("<IHHI", size, 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, row * height, 0, 0, 0, 0)
    table = b"".join(bytes((i * 37 % 256, i * 91 % 256, i * 13 % 256, 0)) for i in range(colours))
    if bits == 1:
        table = b"\xff\xff\xff\x00\x00\x00\x00\x00"
    pixels = bytes((x * 7 + y * 3) % 256 for y in range(height) for x in range(row))
    return head + info + table + pixels

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../fixtures/fuzz/fuzz_bmp_holder")
for bits, (w, h) in {1: (21, 5), 4: (7, 3), 8: (5, 4), 16: (3, 3), 24: (4, 2), 32: (2, 2)}.items():
    with open(os.path.join(out, f"depth{bits}.bmp"), "wb") as f:
        f.write(bmp(w, h, bits))

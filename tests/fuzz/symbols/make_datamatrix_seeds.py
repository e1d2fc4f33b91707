#!/usr/bin/env python3
"""Writes the seeds of fuzz_datamatrix: option blocks of the setting-code pages,
ECC 000-140 levels, fixed, rectangular and width-mode requests, each with a text."""
import os
import struct
import sys


def block(ecc=0, module=2, rect=0, fixed=0, cols=0, rows=0, width=0.0, width_mode=0, grow=0,
          append=0, position=0, total=0, id1=0, id2=0):
    return struct.pack("<6if8i", ecc, module, rect, fixed, cols, rows, width, width_mode, grow, 0,
                       append, position, total, id1, id2)


seeds = {
    "setting_ecc000": block(0) + struct.pack("<H", 600) + b"@SCNTRG1;",
    "ecc050_base41": block(1) + struct.pack("<H", 600) + b"AB12-X",
    "ecc140_digits": block(4) + struct.pack("<H", 600) + b"0123456789" * 14,
    "ecc200_text": block(5) + struct.pack("<H", 600) + b"Hello World abcdefghijklmnop 1234",
    "ecc200_rect": block(5, rect=1) + struct.pack("<H", 300) + b"ABCDEFGHIJKLMNOP",
    "ecc200_fixed": block(5, fixed=1, cols=24, rows=24) + struct.pack("<H", 600) + b"*>\rABC123",
    "ecc200_width": block(5, width=20.0, width_mode=1, grow=1) + struct.pack("<H", 600) + b"1234",
    "ecc200_append": block(5, append=1, position=2, total=5, id1=10, id2=20) + struct.pack("<H", 600) + b"\xc8\xd5\xb1\xbe",
    "ecc200_looped": block(5) + struct.pack("<H", 600) + b"@AA*A*B**>B",
}
out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                          "../../fixtures/fuzz/fuzz_datamatrix")
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)

#!/usr/bin/env python3
"""Writes the seeds of the linear encoders' fuzz targets: an option block padded
to 28 bytes, the mode byte (resolution choice in bits 0-2, measured mode in bit
3, font height in bits 4-7), the byte that picks the EAN/UPC member (bits 0-1)
and the text position (bits 4-7), then the text."""
import os
import struct
import sys


def seed(block, text, mode=0x80, pick=0x10):
    return block.ljust(28, b"\0") + bytes([mode, pick]) + text


code39 = lambda h=30, n=2, r=2.5, check=1, show=1: struct.pack("<2if2i", h, n, r, check, show)
codabar = lambda n=5, r=2.5, ss=1, start=b"A", stop=b"B", h=30, show=1, ws=0: struct.pack(
    "<ifi2c2x3i", n, r, ss, start, stop, h, show, ws)
ean = lambda *v: struct.pack("<%di" % len(v), *v)
itf = lambda h=30, n=2, r=2.5, check=1, show=1, size=0: struct.pack("<2if3i", h, n, r, check, show, size)
gs1 = lambda h=30, m=2, cs=0, show=1: struct.pack("<4i", h, m, cs, show)
code43 = lambda h=30, n=2, r=2.5, show=1: struct.pack("<2if2i", h, n, r, show, 0)

seeds = {
    "fuzz_code39": {
        "check": seed(code39(), b"CODE39"),
        "odd_characters": seed(code39(check=0, r=3.0), b"a*b$/+% -."),
    },
    "fuzz_codabar": {
        "ratio": seed(codabar(), b"1234-$:/.+"),
        "measured": seed(codabar(stop=b"T", ws=1), b"40156", mode=0x88),
    },
    "fuzz_ean_upc": {
        "ean13_addon5": seed(ean(2, 60, 1, 5, 3, 1), b"59012341234512345", pick=0x10),
        "ean8_measured": seed(ean(2, 60, 1, 1, 0, 3), b"5512345", mode=0x88, pick=0x11),
        "upca_addon2": seed(ean(2, 60, 2, 0), b"0360002914512", pick=0x12),
        "upce": seed(ean(2, 60, 0, 13), b"06543217", mode=0x88, pick=0x13),
    },
    "fuzz_itf": {
        "ratio": seed(itf(), b"1234567"),
        "measured": seed(itf(size=2), b"12A4", mode=0x88),
    },
    "fuzz_gs1_128": {
        "automatic": seed(gs1(), b"0112345678901231\x1d10ABC123a\x01b"),
        "set_c": seed(gs1(cs=3), b"12a3"),
    },
    "fuzz_code43rs": {
        "text": seed(code43(), b"AB12345-. $/+%"),
        "wide": seed(code43(n=8, r=3.0), b"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $"),
    },
}

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../fixtures/fuzz")
for target, files in seeds.items():
    os.makedirs(os.path.join(root, target), exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(root, target, name), "wb") as f:
            f.write(data)

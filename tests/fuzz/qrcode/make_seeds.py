#!/usr/bin/env python3
"""Writes the seeds of fuzz_qrcode: nine option bytes, then a setting text."""
import os
import sys

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../fixtures/fuzz/fuzz_qrcode")
os.makedirs(out, exist_ok=True)
seeds = {
    # level L, automatic mask, module 1, no structured append
    "byte_segment": bytes([1, 9, 1, 1, 2, 3, 0, 0, 0]) + b"@ABC;",
    "numeric_run": bytes([2, 4, 2, 1, 2, 3, 0, 0, 0]) + b"@123456789012345;",
    "alphanumeric_run": bytes([3, 9, 1, 2, 3, 6, 0x5A, 0, 0]) + b"#SCANMODE ABCDEFGHIJKLMNOP:12;",
    "prefix_pair": bytes([4, 1, 1, 1, 2, 3, 0, 1, 0x21]) + b"@abc\x01\xc9\xe8;",
    "class_rebuild": bytes([1, 9, 1, 1, 2, 3, 0, 0, 0]) + b"@" + b"7" * 248 + b";",
}
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)

#!/usr/bin/env python3
"""Reads one configuration record (hex text, first argument) with struct and
prints its fields, so the tests compare the codec with an independent reader."""
import struct
import sys

data = bytes.fromhex(sys.argv[1])
number, retry, enable, name, length, group, task, reserved = struct.unpack_from("<HBB32sI2s2s4s", data)
text = data[48:]
assert len(text) == length, (len(text), length)
shown = name.rstrip(bytes(1)).decode("ascii", "replace")
print(f"number={number} retry={retry} enable={chr(enable)} name={shown} "
      f"length={length} group={group.hex()} task={task.hex()} reserved={reserved.decode()} text={text.decode('ascii')}")

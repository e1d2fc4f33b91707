#!/usr/bin/env python3
"""Reads ECC 000-140 Data Matrix symbols from 1-bit BMP files (test tool).

No reader of these symbols ships with Debian, so the tests read them with this
one, written apart from the encoder: it finds the symbol by its finder, samples
the modules, undoes the placement grid and the randomising, reads the header,
undoes the convolutional code of an undamaged symbol one step at a time while
checking every parity bit, reads the prefix and the text, and checks the CRC
with binascii.crc_hqx.

Usage: ecc000_read.py [--stream] FILE...
One line a file: "OK <level> <format> <side> <text as hex>" or "ERROR <reason>";
with --stream the de-randomised bit stream of the data region instead.
The placement grids and the master random stream are read from the sources.
"""
import binascii
import os
import re
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))


class ReadError(Exception):
    pass


def load_tables():
    with open(os.path.join(ROOT, "symbols", "Ecc000Tables.cpp")) as f:
        source = f.read()
    body = source[source.index("MasterRandomBits[277] = {"):]
    body = body[:body.index("};")]
    stream = [int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]{2})", body)]
    if len(stream) != 277:
        raise SystemExit("master random stream: %d bytes" % len(stream))
    with open(os.path.join(ROOT, "symbols", "Ecc000Grids.inc")) as f:
        values = [int(v) for line in f if not line.startswith("//") for v in re.findall(r"\d+", line)]
    grids = {}
    offset = 0
    for n in range(7, 48, 2):
        grids[n] = values[offset:offset + n * n]
        offset += n * n
    return stream, grids


def read_bmp(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        raise ReadError("not a BMP")
    offset, header = struct.unpack_from("<II", data, 10)
    width, height, planes, depth = struct.unpack_from("<iiHH", data, 18)
    if depth != 1 or height <= 0:
        raise ReadError("not a bottom-up 1-bit BMP")
    palette = data[14 + header:14 + header + 8]
    one_is_dark = sum(palette[4:7]) < sum(palette[0:3])
    row_bytes = ((width + 31) // 32) * 4
    rows = []
    for y in range(height):
        start = offset + (height - 1 - y) * row_bytes
        row = data[start:start + row_bytes]
        rows.append([((row[x >> 3] >> (7 - (x & 7))) & 1) == one_is_dark for x in range(width)])
    return rows


def sample_modules(pixels):
    """The symbol's modules: bounding box of the dark pixels, module size from
    the first dark run of the top row (the top left module is dark, its right
    neighbour light)."""
    height, width = len(pixels), len(pixels[0])
    dark_rows = [y for y in range(height) if any(pixels[y])]
    dark_cols = [x for x in range(width) if any(pixels[y][x] for y in range(height))]
    if not dark_rows:
        raise ReadError("blank picture")
    top, bottom, left, right = dark_rows[0], dark_rows[-1], dark_cols[0], dark_cols[-1]
    run = 0
    while left + run <= right and pixels[top][left + run]:
        run += 1
    size_x, size_y = right - left + 1, bottom - top + 1
    if run == 0 or size_x % run or size_y % run or size_x != size_y:
        raise ReadError("no square module grid")
    side = size_x // run
    return [[pixels[top + r * run + run // 2][left + c * run + run // 2] for c in range(side)]
            for r in range(side)], side


def check_finder(m, side):
    for i in range(side):
        if not m[i][0] or not m[side - 1][i]:
            raise ReadError("solid finder edge broken")
        if m[0][i] != (i % 2 == 0) or m[i][side - 1] != (i % 2 == 0):
            raise ReadError("alternating edge broken")


def bits_lsb(bits, start, count):
    return sum(bits[start + k] << k for k in range(count))


# The parity equations of the four codes: for each output of a step, the offsets
# of the input bits it sums from the step index i (the newest input bit).
CODES = {
    1: dict(zeros=9, group=3, flush=3, outputs=[
        [0, -1, -4, -7, -8],
        [1, -2, -6, -8, -9],
        [2, -1, -2, -3, -6, -9],
        [2, 1, 0, -1, -2, -3, -5, -7]]),
    2: dict(zeros=22, group=2, flush=11, outputs=[
        [0, -2, -5, -6, -10, -12, -13, -14, -15, -20, -21],
        [1, -2, -5, -8, -10, -11, -15, -16, -17, -18, -20],
        [1, 0, -1, -3, -7, -10, -12, -13, -14, -17, -21]]),
    3: dict(zeros=15, group=1, flush=15, outputs=[
        [0, -2, -5, -6, -7, -8, -9, -10, -15],
        [0, -1, -3, -4, -6, -11, -13, -14, -15]]),
    4: dict(zeros=13, group=1, flush=13, outputs=[
        [0, -4, -7, -10, -12, -13],
        [0, -3, -4, -7, -8, -9, -10, -11, -13],
        [0, -1, -2, -4, -5, -7, -9, -11, -12, -13],
        [0, -1, -2, -4, -5, -7, -9, -10, -11, -12, -13]]),
}
HEADERS = {57358: 1, 465934: 2, 523278: 3, 517006: 4}
BASES = {0: (11, " 0123456789"),
         1: (27, " ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
         2: (41, " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,-/"),
         3: (37, " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")}
GROUPS = {11: 6, 27: 5, 41: 4, 37: 4}


def bits_for(base, k):
    return (base ** k - 1).bit_length()


def data_bits(format_id, length):
    if format_id == 4:
        return 7 * length
    if format_id == 5:
        return 8 * length
    base = BASES[format_id][0]
    g = GROUPS[base]
    return (length // g) * bits_for(base, g) + (bits_for(base, length % g) if length % g else 0)


class Decoder:
    """Undoes one code step by step: in each output the one input bit that no
    earlier output fixed is solved for; an output with no such bit is a parity
    check that must hold."""

    def __init__(self, level, coded):
        self.code = CODES[level]
        self.coded = coded
        self.b = [0] * self.code["zeros"]
        self.used = 0

    def step(self):
        code = self.code
        i = len(self.b)
        self.b.extend([None] * code["group"])
        for taps in code["outputs"]:
            if self.used >= len(self.coded):
                raise ReadError("coded stream ends early")
            o = self.coded[self.used]
            self.used += 1
            unknown = [t for t in taps if self.b[i + t] is None]
            known = 0
            for t in taps:
                if self.b[i + t] is not None:
                    known ^= self.b[i + t]
            if len(unknown) > 1:
                raise ReadError("two unknown bits in one output")
            if unknown:
                self.b[i + unknown[0]] = o ^ known
            elif known != o:
                raise ReadError("parity bit %d does not hold" % (self.used - 1))
        if any(v is None for v in self.b[i:i + code["group"]]):
            raise ReadError("an input bit was never solved")

    def inputs(self):
        return self.b[self.code["zeros"]:]


def region_stream(path, stream, grids):
    """The data region's bits in stream order, de-randomised."""
    m, side = sample_modules(read_bmp(path))
    n = side - 2
    if n not in grids:
        raise ReadError("no ECC 000-140 size: %d" % side)
    check_finder(m, side)
    grid = grids[n]
    bits = [0] * (n * n)
    for i in range(n):
        for j in range(n):
            bits[grid[i * n + j]] = 1 if m[1 + i][1 + j] else 0
    return [b ^ ((stream[k // 8] >> (7 - k % 8)) & 1) for k, b in enumerate(bits)], side


def read_symbol(path, stream, grids):
    bits, side = region_stream(path, stream, grids)
    n = side - 2

    if bits_lsb(bits, 0, 7) == 126:
        level, header = 0, 7
    else:
        level = HEADERS.get(bits_lsb(bits, 0, 19))
        if level is None:
            raise ReadError("unknown header")
        header = 19
    coded = bits[header:]

    if level == 0:
        prefix = coded[:30]
    else:
        decoder = Decoder(level, coded)
        while len(decoder.inputs()) < 30:
            decoder.step()
        prefix = decoder.inputs()[:30]
    format_id = sum(prefix[k] << (4 - k) for k in range(5))
    crc = sum(prefix[5 + k] << (15 - k) for k in range(16))
    length = bits_lsb(prefix, 21, 9)
    if format_id > 5 or length < 1:
        raise ReadError("bad prefix")
    total = 30 + data_bits(format_id, length)

    if level == 0:
        used = total
        inputs = coded[:total]
    else:
        code = CODES[level]
        g = code["group"]
        steps = (total + g - 1) // g + code["flush"]
        while (len(decoder.inputs())) // g < steps:
            decoder.step()
        inputs = decoder.inputs()
        if any(inputs[total:]):
            raise ReadError("padding or flush bits are not zero")
        used = decoder.used
    if len(coded) < used or any(coded[used:]):
        raise ReadError("bits after the coded stream are not zero")
    if header + used >= n * n:
        raise ReadError("stream fills the whole region")

    data = inputs[30:total]
    if format_id == 4:
        text = bytes(bits_lsb(data, 7 * k, 7) for k in range(length))
    elif format_id == 5:
        text = bytes(bits_lsb(data, 8 * k, 8) for k in range(length))
    else:
        base, alphabet = BASES[format_id]
        g = GROUPS[base]
        out = []
        pos = 0
        for start in range(0, length, g):
            k = min(g, length - start)
            width = bits_for(base, k)
            value = bits_lsb(data, pos, width)
            pos += width
            for _ in range(k):
                value, digit = divmod(value, base)
                out.append(alphabet[digit])
            if value:
                raise ReadError("group value out of range")
        text = "".join(out).encode("ascii")

    reversed_bytes = bytes(int(format(b, "08b")[::-1], 2) for b in bytes([format_id + 1, 0]) + text)
    if binascii.crc_hqx(reversed_bytes, 0) != crc:
        raise ReadError("CRC does not match")
    return level, format_id, side, text


def main():
    stream, grids = load_tables()
    args = sys.argv[1:]
    if args and args[0] == "--stream":
        for path in args[1:]:
            try:
                print("".join(str(b) for b in region_stream(path, stream, grids)[0]))
            except (ReadError, OSError, ValueError, IndexError) as e:
                print("ERROR %s" % e)
        return
    for path in args:
        try:
            level, format_id, side, text = read_symbol(path, stream, grids)
            print("OK %d %d %d %s" % (level, format_id, side, text.hex()))
        except (ReadError, OSError, ValueError, IndexError) as e:
            print("ERROR %s" % e)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the on-screen keypad files Config/keyboard/keypad_us.xml (104 keys) and
Config/keyboard/keypad_European.xml (105 keys).

Every key is one Data element: its rectangle in layout units (one key is 40 units
wide and high), keyValue = its number in the usual key-position numbering of the
PC/AT keyboard in hexadecimal, bottomtext = the text printed on it.

Usage: scripts/make-keypads.py [output folder, default: Config/keyboard of this tree]
"""
import os
import sys

U = 40  # one key in layout units

# Rows of (key number, width in keys, text); None is a gap of that width.
MAIN_ROWS = [
    [(110, 1, "Esc"), None, (112, 1, "F1"), (113, 1, "F2"), (114, 1, "F3"), (115, 1, "F4"), None,
     (116, 1, "F5"), (117, 1, "F6"), (118, 1, "F7"), (119, 1, "F8"), None,
     (120, 1, "F9"), (121, 1, "F10"), (122, 1, "F11"), (123, 1, "F12")],
    [(1, 1, "`"), (2, 1, "1"), (3, 1, "2"), (4, 1, "3"), (5, 1, "4"), (6, 1, "5"), (7, 1, "6"), (8, 1, "7"),
     (9, 1, "8"), (10, 1, "9"), (11, 1, "0"), (12, 1, "-"), (13, 1, "="), (15, 2, "Backspace")],
    [(16, 1.5, "Tab"), (17, 1, "Q"), (18, 1, "W"), (19, 1, "E"), (20, 1, "R"), (21, 1, "T"), (22, 1, "Y"),
     (23, 1, "U"), (24, 1, "I"), (25, 1, "O"), (26, 1, "P"), (27, 1, "["), (28, 1, "]"), (29, 1.5, "\\")],
    [(30, 1.75, "Caps"), (31, 1, "A"), (32, 1, "S"), (33, 1, "D"), (34, 1, "F"), (35, 1, "G"), (36, 1, "H"),
     (37, 1, "J"), (38, 1, "K"), (39, 1, "L"), (40, 1, ";"), (41, 1, "'"), (43, 2.25, "Enter")],
    [(44, 2.25, "Shift"), (46, 1, "Z"), (47, 1, "X"), (48, 1, "C"), (49, 1, "V"), (50, 1, "B"), (51, 1, "N"),
     (52, 1, "M"), (53, 1, ","), (54, 1, "."), (55, 1, "/"), (57, 2.75, "Shift")],
    [(58, 1.25, "Ctrl"), (127, 1.25, "Win"), (60, 1.25, "Alt"), (61, 6.25, "Space"), (62, 1.25, "Alt"),
     (128, 1.25, "Win"), (129, 1.25, "Menu"), (64, 1.25, "Ctrl")],
]

# The editing block and the number pad: (key number, column, row, width, height, text),
# columns in keys from the block's left edge, rows counted like MAIN_ROWS.
SIDE_KEYS = [
    (124, 0, 0, 1, 1, "PrtSc"), (125, 1, 0, 1, 1, "ScrLk"), (126, 2, 0, 1, 1, "Pause"),
    (75, 0, 1, 1, 1, "Ins"), (80, 1, 1, 1, 1, "Home"), (85, 2, 1, 1, 1, "PgUp"),
    (76, 0, 2, 1, 1, "Del"), (81, 1, 2, 1, 1, "End"), (86, 2, 2, 1, 1, "PgDn"),
    (83, 1, 4, 1, 1, "Up"),
    (79, 0, 5, 1, 1, "Left"), (84, 1, 5, 1, 1, "Down"), (89, 2, 5, 1, 1, "Right"),
]
PAD_KEYS = [
    (90, 0, 1, 1, 1, "Num"), (95, 1, 1, 1, 1, "/"), (100, 2, 1, 1, 1, "*"), (105, 3, 1, 1, 1, "-"),
    (91, 0, 2, 1, 1, "7"), (96, 1, 2, 1, 1, "8"), (101, 2, 2, 1, 1, "9"), (106, 3, 2, 1, 2, "+"),
    (92, 0, 3, 1, 1, "4"), (97, 1, 3, 1, 1, "5"), (102, 2, 3, 1, 1, "6"),
    (93, 0, 4, 1, 1, "1"), (98, 1, 4, 1, 1, "2"), (103, 2, 4, 1, 1, "3"), (108, 3, 4, 1, 2, "Enter"),
    (99, 0, 5, 2, 1, "0"), (104, 2, 5, 1, 1, "."),
]


def european(rows):
    """The 102-key layout: no key 29 above Enter, key 42 beside Enter, key 45 beside left Shift."""
    out = [list(r) for r in rows]
    out[2] = [k for k in out[2] if k is None or k[0] != 29]
    out[3] = [k for k in out[3] if k is None or k[0] != 43] + [(42, 1, "#"), (43, 1.25, "Enter")]
    out[4] = [(44, 1.25, "Shift"), (45, 1, "<")] + out[4][1:]
    return out


def main_keys(rows):
    keys = []
    for row_index, row in enumerate(rows):
        x = 0.0
        y = row_index * U + (U // 2 if row_index > 0 else 0)
        for k in row:
            if k is None:
                x += 0.5 if row_index == 0 else 1.5
                continue
            number, width, text = k
            keys.append((number, int(x * U), y, int(width * U) - 2, U - 2, text))
            x += width
    return keys


def block_keys(block, left):
    keys = []
    for number, col, row, width, height, text in block:
        y = row * U + (U // 2 if row > 0 else 0)
        keys.append((number, left + col * U, y, width * U - 2, height * U - 2, text))
    return keys


def write(path, keys):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<KeyPadData>"]
    for number, left, top, width, height, text in keys:
        text = text.replace("&", "&amp;").replace("<", "&lt;").replace('"', "&quot;")
        lines.append('  <Data left="%d" top="%d" width="%d" height="%d" keyValue="%X" bottomtext="%s"/>'
                     % (left, top, width, height, number, text))
    lines.append("</KeyPadData>")
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(path + ".tmp", path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "Config", "keyboard")
    os.makedirs(folder, exist_ok=True)
    side_left = int(15.25 * U)
    pad_left = int(18.5 * U)
    for name, rows, count in (("keypad_us.xml", MAIN_ROWS, 104), ("keypad_European.xml", european(MAIN_ROWS), 105)):
        keys = main_keys(rows) + block_keys(SIDE_KEYS, side_left) + block_keys(PAD_KEYS, pad_left)
        values = [k[0] for k in keys]
        assert len(keys) == count, (name, len(keys))
        assert len(set(values)) == len(values), name
        write(os.path.join(folder, name), keys)


if __name__ == "__main__":
    main()

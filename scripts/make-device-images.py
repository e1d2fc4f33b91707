#!/usr/bin/env python3
"""Draws the device catalogue's pictures (Images/devices_*.png and unknowndevice.png)
from simple shapes: one picture per kind of device and one icon per category.

Run it after changing a shape and commit the PNG files.
Usage: scripts/make-device-images.py [output folder, default Images/]
"""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "Images")

BODY = "#3A3F4B"
ACCENT = "#0C3484"
WINDOW = "#7FC8F8"
GREY = "#9AA0A6"


def convert(draw, name, w=96, h=96):
    path = os.path.join(OUT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # Shapes are drawn on a 96 x 96 canvas and scaled to the picture's size.
    cmd = ["convert", "-size", "96x96", "xc:none"] + draw + ["-resize", f"{w}x{h}", "-strip", "-define",
                                                             "png:exclude-chunks=date,time", path]
    subprocess.run(cmd, check=True)


def fill(colour, *shapes):
    args = ["-fill", colour, "-stroke", "none"]
    for shape in shapes:
        args += ["-draw", shape]
    return args


def handheld(name, w=96, h=96):
    # A gun-shaped scanner: head, window and grip.
    convert(fill(BODY, "roundrectangle 10,14 84,44 10,10", "polygon 40,40 62,40 56,88 34,88")
            + fill(WINDOW, "rectangle 78,20 84,38") + fill(ACCENT, "circle 30,29 30,24"), name, w, h)


def fixed_reader(name, w=96, h=96):
    # A box reader on a mounting plate, lens in front.
    convert(fill(GREY, "rectangle 14,76 82,84") + fill(BODY, "roundrectangle 20,22 76,72 6,6")
            + fill(WINDOW, "circle 48,47 48,33") + fill(ACCENT, "circle 48,47 48,41"), name, w, h)


def cordless(name, w=96, h=96):
    # A scanner resting on its base.
    convert(fill(GREY, "roundrectangle 12,70 84,88 6,6") + fill(BODY, "roundrectangle 18,12 78,36 8,8",
                                                               "polygon 40,34 58,34 54,72 36,72")
            + fill(WINDOW, "rectangle 72,16 78,32") + fill(ACCENT, "circle 70,79 70,76"), name, w, h)


def rfid(name, w=96, h=96):
    # A flat reader with an antenna and waves.
    convert(fill(BODY, "roundrectangle 14,40 82,84 8,8", "rectangle 66,14 70,40")
            + ["-fill", "none", "-stroke", ACCENT, "-strokewidth", "3", "-draw", "arc 24,18 60,54 200,340",
               "-draw", "arc 32,26 52,46 200,340"], name, w, h)


def unknown(name, w=96, h=96):
    convert(fill(GREY, "roundrectangle 14,14 82,82 10,10") + fill("#FFFFFF", "circle 48,40 48,28")
            + fill(GREY, "circle 48,40 48,34") + fill("#FFFFFF", "rectangle 45,52 51,58", "rectangle 45,64 51,70"),
            name, w, h)


def main():
    handheld("devices_handheld.png")
    fixed_reader("devices_fixed.png")
    cordless("devices_cordless.png")
    rfid("devices_rfid.png")
    unknown("unknowndevice.png")
    handheld("devices_cat_handheld.png", 32, 32)
    fixed_reader("devices_cat_fixed.png", 32, 32)
    cordless("devices_cat_cordless.png", 32, 32)
    rfid("devices_cat_rfid.png", 32, 32)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the program's pictures (Images/) from simple shapes and text.

Every picture the skinned widgets and the main window's top bar ask for is made
here with ImageMagick's `convert`; run it after changing a shape and commit the
PNG files. Usage: scripts/make-images.py [output folder, default Images/]
"""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "Images")

BLUE = "#0C3484"        # the selection colour, RGB(12, 52, 132)
BLUE_LIGHT = "#2A5CB8"
DARK = "#082662"        # frame colour of the main window, RGB(8, 38, 98)
FACE = "#F0F0F0"
GREY = "#C8C8C8"
GREY_DARK = "#8D8D8D"
TEAL = "#3DABAA"
WHITE = "#FFFFFF"
FONT = "DejaVu-Sans-Bold"


def convert(args, name):
    path = os.path.join(OUT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # Strip dates and other chunks so that a re-run gives the same bytes.
    cmd = ["convert"] + args + ["-strip", "-define", "png:exclude-chunks=date,time", path]
    subprocess.run(cmd, check=True)


def canvas(w, h, bg="none"):
    return ["-size", f"{w}x{h}", f"xc:{bg}"]


def rounded(w, h, fill, stroke=None, radius=4, name=None, width=1):
    args = canvas(w, h) + ["-fill", fill]
    if stroke:
        args += ["-stroke", stroke, "-strokewidth", str(width)]
    else:
        args += ["-stroke", "none"]
    args += ["-draw", f"roundrectangle 0,0 {w - 1},{h - 1} {radius},{radius}"]
    convert(args, name)


def help_button():
    # The script editor's help button: a question mark in a ring, at rest and hovered.
    for name, colour in (("help1.png", GREY_DARK), ("help.png", BLUE)):
        convert(canvas(22, 22) + ["-fill", "none", "-stroke", colour, "-strokewidth", "2",
                                  "-draw", "circle 11,11 11,2", "-stroke", "none", "-fill", colour,
                                  "-font", FONT, "-pointsize", "13", "-gravity", "center",
                                  "-annotate", "+0+0", "?"], name)


def faces():
    # Picture buttons: corners of 6 x 4 kept, the rest stretched.
    rounded(40, 24, WHITE, "#B4B4B4", 4, "btn_normal.png")
    rounded(40, 24, BLUE, BLUE, 4, "btn_selected.png")
    rounded(40, 24, "#E6E6E6", "#CCCCCC", 4, "btn_disabled.png")
    rounded(40, 24, BLUE, BLUE, 4, "oknorm.png")
    rounded(40, 24, BLUE_LIGHT, BLUE_LIGHT, 4, "okselect.png")
    rounded(40, 24, "#A8B4CC", "#A8B4CC", 4, "okdis.png")
    rounded(40, 24, WHITE, "#B4B4B4", 4, "cancelnorm.png")
    rounded(40, 24, "#DCE6F5", "#7F9CCB", 4, "cancelselect.png")
    rounded(40, 24, "#F4F4F4", "#D9D9D9", 4, "canceldis.png")
    # Fixed-corner buttons: corners of 10 x 6.
    rounded(60, 30, WHITE, "#B4B4B4", 6, "pngnorm.png")
    rounded(60, 30, "#DCE6F5", BLUE, 6, "pngselect.png")
    # Title-strip buttons: 1-pixel sides, 2-pixel top, 5-pixel bottom band.
    convert(canvas(40, 30, DARK) + ["-fill", "#1B3F86", "-draw", "rectangle 1,2 38,24"], "title_btn.png")
    convert(canvas(40, 30, DARK) + ["-fill", TEAL, "-draw", "rectangle 1,2 38,24",
                                    "-fill", WHITE, "-draw", "rectangle 1,25 38,29"], "title_btn_Select.png")
    # Drop-down marks: normal, selected, disabled.
    for name, colour in (("menu0.png", "#333333"), ("menu1.png", WHITE), ("menu2.png", "#A0A0A0")):
        convert(canvas(12, 8) + ["-fill", colour, "-draw", "polygon 1,1 11,1 6,7"], name)
    # On/off switch.
    convert(canvas(44, 22) + ["-fill", "#3CB371", "-draw", "roundrectangle 0,0 43,21 10,10",
                              "-fill", WHITE, "-draw", "circle 32,10 32,2"], "turnon.png")
    convert(canvas(44, 22) + ["-fill", "#BDBDBD", "-draw", "roundrectangle 0,0 43,21 10,10",
                              "-fill", WHITE, "-draw", "circle 11,10 11,2"], "turnoff.png")
    # Check box: the checked cell of lists, and the on/off switches of panels.
    # The outermost pixels stay clear: a list cell stretches the picture over
    # its own frame, which must still show.
    convert(canvas(18, 18) + ["-fill", "#2E8B57", "-stroke", "#2E8B57", "-draw", "roundrectangle 1,1 16,16 3,3",
                              "-fill", "none", "-stroke", WHITE, "-strokewidth", "2",
                              "-draw", "polyline 4,9 7,13 14,4"], "on.png")
    convert(canvas(18, 18) + ["-fill", WHITE, "-stroke", GREY_DARK, "-draw", "roundrectangle 1,1 16,16 3,3"],
            "off.png")
    # Bitmap buttons: four 74 x 46 faces of 24 bits.
    for number, fill, border in ((4418, WHITE, "#B4B4B4"), (4419, "#DCE6F5", BLUE),
                                 (4417, "#EEF3FB", "#7F9CCB"), (4411, "#E6E6E6", "#CCCCCC")):
        convert(canvas(74, 46, FACE) + ["-fill", fill, "-stroke", border, "-draw",
                                        "roundrectangle 1,1 72,44 6,6", "-alpha", "off",
                                        "-define", "png:color-type=2"], f"bitmap{number}.png")


def sliders():
    # Thumb 14 x 14; track and filled part 14 high with a 4-pixel bar in the middle.
    convert(canvas(14, 14) + ["-fill", WHITE, "-stroke", BLUE, "-strokewidth", "2",
                              "-draw", "circle 6.5,6.5 6.5,1.5"], "slider_th.png")
    for prefix, colour in (("slider_bk", GREY), ("slider_f", BLUE)):
        convert(canvas(4, 14) + ["-fill", colour, "-draw", "roundrectangle 0,5 5,8 2,2"], f"{prefix}_left.png")
        convert(canvas(4, 14) + ["-fill", colour, "-draw", "rectangle 0,5 3,8"], f"{prefix}_mid.png")
        convert(canvas(4, 14) + ["-fill", colour, "-draw", "roundrectangle -2,5 3,8 2,2"], f"{prefix}_right.png")
    # Step buttons: "-" at the left end, "+" at the right end; pressed forms darker.
    for name, face, sign in (("spinboxup.png", WHITE, "-"), ("spinboxup_down.png", "#C8D4EA", "-"),
                             ("spinboxdown.png", WHITE, "+"), ("spinboxdown_down.png", "#C8D4EA", "+")):
        draw = ["-fill", BLUE, "-stroke", "none", "-draw", "rectangle 3,5 8,6"]
        if sign == "+":
            draw += ["-draw", "rectangle 5,3 6,8"]
        convert(canvas(12, 12) + ["-fill", face, "-stroke", "#8FA3C8", "-draw",
                                  "roundrectangle 0,0 11,11 2,2"] + draw, name)
    # Vertical slider: track 4 x 58, filled part 4 x 58, thumb 34 x 19.
    convert(canvas(4, 58) + ["-fill", GREY, "-draw", "roundrectangle 0,0 3,57 2,2"], "Slider/SliderV.png")
    convert(canvas(4, 58) + ["-fill", BLUE, "-draw", "roundrectangle 0,0 3,57 2,2"], "Slider/SliderVS.png")
    convert(canvas(34, 19) + ["-fill", WHITE, "-stroke", BLUE, "-strokewidth", "2",
                              "-draw", "roundrectangle 1,1 32,17 5,5",
                              "-stroke", GREY, "-strokewidth", "1", "-draw", "line 10,9 23,9"], "Slider/SliderVB.png")


def spin():
    # The range edit's spin: two halves of 14 x 12 with an arrow each; pressed forms darker.
    for name, face, up in (("spin_up.png", WHITE, True), ("spin_up_click.png", "#C8D4EA", True),
                           ("spin_down.png", WHITE, False), ("spin_down_click.png", "#C8D4EA", False)):
        arrow = "polygon 3,8 10,8 6,4" if up else "polygon 3,4 10,4 6,8"
        convert(canvas(14, 12) + ["-fill", face, "-stroke", "#8FA3C8", "-draw", "rectangle 0,0 13,11",
                                  "-fill", BLUE, "-stroke", "none", "-draw", arrow], name)


def tool_strips():
    # Background pieces of the tool strips, 64 high: left end (471), middle (472), right end (473).
    convert(canvas(16, 64, "#E4EBF7") + ["-fill", "#C5D3EC", "-draw", "rectangle 0,63 15,63",
                                         "-fill", BLUE, "-draw", "rectangle 0,0 3,63"], "bitmap471.png")
    convert(canvas(8, 64, "#E4EBF7") + ["-fill", "#C5D3EC", "-draw", "rectangle 0,63 7,63"], "bitmap472.png")
    convert(canvas(16, 64, "#E4EBF7") + ["-fill", "#C5D3EC", "-draw", "rectangle 0,63 15,63",
                                         "-fill", BLUE, "-draw", "rectangle 12,0 15,63"], "bitmap473.png")


def chart_tabs():
    for side in ("left", "right"):
        normal = "btn_left_noamal.png" if side == "left" else "btn_right_normal.png"
        convert(canvas(100, 24) + ["-fill", WHITE, "-stroke", GREY, "-draw", "rectangle 0,0 99,23"], normal)
        convert(canvas(100, 24) + ["-fill", BLUE, "-stroke", BLUE, "-draw", "rectangle 0,0 99,23"],
                f"btn_{side}_selected.png")


def glyph(kind, colour):
    """Drawing commands for a 24 x 24 top-bar icon."""
    s = ["-fill", "none", "-stroke", colour, "-strokewidth", "2"]
    if kind == "home":
        return s + ["-draw", "polyline 3,12 12,4 21,12", "-draw", "polyline 6,10 6,20 18,20 18,10",
                    "-draw", "rectangle 10,14 14,20"]
    if kind == "option":
        return s + ["-draw", "circle 12,12 12,7", "-strokewidth", "3",
                    "-draw", "line 12,2 12,5", "-draw", "line 12,19 12,22",
                    "-draw", "line 2,12 5,12", "-draw", "line 19,12 22,12"]
    if kind == "statistics":
        return ["-fill", colour, "-stroke", "none", "-draw", "rectangle 4,13 7,20",
                "-draw", "rectangle 10,8 13,20", "-draw", "rectangle 16,4 19,20"]
    if kind == "batch":
        return s + ["-draw", "rectangle 3,9 15,21", "-draw", "polyline 7,5 19,5 19,17",
                    "-draw", "polyline 11,2 22,2 22,13"]
    if kind == "quick":
        return ["-fill", colour, "-stroke", "none", "-draw", "polygon 13,2 5,14 11,14 9,22 19,9 13,9 15,2"]
    if kind == "scan":
        return ["-fill", colour, "-stroke", "none", "-draw", "rectangle 3,5 4,19", "-draw", "rectangle 7,5 9,19",
                "-draw", "rectangle 12,5 12,19", "-draw", "rectangle 15,5 17,19", "-draw", "rectangle 20,5 21,19"]
    if kind == "beeper":
        return s + ["-draw", "polygon 3,9 7,9 12,5 12,19 7,15 3,15", "-draw", "arc 12,7 19,17 -60,60",
                    "-draw", "arc 12,3 23,21 -55,55"]
    if kind == "interface":
        return s + ["-draw", "rectangle 7,3 17,11", "-draw", "line 12,11 12,21", "-draw", "line 9,6 9,8",
                    "-draw", "line 15,6 15,8"]
    if kind == "codes":
        return s + ["-draw", "rectangle 3,3 9,9", "-draw", "rectangle 15,3 21,9", "-draw", "rectangle 3,15 9,21",
                    "-fill", colour, "-draw", "rectangle 14,14 16,16", "-draw", "rectangle 19,19 21,21",
                    "-draw", "rectangle 19,14 21,16", "-draw", "rectangle 14,19 16,21"]
    if kind == "format":
        return s + ["-draw", "line 4,6 20,6", "-draw", "line 4,11 16,11", "-draw", "line 4,16 20,16",
                    "-draw", "line 4,21 12,21"]
    if kind == "advanced":
        return s + ["-draw", "line 4,6 20,6", "-draw", "line 4,12 20,12", "-draw", "line 4,18 20,18",
                    "-fill", colour, "-draw", "circle 8,6 8,4", "-draw", "circle 15,12 15,10",
                    "-draw", "circle 10,18 10,16"]
    raise ValueError(kind)


def top_bar():
    icons = (("home", "home"), ("option", "option"), ("statistics", "statistics"),
             ("batch settings", "batch"), ("quick settings", "quick"), ("advanced setting", "advanced"))
    for name, kind in icons:
        convert(canvas(24, 24) + glyph(kind, BLUE), f"{name}_normal.png")
        convert(canvas(24, 24) + glyph(kind, WHITE), f"{name}_selected.png")
    # Window buttons, 36 x 33, white glyphs on the title strip; pressed/selected forms on a lighter face.
    marks = {
        "about": ["-fill", "none", "-stroke", WHITE, "-strokewidth", "2", "-draw", "circle 18,16 18,8",
                  "-fill", WHITE, "-stroke", "none", "-draw", "rectangle 17,15 19,21", "-draw", "rectangle 17,11 19,12"],
        "min": ["-fill", WHITE, "-stroke", "none", "-draw", "rectangle 12,20 24,21"],
        "max": ["-fill", "none", "-stroke", WHITE, "-strokewidth", "2", "-draw", "rectangle 12,10 24,22"],
        "restore": ["-fill", "none", "-stroke", WHITE, "-strokewidth", "2", "-draw", "rectangle 11,13 21,23",
                    "-draw", "polyline 15,13 15,9 25,9 25,19 21,19"],
        "close": ["-fill", "none", "-stroke", WHITE, "-strokewidth", "2", "-draw", "line 12,10 24,22",
                  "-draw", "line 24,10 12,22"],
    }
    names = {"about": ("about.png", "about_select.png"), "min": ("min_norm.png", "min_down.png"),
             "max": ("max_norm.png", "max_down.png"), "restore": ("restore_norm.png", "restore_down.png"),
             "close": ("close_norm.png", "close_down.png")}
    for key, (normal, down) in names.items():
        convert(canvas(36, 33) + marks[key], normal)
        hot = "#C0392B" if key == "close" else "#2E5AAC"
        convert(canvas(36, 33, hot) + marks[key], down)
    # Title strip: logo (bitmap 4137) and background (4134); page strip background (472).
    convert(canvas(220, 40, DARK) + ["-fill", WHITE, "-draw", "roundrectangle 10,8 34,32 4,4",
                                     "-fill", DARK, "-draw", "polygon 15,13 22,27 29,13 25,13 22,20 19,13",
                                     "-font", FONT, "-pointsize", "20", "-fill", WHITE,
                                     "-annotate", "+44+28", "Vendrix"], "bitmap4137.png")
    convert(canvas(8, 40, DARK), "bitmap4134.png")


def home_page():
    """Device tree, information list and home page action pictures."""
    # Tree glyphs: collapsed and expanded, normal and on the selection colour.
    for name, colour in (("right.png", "#555555"), ("right1.png", WHITE)):
        convert(canvas(16, 16) + ["-fill", colour, "-stroke", "none", "-draw", "polygon 5,3 12,8 5,13"], name)
    for name, colour in (("down.png", "#555555"), ("down1.png", WHITE)):
        convert(canvas(16, 16) + ["-fill", colour, "-stroke", "none", "-draw", "polygon 3,5 13,5 8,12"], name)
    convert(canvas(16, 16) + ["-fill", "#2EA043", "-stroke", "none", "-draw", "circle 8,8 8,2"], "tree_online.png")
    convert(canvas(16, 16) + ["-fill", GREY_DARK, "-stroke", "none", "-draw", "circle 8,8 8,2"], "tree_offline.png")
    convert(canvas(16, 16) + ["-fill", "#E0A000", "-stroke", "none", "-draw", "polygon 8,1 10,6 15,6 11,9 13,15 8,11 3,15 5,9 1,6 6,6"],
            "mainDevice.png")
    convert(canvas(16, 16) + ["-fill", "#D04020", "-stroke", "none", "-draw", "circle 8,8 8,1"], "busy.png")
    # Row icons: add, locate (sound) and rename, normal and selected.
    for suffix, colour in (("", "#444444"), ("1", WHITE)):
        s = ["-fill", "none", "-stroke", colour, "-strokewidth", "2"]
        convert(canvas(20, 20) + s + ["-draw", "line 10,3 10,17", "-draw", "line 3,10 17,10"], f"add{suffix}.png")
        convert(canvas(20, 20) + s + ["-draw", "polygon 3,8 7,8 12,4 12,16 7,12 3,12",
                                      "-draw", "arc 12,6 18,14 -60,60"], f"sound{suffix}.png")
        convert(canvas(20, 20) + s + ["-draw", "line 4,16 14,6", "-draw", "line 12,4 16,8",
                                      "-draw", "line 3,17 7,17"], f"rename{suffix}.png")
    # Scroll bars of the tree (Node*) and of the information list (Panel*).
    for prefix in ("Node", "Panel"):
        convert(canvas(12, 12, "#E0E0E0") + ["-fill", GREY_DARK, "-stroke", "none", "-draw", "polygon 2,8 10,8 6,3"],
                f"{prefix}Up.png")
        convert(canvas(12, 12, "#E0E0E0") + ["-fill", GREY_DARK, "-stroke", "none", "-draw", "polygon 2,4 10,4 6,9"],
                f"{prefix}Down.png")
        rounded(12, 44, "#B8B8B8", "#A0A0A0", 5, f"{prefix}Scroll.png")
    # Top bar of the home page: tab states and the refresh and group icons.
    convert(canvas(40, 46, "#E6E6E6"), "bitmap4409.png")
    convert(canvas(40, 46, FACE) + ["-fill", BLUE, "-stroke", "none", "-draw", "rectangle 0,42 39,45"], "bitmap4410.png")
    convert(canvas(24, 24) + ["-fill", "none", "-stroke", "#444444", "-strokewidth", "2",
                              "-draw", "arc 4,4 20,20 30,330", "-draw", "polyline 16,3 20,7 15,9"], "bitmap411.png")
    convert(canvas(24, 24) + ["-fill", "none", "-stroke", "#444444", "-strokewidth", "2",
                              "-draw", "rectangle 3,5 21,19", "-draw", "line 3,10 21,10"], "bitmap467.png")
    # Action buttons: face and icon in two states.
    for name, kind in (("adv", "quick"), ("cfg", "advanced"), ("editgroup", "batch"), ("net", "option"),
                       ("upgrade", "home")):
        convert(canvas(24, 24) + glyph(kind, "#333333"), f"{name}0.png")
        convert(canvas(24, 24) + glyph(kind, WHITE), f"{name}1.png")


def update_check():
    """The badge of an offered update (bitmap 4346): a red oval with the word new."""
    convert(canvas(65, 24) + ["-fill", "#D42020", "-stroke", "#A01010", "-strokewidth", "1",
                              "-draw", "ellipse 32,11.5 31,10.5 0,360",
                              "-font", FONT, "-pointsize", "14", "-fill", WHITE, "-stroke", "none",
                              "-gravity", "center", "-annotate", "+0+0", "new"], "bitmap4346.png")


def corner(size, centre, frame, inside, outside, name):
    """One rounded corner: the arc's centre at `centre`, outside the arc `outside`."""
    cx, cy = centre
    args = canvas(size, size, outside) + ["-fill", inside, "-stroke", frame,
                                          "-draw", f"circle {cx},{cy} {cx},{cy - size + 1 if cy else size - 1}"]
    convert(args, name)


def navigation():
    """Title column, tab strips, on/off panels and the info grid."""
    # Title column: node icons (dark on the light button, white when selected) and the scroll thumb.
    for name, kind in (("nav_scanning", "scan"), ("nav_beeper", "beeper"), ("nav_interface", "interface"),
                       ("nav_codes", "codes"), ("nav_format", "format"), ("nav_system", "option")):
        convert(canvas(24, 24) + glyph(kind, "#333333"), f"{name}0.png")
        convert(canvas(24, 24) + glyph(kind, WHITE), f"{name}1.png")
    rounded(10, 44, "#7F9CCB", "#5F7FB5", 4, "tabScorll.png")
    # Rounded corners of the switch panels (panel RGB(235, 235, 235) on the container's RGB(240, 240, 240)).
    for name, centre in (("tab_lefttop.png", (6, 6)), ("tab_righttop.png", (0, 6)),
                         ("tab_leftbottom.png", (6, 0)), ("tab_rightbottom.png", (0, 0))):
        corner(7, centre, "#C8C8C8", "#EBEBEB", FACE, name)
    # Frame of the info grid: corners, and the pieces stretched along its sides and between rows.
    for name, centre in (("lefttop.png", (6, 6)), ("righttop.png", (0, 6)),
                         ("leftbottom.png", (6, 0)), ("rightbottom.png", (0, 0))):
        corner(7, centre, "#C8C8C8", "none", FACE, name)
    convert(canvas(4, 1, "#C8C8C8"), "row.png")
    convert(canvas(1, 4, "#C8C8C8"), "column.png")


def quick_selection():
    """Quick device selection tool (Images/tool/): step badge, block title, the mil
    calculator button, the readers and the installation picture."""
    badge = "#458A94"   # RGB(69, 138, 148)
    convert(canvas(60, 28) + ["-fill", badge, "-draw", "roundrectangle 0,0 59,27 6,6"], "tool/step.png")
    convert(canvas(200, 28, WHITE) + ["-fill", badge, "-draw", "rectangle 0,0 3,27",
                                      "-fill", "#D8D8D8", "-draw", "rectangle 0,27 199,27"], "tool/title.png")
    # The mil calculator button: outlined at rest (help1), filled when hovered or pressed (help).
    for name, face, mark in (("tool/help1.png", "none", BLUE), ("tool/help.png", BLUE, WHITE)):
        convert(canvas(24, 24) + ["-fill", face, "-stroke", BLUE, "-strokewidth", "2",
                                  "-draw", "circle 11.5,11.5 11.5,1.5",
                                  "-stroke", "none", "-fill", mark, "-font", FONT, "-pointsize", "15",
                                  "-gravity", "center", "-annotate", "+0+0", "?"], name)
    # Readers seen from the front: housing, lens and status light.
    for name, body, ring in (("tool/reader_fixed.png", "#4A4F57", "#9AA3AE"),
                             ("tool/reader_liquid.png", "#2F6F78", "#E0B040")):
        convert(canvas(160, 120) + ["-fill", body, "-draw", "roundrectangle 8,14 151,105 12,12",
                                    "-fill", "#23262B", "-draw", "rectangle 20,0 140,14",
                                    "-fill", ring, "-draw", "circle 80,60 80,26",
                                    "-fill", "#111318", "-draw", "circle 80,60 80,36",
                                    "-fill", "#5A7CC0", "-draw", "circle 72,52 72,47",
                                    "-fill", "#3CB371", "-draw", "circle 134,28 134,24"], name)
    # The installation seen from the side: the reader's view cone from the top
    # down to the field on the belt. The result texts are written at marks in this
    # picture's pixels: range (130, 112) on the dark depth-of-field band, height
    # (226, 62) right of its dimension line, field width (124, 294) below the width
    # line, field height (10, 226) left of the height line.
    arrow = ["-fill", "none", "-stroke", "#555555", "-strokewidth", "1"]
    convert(canvas(340, 320) + [
        "-fill", "#1F4E5A", "-stroke", "none", "-draw", "rectangle 100,104 330,142",
        "-fill", "#6FA8DC80", "-draw", "polygon 150,0 80,206 220,206",
        "-fill", "none", "-stroke", BLUE, "-strokewidth", "2",
        "-draw", "line 150,0 80,206", "-draw", "line 150,0 220,206",
        "-fill", "#9E9E9E", "-stroke", "none", "-draw", "rectangle 20,270 320,278",
        "-fill", "#DCE6F5", "-stroke", BLUE, "-strokewidth", "2",
        "-draw", "polygon 80,206 220,206 238,268 62,268",
        "-fill", "#222222", "-stroke", "none",
        "-draw", "rectangle 128,226 131,248", "-draw", "rectangle 135,226 136,248",
        "-draw", "rectangle 140,226 144,248", "-draw", "rectangle 148,226 149,248",
        "-draw", "rectangle 153,226 156,248", "-draw", "rectangle 160,226 161,248",
        "-draw", "rectangle 165,226 168,248"] + arrow + [
        "-draw", "line 222,2 222,237", "-draw", "polyline 218,8 222,2 226,8", "-draw", "polyline 218,231 222,237 226,231",
        "-draw", "line 62,282 238,282", "-draw", "polyline 68,278 62,282 68,286", "-draw", "polyline 232,278 238,282 232,286",
        "-draw", "line 56,206 56,268", "-draw", "polyline 52,212 56,206 60,212", "-draw", "polyline 52,262 56,268 60,262",
    ], "tool/topview.png")


def group_caption():
    # The group caption row: its icon, and the expand button expanded (chevron
    # down) and collapsed (chevron right), 22 x 22.
    convert(canvas(16, 16) + ["-fill", TEAL, "-stroke", "none", "-draw", "roundrectangle 1,1 14,14 3,3",
                              "-fill", WHITE, "-draw", "rectangle 4,5 11,6", "-draw", "rectangle 4,9 11,10"],
            "bitmap4144.png")
    chevron = ["-fill", "none", "-stroke", GREY_DARK, "-strokewidth", "2"]
    convert(canvas(22, 22) + chevron + ["-draw", "polyline 6,9 11,14 16,9"], "bitmap4143.png")
    convert(canvas(22, 22) + chevron + ["-draw", "polyline 9,6 14,11 9,16"], "bitmap4142.png")


def group_tree():
    """Group tree: offline overlay, move buttons, move-into-group arrow, horizontal bar arrows."""
    # Laid over an offline member's picture: a half-transparent grey veil.
    convert(canvas(38, 38, "#C0C0C0A0"), "t.png")
    for name, poly in (("move-up.png", "polygon 5,15 12,6 19,15"), ("move-down.png", "polygon 5,9 19,9 12,18")):
        convert(canvas(24, 24) + ["-fill", WHITE, "-stroke", "none", "-draw", poly], name)
    convert(canvas(20, 20) + ["-fill", "none", "-stroke", BLUE, "-strokewidth", "2",
                              "-draw", "line 3,10 16,10", "-draw", "polyline 11,5 16,10 11,15"], "groupright.png")
    for name, poly in (("spin_left.png", "polygon 8,2 3,6 8,10"), ("spin_right.png", "polygon 4,2 9,6 4,10")):
        convert(canvas(12, 12, "#D6D6D6") + ["-fill", "#555555", "-stroke", "none", "-draw", poly], name)


def group_editor():
    """Group editor page: return arrow, new-group and save icons, group expanders."""
    convert(canvas(32, 32) + ["-fill", "none", "-stroke", "#444444", "-strokewidth", "2",
                              "-draw", "polyline 14,9 7,16 14,23", "-draw", "line 7,16 25,16"], "return0.png")
    for suffix, colour in (("0", "#333333"), ("1", WHITE)):
        s = ["-fill", "none", "-stroke", colour, "-strokewidth", "2"]
        convert(canvas(24, 24) + s + ["-draw", "rectangle 2,6 14,18", "-draw", "line 18,7 18,17",
                                      "-draw", "line 13,12 23,12"], f"newgroup{suffix}.png")
        convert(canvas(24, 24) + s + ["-draw", "rectangle 3,3 21,21", "-draw", "rectangle 7,3 17,9",
                                      "-draw", "rectangle 7,14 17,21"], f"savedevice{suffix}.png")
    # Expanders of the groups tree: collapsed points up, expanded down.
    for name, colour, poly in (("groupup.png", "#555555", "polygon 3,11 13,11 8,4"),
                               ("groupup1.png", WHITE, "polygon 3,11 13,11 8,4"),
                               ("groupdown.png", "#555555", "polygon 3,5 13,5 8,12"),
                               ("groupdown1.png", WHITE, "polygon 3,5 13,5 8,12")):
        convert(canvas(16, 16) + ["-fill", colour, "-stroke", "none", "-draw", poly], name)


def led_pictures():
    """Device pictures of the LED rows: each model's picture with its LEDs dark
    (…src) and glowing (…Red), the LED areas where the panels look for them."""
    models = {
        "100": ((500, 280), [[(130, 20, 370, 100)], [(130, 200, 370, 250)], [(372, 40, 460, 240)],
                             [(30, 40, 128, 240)]]),
        "180": ((500, 280), [[(100, 48, 180, 124)], [(320, 164, 400, 240)], [(100, 164, 180, 240)],
                             [(320, 48, 400, 124)]]),
        "800": ((500, 480), [[(172, 70, 330, 120)], [(172, 400, 330, 440)], [(78, 78, 124, 364)],
                             [(380, 78, 420, 364)]]),
        "300_1": ((500, 620), [[(130, 110, 370, 170)], [(90, 190, 410, 260)], [(90, 440, 410, 500)],
                               [(130, 520, 370, 580)]]),
        "300_2": ((500, 640), [[(120, 100, 370, 180)], [(80, 180, 420, 270)], [(80, 424, 420, 510)],
                               [(120, 510, 370, 600)]]),
        "300": ((500, 680), [[(94, 60, 400, 110)], [(404, 112, 450, 580)], [(94, 580, 400, 630)],
                             [(50, 112, 92, 580)], [(106, 124, 240, 222), (192, 222, 222, 254)],
                             [(260, 124, 394, 222), (276, 222, 310, 254)],
                             [(260, 470, 394, 566), (276, 436, 310, 470)],
                             [(106, 470, 240, 566), (192, 436, 222, 470)],
                             [(110, 230, 168, 284), (336, 230, 390, 284)],
                             [(110, 400, 168, 456), (336, 400, 390, 456)]]),
    }
    for model, ((w, h), leds) in models.items():
        stem, _, variant = model.partition("_")
        suffix = "_" + variant if variant else ""
        body = canvas(w, h, FACE) + ["-fill", "#B9BEC6", "-stroke", "#5E6670", "-strokewidth", "3",
                                     "-draw", f"roundrectangle 8,8 {w - 9},{h - 9} 28,28",
                                     "-fill", "#9DA3AC", "-stroke", "none",
                                     "-draw", f"circle {w // 2},{h // 2} {w // 2 + min(w, h) // 8},{h // 2}"]
        for name, fill, stroke in (("src", "#4A4F57", "#2E3238"), ("Red", "#FF2A2A", "#B00000")):
            args = list(body) + ["-fill", fill, "-stroke", stroke, "-strokewidth", "2"]
            for led in leds:
                for (x1, y1, x2, y2) in led:
                    args += ["-draw", f"rectangle {x1},{y1} {x2 - 1},{y2 - 1}"]
            convert(args, f"Bastel{stem}{name}{suffix}.png")


def example_pictures():
    """Pictures of the IMAGE rows (Images/ex/), one per language: where the fixed
    reader's lighting LEDs sit, numbered as the LED row numbers them."""
    for name, title, font in (("fixed_leds_en.png", "Lighting LEDs", FONT),
                              ("fixed_leds_cn.png", "照明灯位置", "Noto-Sans-CJK-SC")):
        args = canvas(320, 200, FACE) + [
            "-fill", "#B9BEC6", "-stroke", "#5E6670", "-strokewidth", "2",
            "-draw", "roundrectangle 90,40 230,180 14,14",
            "-fill", "#9DA3AC", "-stroke", "none", "-draw", "circle 160,110 186,110",
            "-fill", "#FF2A2A", "-stroke", "#B00000", "-strokewidth", "1",
            "-draw", "rectangle 120,52 200,64", "-draw", "rectangle 120,156 200,168",
            "-draw", "rectangle 212,80 222,140", "-draw", "rectangle 98,80 108,140",
            "-fill", "#333333", "-stroke", "none", "-font", FONT, "-pointsize", "12",
            "-draw", "text 156,48 '1'", "-draw", "text 156,182 '2'", "-draw", "text 228,114 '3'",
            "-draw", "text 84,114 '4'",
            "-font", font, "-pointsize", "16", "-draw", f"text 10,24 '{title}'"]
        convert(args, "ex/" + name)


def data_format_pictures():
    # The delete icon of command rows and the close button of a rule.
    cross = ["-fill", "none", "-strokewidth", "2", "-draw", "line 6,6 13,13", "-draw", "line 13,6 6,13"]
    convert(canvas(20, 20) + ["-fill", "#C0392B", "-stroke", "none", "-draw", "circle 9.5,9.5 9.5,1"] +
            ["-stroke", WHITE] + cross, "delete.png")
    big = ["-fill", "none", "-strokewidth", "2", "-draw", "line 7,7 16,16", "-draw", "line 16,7 7,16"]
    convert(canvas(24, 24) + ["-stroke", GREY_DARK] + big, "close2.png")
    convert(canvas(24, 24) + ["-fill", "#C0392B", "-stroke", "none", "-draw", "circle 11.5,11.5 11.5,1"] +
            ["-stroke", WHITE] + big, "close3.png")


def result_panel():
    # Picture buttons of the decode-result panel, 38 x 35: normal (0) and pressed (1).
    shapes = {
        "clear": ["-draw", "line 12,10 26,24", "-draw", "line 26,10 12,24"],
        "copy": ["-fill", "none", "-draw", "rectangle 10,8 22,22", "-draw", "rectangle 15,13 27,27"],
        "report": ["-fill", "none", "-draw", "rectangle 11,7 27,28", "-draw", "line 14,13 24,13",
                   "-draw", "line 14,18 24,18", "-draw", "line 14,23 20,23"],
        "reset": ["-fill", "none", "-draw", "arc 10,8 28,26 40,320", "-draw", "polyline 24,6 27,10 22,12"],
        "custom": ["-draw", "line 10,11 28,11", "-draw", "line 10,17 28,17", "-draw", "line 10,23 28,23",
                   "-fill", BLUE, "-draw", "rectangle 13,9 16,13", "-draw", "rectangle 21,15 24,19",
                   "-draw", "rectangle 15,21 18,25"],
    }
    for name, draw in shapes.items():
        for state, (bg, fg) in enumerate(((FACE, GREY_DARK), (GREY, BLUE))):
            convert(canvas(38, 35, bg) + ["-stroke", fg, "-strokewidth", "2"] + draw, f"{name}{state}.png")
    # Corners of the panel, 6 x 6.
    for i, draw in enumerate(("rectangle 0,0 5,0", "rectangle 0,0 5,0", "rectangle 0,5 5,5", "rectangle 0,5 5,5"), 1):
        convert(canvas(6, 6, FACE) + ["-fill", GREY, "-draw", draw], f"0{i}.png")


def thumb_strip():
    """Scroll thumb of the thumbnail strip, 12 x 60, stretched to the thumb's size."""
    rounded(12, 60, "#BEBEBE", stroke="#E6E6E6", radius=5, name="ThumbCtrlScorll.png")


def image_toolbar():
    """The floating tool strip over the image view: light glyphs on its dark face,
    white while the pointer is over a button."""
    face = "#393A3C"
    glyphs = {
        "getimg": ["-fill", "none", "-draw", "rectangle 5,8 21,20", "-draw", "circle 13,14 13,17",
                   "-draw", "rectangle 9,5 14,8"],
        "play": ["-draw", "polygon 9,6 20,13 9,20"],
        "save": ["-fill", "none", "-draw", "rectangle 6,6 20,20", "-draw", "rectangle 9,6 17,11",
                 "-draw", "rectangle 9,15 17,20"],
        "imageSettings": ["-fill", "none", "-draw", "circle 13,13 13,17", "-draw", "line 13,5 13,8",
                          "-draw", "line 13,18 13,21", "-draw", "line 5,13 8,13", "-draw", "line 18,13 21,13"],
        "zoomin": ["-fill", "none", "-draw", "circle 11,11 11,17", "-draw", "line 16,16 21,21",
                   "-draw", "line 8,11 14,11", "-draw", "line 11,8 11,14"],
        "zoomout": ["-fill", "none", "-draw", "circle 11,11 11,17", "-draw", "line 16,16 21,21",
                    "-draw", "line 8,11 14,11"],
        "Restore": ["-fill", "none", "-draw", "rectangle 6,6 20,20", "-draw", "line 10,13 16,13"],
        "stop": ["-draw", "rectangle 8,8 18,18"],
        "trg": ["-draw", "polygon 14,4 8,14 13,14 11,22 18,11 13,11"],
        "autosave": ["-fill", "none", "-draw", "rectangle 6,6 20,20", "-draw", "rectangle 9,15 17,20",
                     "-draw", "arc 8,4 18,12 180,360"],
        "cut": ["-fill", "none", "-draw", "circle 8,18 8,21", "-draw", "circle 18,18 18,21",
                "-draw", "line 10,16 18,5", "-draw", "line 16,16 8,5"],
        "autofocus": ["-fill", "none", "-draw", "polyline 5,10 5,5 10,5", "-draw", "polyline 16,5 21,5 21,10",
                      "-draw", "polyline 5,16 5,21 10,21", "-draw", "polyline 16,21 21,21 21,16",
                      "-draw", "circle 13,13 13,15"],
        "roi": ["-fill", "none", "-draw", "rectangle 6,6 20,20", "-draw", "line 13,9 13,17",
                "-draw", "line 9,13 17,13"],
    }
    for name, draw in glyphs.items():
        for state, colour in enumerate(("#C8C8C8", WHITE)):
            convert(canvas(26, 26, face) + ["-stroke", colour, "-fill", colour, "-strokewidth", "2"] + draw,
                    f"{name}{state}.png")
    for name, points in (("expand", "11,7 5,13 11,19"), ("retract", "5,7 11,13 5,19")):
        for suffix, colour in (("", "#C8C8C8"), ("1", WHITE)):
            convert(canvas(16, 26, face) + ["-stroke", colour, "-fill", "none", "-strokewidth", "2",
                                            "-draw", f"polyline {points}"], f"{name}{suffix}.png")


def quick_column():
    """The quick view's big buttons: live image, focus target, self-learning,
    read test and trigger, each at rest, selected and disabled."""
    glyphs = {
        "image": ["-fill", "none", "-draw", "rectangle 6,10 34,30", "-draw", "circle 20,20 20,26",
                  "-draw", "rectangle 14,6 22,10"],
        "target": ["-fill", "none", "-draw", "circle 20,20 20,30", "-draw", "circle 20,20 20,24",
                   "-draw", "line 20,4 20,12", "-draw", "line 20,28 20,36", "-draw", "line 4,20 12,20",
                   "-draw", "line 28,20 36,20"],
        "learning": ["-fill", "none", "-draw", "polygon 20,6 36,14 20,22 4,14", "-draw", "polyline 10,18 10,28 30,28 30,18",
                     "-draw", "line 36,14 36,26"],
        "test": ["-fill", "none", "-draw", "rectangle 8,6 32,34", "-draw", "polyline 13,20 18,26 28,13"],
        "trigger": ["-fill", "none", "-draw", "polygon 22,4 10,22 19,22 16,36 30,16 21,16 25,4"],
    }
    # The files of the three states (rest, selected, disabled) as the buttons name them.
    names = {"image": ("image1", "image", "image2"), "target": ("target", "target1", "target2"),
             "learning": ("learning1", "learning", "learning2"), "test": ("test1", "test", "test2"),
             "trigger": ("trigger1", "trigger", "trigger2")}
    for kind, draw in glyphs.items():
        # The selected face is the accent colour: the selected picture is white on it,
        # as the selected caption is.
        for name, colour in zip(names[kind], (GREY_DARK, WHITE, GREY)):
            convert(canvas(40, 40) + ["-stroke", colour, "-strokewidth", "3"] + draw, f"{name}.png")
def image_view():
    """Scroll thumbs of the zoomed device image (stretched into 3-pixel thumbs)."""
    convert(canvas(4, 40) + ["-fill", "#9CB4DC", "-stroke", "none", "-draw", "rectangle 0,0 3,39"],
            "ImageScorllV.png")
    convert(canvas(40, 4) + ["-fill", "#9CB4DC", "-stroke", "none", "-draw", "rectangle 0,0 39,3"],
            "ImageScorllH.png")


def printer_glyph(colour):
    """A printer, 32 x 32: paper in, body, paper out."""
    return ["-fill", "none", "-stroke", colour, "-strokewidth", "2",
            "-draw", "rectangle 9,3 23,10", "-draw", "roundrectangle 3,10 29,22 3,3",
            "-draw", "rectangle 9,18 23,29", "-draw", "line 12,23 20,23", "-draw", "line 12,26 18,26",
            "-fill", colour, "-stroke", "none", "-draw", "circle 24,14 24,15"]


def print_preview():
    """Print preview toolbar: button faces (also the setting-code window's tabs),
    the separator under the toolbar and the six icons, at rest (dark) and hot (blue)."""
    # Faces, stretched with corners of 10 x 6 kept: flat on the toolbar at rest, white
    # with a blue foot when chosen or under the pointer, paler when disabled.
    convert(canvas(60, 36, "#ECECEC") + ["-fill", "#D4D4D4", "-draw", "rectangle 0,35 59,35"], "btnNorm.png")
    convert(canvas(60, 36) + ["-fill", WHITE, "-stroke", "#C8C8C8", "-draw", "roundrectangle 0,0 59,40 5,5",
                              "-stroke", "none", "-fill", BLUE, "-draw", "rectangle 0,32 59,35"], "btnselect.png")
    convert(canvas(60, 36, "#F2F2F2") + ["-fill", "#E0E0E0", "-draw", "rectangle 0,35 59,35"], "btndis.png")
    # Separator below the toolbar: a line fading into the page.
    convert(canvas(8, 6, "#FCFCFC") + ["-fill", "#C8C8C8", "-draw", "rectangle 0,0 7,0",
                                       "-fill", "#DEDEDE", "-draw", "rectangle 0,1 7,1",
                                       "-fill", "#ECECEC", "-draw", "rectangle 0,2 7,2",
                                       "-fill", "#F6F6F6", "-draw", "rectangle 0,3 7,3"], "seq.png")
    magnifier = ["-fill", "none", "-strokewidth", "2", "-draw", "circle 13,13 13,22", "-strokewidth", "4",
                 "-draw", "line 20,20 28,28", "-strokewidth", "2"]
    icons = {
        "printer": lambda c: printer_glyph(c),
        "PrintSelect": lambda c: printer_glyph(c) + ["-fill", WHITE, "-stroke", c, "-strokewidth", "2",
                                                     "-draw", "circle 25,25 25,31",
                                                     "-draw", "polyline 22,25 24,27 28,23"],
        "zoom_in": lambda c: ["-stroke", c] + magnifier + ["-draw", "line 9,13 17,13", "-draw", "line 13,9 13,17"],
        "zoom_out": lambda c: ["-stroke", c] + magnifier + ["-draw", "line 9,13 17,13"],
        "undo": lambda c: ["-fill", "none", "-stroke", c, "-strokewidth", "2", "-draw", "rectangle 4,6 28,26",
                           "-fill", c, "-stroke", "none", "-font", FONT, "-pointsize", "11",
                           "-gravity", "center", "-annotate", "+0+0", "1:1"],
        "cancel": lambda c: ["-fill", "none", "-stroke", c, "-strokewidth", "2", "-draw", "circle 16,16 16,3",
                             "-strokewidth", "3", "-draw", "line 11,11 21,21", "-draw", "line 21,11 11,21"],
    }
    for name, draw in icons.items():
        convert(canvas(32, 32) + draw("#444444"), f"{name}.png")
        convert(canvas(32, 32) + draw(BLUE), f"{name}1.png")


def configuration_window():
    """The configuration window's print button icon (20 x 20): dark at rest
    (print1), white on the selected face (print0); the group tree's text button face,
    on which the tree writes its button texts in white on the selected row: a mid
    blue that white reads well on and that stands apart from the row's dark blue."""
    for name, colour in (("print1.png", "#333333"), ("print0.png", WHITE)):
        convert(canvas(20, 20) + ["-fill", "none", "-stroke", colour, "-strokewidth", "2",
                                  "-draw", "rectangle 6,2 14,6", "-draw", "roundrectangle 2,6 18,14 2,2",
                                  "-draw", "rectangle 6,11 14,18"], name)
    rounded(100, 24, BLUE_LIGHT, "#7F9CCB", 4, "groupBtn.png")


def login_page():
    """The server window's login page: background band, greeting, login box and logo.
    The page is offered with the Chinese texts only, so its words are Chinese."""
    cjk = "Noto-Sans-CJK-SC"
    # Background band, stretched over the page below the logo strip.
    convert(["-size", "800x380", "gradient:#0C3484-#2A5CB8",
             "-fill", "#FFFFFF14", "-stroke", "none", "-draw", "circle 140,330 140,120",
             "-draw", "circle 330,40 330,-60", "-fill", "#FFFFFF0C", "-draw", "circle 700,360 700,160"], "bk.png")
    # Greeting on the band, left of the login box.
    convert(canvas(420, 140) + ["-fill", WHITE, "-font", cjk, "-pointsize", "40", "-draw", "text 10,70 '欢迎登录'",
                                "-pointsize", "20", "-draw", "text 12,112 '项目管理与设备远程更新'"], "welcome.png")
    # Login box: its title, and the captions left of the two edits (user name at
    # y 101..139, password at y 163..202, both from x 72).
    convert(canvas(310, 300) + ["-fill", WHITE, "-stroke", "#C8D3E6", "-strokewidth", "1",
                                "-draw", "roundrectangle 0,0 309,299 8,8",
                                "-fill", BLUE, "-stroke", "none", "-font", cjk, "-pointsize", "22",
                                "-draw", "text 111,52 '用户登录'",
                                "-fill", "#D9D9D9", "-draw", "rectangle 20,70 289,70",
                                "-fill", "#333333", "-pointsize", "16",
                                "-draw", "text 14,126 '用户名'", "-draw", "text 30,189 '密码'"], "login.png")
    # Logo at the top right of the page: the program's mark and name.
    convert(canvas(170, 48) + ["-fill", BLUE, "-draw", "roundrectangle 2,4 41,43 6,6",
                               "-fill", WHITE, "-draw", "polygon 10,12 21,36 32,12 27,12 21,26 15,12",
                               "-font", FONT, "-pointsize", "24", "-fill", BLUE, "-draw", "text 50,34 'Vendrix'"],
            "logo.png")


def program_icon():
    """The program's icon (resource 128): the mark of the title strip on a blue
    tile, with a row of bars below it."""
    convert(canvas(64, 64) + ["-fill", BLUE, "-stroke", "none", "-draw", "roundrectangle 1,1 62,62 12,12",
                              "-fill", WHITE, "-draw", "polygon 12,9 32,44 52,9 43,9 32,29 21,9",
                              "-draw", "rectangle 12,49 14,56", "-draw", "rectangle 18,49 19,56",
                              "-draw", "rectangle 23,49 26,56", "-draw", "rectangle 30,49 31,56",
                              "-draw", "rectangle 35,49 38,56", "-draw", "rectangle 42,49 43,56",
                              "-draw", "rectangle 47,49 51,56"], "bitmap128.png")


def main():
    os.makedirs(OUT, exist_ok=True)
    faces()
    help_button()
    sliders()
    spin()
    tool_strips()
    chart_tabs()
    top_bar()
    home_page()
    group_tree()
    group_editor()
    update_check()
    navigation()
    quick_selection()
    group_caption()
    led_pictures()
    example_pictures()
    data_format_pictures()
    result_panel()
    image_toolbar()
    quick_column()
    thumb_strip()
    image_view()
    print_preview()
    configuration_window()
    login_page()
    program_icon()


if __name__ == "__main__":
    main()

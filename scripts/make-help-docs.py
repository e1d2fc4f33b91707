#!/usr/bin/env python3
"""Writes the script editor's help documents doc/js_en.pdf and doc/js_cn.pdf.

Plain one-page PDFs written by hand: the English one in the standard Helvetica
font, the Chinese one in the standard CJK font STSong-Light (not embedded; PDF
viewers supply an installed Chinese font for it)."""
import os
import sys

EN = [
    "Device script",
    "",
    "The script row holds the script that the reader runs when it decodes a code.",
    "The script is written in JavaScript. It may call the functions that the",
    "connected reader offers; the editor learns their names when the device is read.",
    "",
    "Check: the syntax is checked while you type. The status shows OK or ERROR.",
    "When the editor loses the focus, a script that passes the check becomes the",
    "new value of the setting; a script with an error is never written.",
    "The check only reads the script; it never runs it.",
    "",
    "Import: reads a .js file (UTF-16 with a byte-order mark, UTF-8, or the",
    "system's code page) into the editor and checks it.",
    "Export: writes the editor's text to a .js file in the system's code page.",
    "You are warned first when a character cannot be stored in that code page.",
    "",
    "Save the settings to write the script to the reader.",
]

CN = [
    "设备脚本",
    "",
    "脚本设置保存读码器在解码时运行的脚本。脚本使用 JavaScript 编写，",
    "可以调用所连接的读码器提供的函数；读取设备时编辑器会获得这些函数名。",
    "",
    "检查：输入时检查语法，状态显示 OK 或 ERROR。",
    "编辑器失去焦点时，通过检查的脚本成为该设置的新值；有错误的脚本不会写入。",
    "检查只读取脚本，不会运行脚本。",
    "",
    "导入：把 .js 文件（带字节顺序标记的 UTF-16、UTF-8 或系统代码页）读入编辑器并检查。",
    "导出：把编辑器中的文本按系统代码页写入 .js 文件。",
    "如有字符无法保存到该代码页，导出前会先提示。",
    "",
    "保存设置后，脚本写入读码器。",
]


def pdf(objects):
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for i, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for off in offsets:
        out += b"%010d 00000 n \n" % off
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


def stream(data):
    return b"<< /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"


def page_text(lines, encode, size=11, title=16):
    ops = [b"BT", b"/F1 %d Tf" % title, b"56 780 Td", encode(lines[0]) + b" Tj", b"/F1 %d Tf" % size, b"0 -28 Td"]
    for line in lines[1:]:
        ops.append(encode(line) + b" Tj")
        ops.append(b"0 -17 Td")
    ops.append(b"ET")
    return b"\n".join(ops)


def latin(text):
    return b"(" + text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)").encode("latin-1") + b")"


def ucs2(text):
    return b"<" + text.encode("utf-16-be").hex().upper().encode() + b">"


def document(content, font):
    return pdf([
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
        b"/Contents 5 0 R >>",
    ] + font + [stream(content)])


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "doc")
    os.makedirs(folder, exist_ok=True)
    english = document(page_text(EN, latin), [b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"])
    chinese = pdf([
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
        b"/Contents 5 0 R >>",
        b"<< /Type /Font /Subtype /Type0 /BaseFont /STSong-Light /Encoding /UniGB-UCS2-H "
        b"/DescendantFonts [6 0 R] >>",
        stream(page_text(CN, ucs2)),
        b"<< /Type /Font /Subtype /CIDFontType0 /BaseFont /STSong-Light "
        b"/CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) /Supplement 2 >> /FontDescriptor 7 0 R >>",
        b"<< /Type /FontDescriptor /FontName /STSong-Light /Flags 6 /FontBBox [-25 -254 1000 880] "
        b"/ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 880 /StemV 93 >>",
    ])
    for name, data in (("js_en.pdf", english), ("js_cn.pdf", chinese)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())

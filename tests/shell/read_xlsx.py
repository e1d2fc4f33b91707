#!/usr/bin/env python3
"""Reads an .xlsx workbook with the standard library only, as a check that is
independent of the writer. Prints one line per sheet ("sheet <name> <rows>")
and one line per requested cell ("cell <sheet> <ref> <text>")."""
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {
    "m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "p": "http://schemas.openxmlformats.org/package/2006/relationships",
}


def text_of(node):
    return "".join(t.text or "" for t in node.iter("{%s}t" % NS["m"]))


def main():
    path, wanted = sys.argv[1], sys.argv[2:]
    with zipfile.ZipFile(path) as z:
        book = ET.fromstring(z.read("xl/workbook.xml"))
        rels = ET.fromstring(z.read("xl/_rels/workbook.xml.rels"))
        targets = {r.get("Id"): r.get("Target") for r in rels.findall("p:Relationship", NS)}
        shared = []
        if "xl/sharedStrings.xml" in z.namelist():
            sst = ET.fromstring(z.read("xl/sharedStrings.xml"))
            shared = [text_of(si) for si in sst.findall("m:si", NS)]
        for sheet in book.find("m:sheets", NS).findall("m:sheet", NS):
            name = sheet.get("name")
            target = targets[sheet.get("{%s}id" % NS["r"])].lstrip("/")
            if not target.startswith("xl/"):
                target = "xl/" + target
            data = ET.fromstring(z.read(target))
            rows = data.find("m:sheetData", NS).findall("m:row", NS)
            print("sheet %s %d" % (name, len(rows)))
            cells = {}
            for row in rows:
                for c in row.findall("m:c", NS):
                    kind = c.get("t")
                    if kind == "s":
                        value = shared[int(c.find("m:v", NS).text)]
                    elif kind == "inlineStr":
                        value = text_of(c.find("m:is", NS))
                    else:
                        v = c.find("m:v", NS)
                        value = v.text if v is not None else ""
                    cells[c.get("r")] = value
            for want in wanted:
                sheet_name, ref = want.split("!")
                if sheet_name == name:
                    print("cell %s %s %s" % (name, ref, cells.get(ref, "<none>")))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Reads an evaluation job as a reader would: hexadecimal digits of bytes in a
code page, then JSON. Prints one line per member (strings as they stand, the
configuration as compact JSON) so that a test can compare them with what was typed."""
import json
import sys

CODECS = {"936": "gbk", "1252": "cp1252", "437": "cp437", "932": "cp932", "949": "cp949"}


def main():
    text, codepage = sys.argv[1], sys.argv[2]
    if any(c not in "0123456789ABCDEF" for c in text):
        print("not upper-case hexadecimal")
        return 1
    job = json.loads(bytes.fromhex(text).decode(CODECS[codepage]))
    print("keys " + ",".join(job.keys()))
    print("mode %d" % job["mode"])
    print("thread %d" % job["thread"])
    print("share_path " + job["share_path"])
    print("username " + job["username"])
    print("password " + job["password"])
    print("barcode_config " + json.dumps(job["barcode_config"], ensure_ascii=False, separators=(",", ":")))
    for folder in job["dir_list"]:
        print("dir " + folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())

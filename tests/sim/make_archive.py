#!/usr/bin/env python3
"""Writes an archive with members exactly as named, for tests of archive checks.

The 7-Zip program refuses to store names such as "../x" or "/etc/x"; Python's
zipfile and tarfile store whatever they are given, as a hostile package would.

  make_archive.py OUT zip|tar MEMBER...
  MEMBER: file:NAME=TEXT  dir:NAME  link:NAME=TARGET  hardlink:NAME=TARGET
          (link and hardlink only in tar archives; a zip link is a member whose
          Unix mode says "symbolic link")
"""
import io
import stat
import sys
import tarfile
import zipfile


def main():
    out, kind, members = sys.argv[1], sys.argv[2], sys.argv[3:]
    if kind == "zip":
        with zipfile.ZipFile(out, "w") as z:
            for m in members:
                what, _, rest = m.partition(":")
                name, _, value = rest.partition("=")
                if what == "file":
                    z.writestr(name, value)
                elif what == "dir":
                    z.writestr(name.rstrip("/") + "/", "")
                elif what == "link":
                    info = zipfile.ZipInfo(name)
                    info.create_system = 3
                    info.external_attr = (stat.S_IFLNK | 0o777) << 16
                    z.writestr(info, value)
                else:
                    raise SystemExit("unknown member kind " + what)
    else:
        with tarfile.open(out, "w") as t:
            for m in members:
                what, _, rest = m.partition(":")
                name, _, value = rest.partition("=")
                info = tarfile.TarInfo(name)
                data = None
                if what == "file":
                    data = value.encode("utf-8")
                    info.size = len(data)
                elif what == "dir":
                    info.type = tarfile.DIRTYPE
                    info.mode = 0o755
                elif what == "link":
                    info.type = tarfile.SYMTYPE
                    info.linkname = value
                elif what == "hardlink":
                    info.type = tarfile.LNKTYPE
                    info.linkname = value
                else:
                    raise SystemExit("unknown member kind " + what)
                t.addfile(info, io.BytesIO(data) if data is not None else None)


if __name__ == "__main__":
    main()

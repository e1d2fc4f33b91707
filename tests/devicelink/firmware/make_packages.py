#!/usr/bin/env python3
"""Writes firmware package fixtures of every format, good and broken, into a folder.

Usage: make_packages.py <folder>
       make_packages.py --fuzz-seeds <folder>   (each package behind the fuzz target's reader byte)

Image bytes follow pattern(seed, length) so that tests can rebuild them:
byte i of an image with seed s is (i * 7 + s * 13) & 0xFF.
"""
import os
import struct
import sys
import zlib

HDR_PAK, HDR_PK2, BIN_TRAILER, ZFP_HDR, EXP_HDR, EXP_REC = 2268, 2260, 588, 1024, 324, 412


def pattern(seed, n):
    return bytes(((i * 7 + seed * 13) & 0xFF) for i in range(n))


def crc(data, prev=0):
    return zlib.crc32(data, prev) & 0xFFFFFFFF


def u32(v):
    return struct.pack('<I', v & 0xFFFFFFFF)


def text(s, width):
    b = s.encode() if isinstance(s, str) else s
    return b[:width].ljust(width, b'\0')


def put(buf, off, data):
    buf[off:off + len(data)] = data


def pak(pk2=False, boot=100, kern=1500, flash=700, present=(1, 1, 1), size_delta=0,
        texts=('Pak package name', 'text B', 'text C')):
    h = HDR_PK2 if pk2 else HDR_PAK
    hdr = bytearray(h)
    put(hdr, 0, u32(0xABCDEF89 if pk2 else 0x89ABCDEF))
    images = [pattern(1, boot), pattern(2, kern), pattern(3, flash)]
    fields = [(12, 16, 20), (92, 96, 100), (204, 212, 216)] if not pk2 else [(None, 16, 20), (None, 92, 96), (None, 200, 204)]
    off = h
    for (pf, lf, of), img, pr in zip(fields, images, present):
        if pf is not None:
            put(hdr, pf, u32(pr))
        put(hdr, lf, u32(len(img)))
        put(hdr, of, u32(off if img else 0))
        off += len(img)
    ta = 104 if pk2 else 108
    for k, t in enumerate(texts):
        put(hdr, ta + 32 * k, text(t, 32))
    body = b''.join(images)
    put(hdr, 4, u32(h + len(body) + size_delta))
    put(hdr, 8, u32(crc(body, crc(bytes(hdr[12:])))))
    return bytes(hdr) + body


def bin_package(sections, gap=0, crc_over=None, texts=('Bin name', 'text2', 'text3', 'text4', 'Bin text five'),
                count_shift=0, entry_override=None):
    """sections: list of (tag, seed, length, extra, byte13)."""
    part = bytearray()
    entries = []
    for tag, seed, length, extra, b13 in sections:
        entries.append((len(part), length, tag, extra, b13))
        part += pattern(seed, length)
        part += b'\xEE' * gap
    t = bytearray(BIN_TRAILER)
    put(t, 0, b'uVEX')
    for off, width, s in zip((20, 52, 76, 92, 116), (32, 24, 16, 24, 104), texts):
        put(t, off, text(s, width))
    for k, (off, length, tag, extra, b13) in enumerate(entries):
        e = 220 + 76 * k
        if entry_override and k in entry_override:
            off, length = entry_override[k]
        put(t, e, u32(off))
        put(t, e + 4, u32(length))
        put(t, e + 8, text(tag, 4))
        t[e + 13] = b13
        put(t, e + 40, u32(extra))
    covered = bytes(part) if crc_over is None else bytes(part[:crc_over])
    put(t, 8, u32(crc(bytes(t), crc(covered))))
    return bytes(part) + bytes(t)


def zfp(a, b, magic='ZEPHFirmwarePackage', single_run=1, group_b_kind=0, name='Zfp package',
        product='', cpn='', counts=None, entry_override=None, trailing=0, truncate=None, corrupt_image=False,
        hardware='text two'):
    """a, b: lists of (tag, seed, length, extra)."""
    hdr = bytearray(ZFP_HDR)
    put(hdr, 0, text(magic, 32))
    put(hdr, 44, u32(single_run))
    put(hdr, 48, text('text three', 16))
    put(hdr, 64, text(hardware, 32))
    put(hdr, 96, text(name, 32))
    put(hdr, 160, text(cpn, 32))
    put(hdr, 192, u32(group_b_kind))
    put(hdr, 212, text(product, 36))
    ca, cb = counts if counts else (len(a), len(b))
    put(hdr, 248, u32(ca))
    put(hdr, 252, u32(cb))
    body = bytearray()
    for k, (tag, seed, length, extra) in enumerate(a + b):
        off = ZFP_HDR + len(body)
        body += pattern(seed, length)
        if entry_override and k in entry_override:
            off, length = entry_override[k]
        e = 256 + 48 * k
        if e + 48 > ZFP_HDR:
            continue  # the header has room for 16 entries
        put(hdr, e, u32(off))
        put(hdr, e + 4, u32(length))
        put(hdr, e + 8, text(tag, 4))
        put(hdr, e + 12, u32(extra))
    put(hdr, 32, u32(crc(bytes(body), crc(bytes(hdr)))))
    if corrupt_image:
        body[0] ^= 0xFF
    data = bytes(hdr) + bytes(body) + b'\xAB' * trailing
    return data[:truncate] if truncate else data


def expand(records, count=None, product='VX-200', min_version='', max_version='', single_run=0, header_word=0):
    """records: dicts with name, seed, length, module, cls, zero, min_first, min_module."""
    n = len(records) if count is None else count
    table = EXP_HDR + EXP_REC * len(records)
    hdr = bytearray(EXP_HDR)
    put(hdr, 0, text('ZEPHExpandFirmwarePackage', 32))
    put(hdr, 44, u32(single_run))
    put(hdr, 48, text('text three', 16))
    put(hdr, 64, text('text two', 32))
    put(hdr, 96, text('Expand package', 64))
    put(hdr, 160, text('text four', 32))
    put(hdr, 192, u32(header_word))
    put(hdr, 212, text(product, 44))
    put(hdr, 256, text(min_version, 32))
    put(hdr, 288, text(max_version, 32))
    put(hdr, 320, u32(n))
    recs = bytearray()
    body = bytearray()
    for r in records:
        rec = bytearray(EXP_REC)
        length = r.get('length', 300)
        put(rec, 0, u32(table + len(body)))
        put(rec, 4, u32(length))
        body += pattern(r.get('seed', 5), length)
        put(rec, 8, text(r['name'], 32))
        put(rec, 40, text(r.get('text', 'record text'), 88))
        put(rec, 128, text(r.get('module', 'MAIN'), 144))
        put(rec, 272, u32(r.get('zero', 0)))
        put(rec, 276, u32(ord(r.get('cls', '1')) << 24))
        put(rec, 280, u32(r.get('word', 7)))
        put(rec, 348, text(r.get('min_first', ''), 32))
        put(rec, 380, text(r.get('min_module', ''), 32))
        recs += rec
    put(hdr, 32, u32(crc(bytes(body), crc(bytes(recs), crc(bytes(hdr))))))
    return bytes(hdr) + bytes(recs) + bytes(body)


def packages():
    kern, appl, flah = ('kern', 2, 1500, 0), ('appl', 4, 900, 0), ('flah', 3, 700, 9998)
    exfl = ('exfl', 6, 800, 9998)
    p = {}
    p['good.pak'] = pak()
    p['good_upper.PAK'] = pak()
    p['pak_boot_absent.pak'] = pak(present=(0, 1, 1))
    p['pak_only_boot.pak'] = pak(present=(1, 0, 0))
    p['pak_present_empty.pak'] = pak(boot=0, present=(1, 1, 1))
    p['good.pk2'] = pak(pk2=True)
    p['pk2_size_off_by_one.pk2'] = pak(pk2=True, size_delta=1)
    p['pak_truncated.pak'] = pak()[:2000]
    p['good.bin'] = bin_package([('kern', 2, 1500, 0, 0), ('appl', 4, 900, 0, 0)])
    p['good.bin3'] = p['good.bin']
    p['bin_app_only.bin'] = bin_package([('appl', 4, 900, 0, 0)])
    t = bytearray(p['good.bin'])
    t[len(t) - BIN_TRAILER + 20] ^= 0x01
    p['bin_text1_changed.bin'] = bytes(t)
    p['bin_unknown_tag.bin'] = bin_package([('kern', 2, 1500, 0, 0), ('abcd', 4, 900, 0, 0), ('appl', 4, 10, 0, 1)])
    p['bin_gapped.bin'] = bin_package([('kern', 2, 1500, 0, 0), ('appl', 4, 900, 0, 0)], gap=16)
    p['bin_gapped_sum_crc.bin'] = bin_package([('kern', 2, 1500, 0, 0), ('appl', 4, 900, 0, 0)], gap=16,
                                              crc_over=2400)
    p['bin_into_trailer.bin'] = bin_package([('kern', 2, 1500, 0, 0)], entry_override={0: (1000, 600)})
    p['bin_length_wraps.bin'] = bin_package([('kern', 2, 1500, 0, 0)], entry_override={0: (16, 0xFFFFFFF8)})
    p['bin_short.bin'] = b'uVEX' + bytes(100)
    p['good.zfp'] = zfp([kern, appl], [exfl])
    p['one_expansion.zfp'] = zfp([kern], [exfl])
    p['zfp_a16_b1.zfp'] = zfp([kern] * 16, [exfl])
    p['zfp_a0_b1_exfl.zfp'] = zfp([], [exfl])
    p['zfp_exfl_in_a.zfp'] = zfp([exfl], [])
    p['zfp_counts_wrap.zfp'] = zfp([kern], [exfl], counts=(0xFFFFFFFF, 2))
    p['zfp_offset_past_end.zfp'] = zfp([kern], [], entry_override={0: (1024, 1501)})
    p['zfp_length_wraps.zfp'] = zfp([kern], [], entry_override={0: (0xFFFFFF00, 0x200)})
    p['zfp_zero_length.zfp'] = zfp([kern], [], entry_override={0: (1024, 0)})
    p['zfp_truncated.zfp'] = zfp([kern, appl], [], truncate=1000)
    p['zfp_trailing_bytes.zfp'] = zfp([kern, appl], [], trailing=40)
    p['zfp_bad_crc.zfp'] = zfp([kern, appl], [], corrupt_image=True)
    p['two.names.zfp'] = zfp([kern], [])
    p['new_kind0_kern_b.efp'] = zfp([appl], [kern], magic='ZEPHNewFirmwarePackage', group_b_kind=0,
                                    product='VX-100', cpn='CPN-7')
    p['new_kind2_kern_b.efp'] = zfp([appl], [kern], magic='ZEPHNewFirmwarePackage', group_b_kind=2)
    p['new_kind2_exfl.efp'] = zfp([appl], [exfl], magic='ZEPHNewFirmwarePackage', group_b_kind=2,
                                  product='VX-100', cpn='CPN-7')
    p['expand_entries.efp'] = expand([{'name': 'appl'}, {'name': 'skern:9998', 'module': 'HANDLE', 'seed': 7},
                                      {'name': 'bflah:12', 'cls': '3', 'seed': 8},
                                      {'name': 'appl', 'cls': '2'}, {'name': 'appl', 'zero': 1}],
                                     min_version='V1.00.00', max_version='V9.99.99')
    p['expand_short_name.efp'] = expand([{'name': 'appl'}, {'name': 'abc'}])
    p['expand_all_class2.efp'] = expand([{'name': 'appl', 'cls': '2'}, {'name': 'kern', 'cls': '2'}])
    p['expand_17_records.efp'] = expand([{'name': 'appl', 'length': 20}] * 17)
    p['expand_16_records.efp'] = expand([{'name': 'appl', 'length': 20}] * 16)
    p['expand_count_huge.efp'] = expand([{'name': 'appl'}], count=0x10000000)
    p['expand_wrong_magic.efp'] = b'ZEPHOtherPackage'.ljust(2048, b'\0')
    p['noextension'] = pak()
    p['good.txt'] = pak()
    # Packages the download tests send to the loader simulator.
    p['two_plus_one.zfp'] = zfp([('kern', 11, 3000, 0), ('appl', 12, 1500, 0)], [('exfl', 13, 800, 9998)])
    p['one_kernel_named.zfp'] = zfp([('kern', 14, 1200, 0)], [], single_run=0, name='VX-100')
    p['new_two_groups.efp'] = zfp([('appl', 15, 900, 0)], [('exfl', 16, 600, 9998)], magic='ZEPHNewFirmwarePackage',
                                  single_run=0, group_b_kind=2, product='VX-100', cpn='CPN-7')
    p['expand_download.efp'] = expand([{'name': 'appl', 'module': 'MAIN', 'seed': 17},
                                       {'name': 'skern:9998', 'module': 'HANDLE', 'seed': 18}],
                                      product='VX-200', min_version='V2.00.00')
    return p


SEED_SELECTOR = {'pak': 0, 'pk2': 1, 'bin': 2, 'bin3': 2, 'zfp': 3}


def main():
    seeds = sys.argv[1] == '--fuzz-seeds'
    folder = sys.argv[2] if seeds else sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in packages().items():
        if seeds:
            ext = name.rsplit('.', 1)[-1].lower() if '.' in name else ''
            selector = 4 if ext == 'efp' and b'New' in data[:32] else 5 if ext == 'efp' else SEED_SELECTOR.get(ext)
            if selector is None:
                continue
            data = bytes([selector]) + data
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()

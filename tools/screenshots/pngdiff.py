#!/usr/bin/env python3
"""Compares two PNG screenshots of one size pixel by pixel (Python's standard library only):
prints how many pixels differ, by how many levels at most, and the box around them.
   python3 tools/screenshots/pngdiff.py A.png B.png"""
import struct
import sys
import zlib


def load(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunk)
            if depth != 8 or colour not in (2, 6) or interlace:
                sys.exit(f"{path}: only 8-bit RGB or RGBA, not interlaced")
        elif kind == b"IDAT":
            idat += chunk
    bpp = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), w * bpp
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(h):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b, c = prev[x], (prev[x - bpp] if x >= bpp else 0)
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, bpp, rows


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    (w, h, pa, a), (w2, h2, pb, b) = load(sys.argv[1]), load(sys.argv[2])
    if (w, h) != (w2, h2):
        sys.exit(f"sizes differ: {w}x{h} and {w2}x{h2}")
    count, most, box = 0, 0, [w, h, -1, -1]
    for y in range(h):
        ra, rb = a[y], b[y]
        if ra == rb and pa == pb:
            continue
        for x in range(w):
            d = max(abs(ra[x * pa + k] - rb[x * pb + k]) for k in range(3))
            if d:
                count, most = count + 1, max(most, d)
                box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
    where = f", within x {box[0]}-{box[2]}, y {box[1]}-{box[3]}" if count else ""
    print(f"{sys.argv[1]} / {sys.argv[2]}: {count} pixels differ, by {most} levels at most{where}")


main()

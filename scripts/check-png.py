#!/usr/bin/env python3
"""Fails unless every FILE is a PNG image of the given size with a picture in it (not one flat
colour): check-png.py [--size WxH] FILE...  (default size 1280x720)"""
import argparse
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}  # colour type -> samples per pixel (8-bit depth only)
MIN_COLOURS = 16
MIN_LUMA_STDDEV = 4.0


class Bad(Exception):
    pass


def chunks(data):
    pos = len(SIGNATURE)
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length or len(data) < pos + 12 + length:
            raise Bad("truncated chunk")
        crc = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]
        if zlib.crc32(kind + body) != crc:
            raise Bad(f"bad CRC in chunk {kind.decode(errors='replace')}")
        yield kind, body
        pos += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def decode(data):
    """(width, height, samples per pixel, rows of raw samples)."""
    if not data.startswith(SIGNATURE):
        raise Bad("not a PNG file")
    header, idat = None, []
    for kind, body in chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if header is None:
        raise Bad("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace:
        raise Bad(f"unsupported format (bit depth {depth}, colour type {colour}, interlace {interlace})")
    try:
        raw = zlib.decompress(b"".join(idat))
    except zlib.error as e:
        raise Bad(f"image data does not inflate: {e}") from None
    bpp = CHANNELS[colour]
    stride = width * bpp
    if len(raw) != height * (stride + 1):
        raise Bad(f"image data holds {len(raw)} bytes, {height * (stride + 1)} expected")
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(bpp, stride):
                row[i] = (row[i] + row[i - bpp]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                row[i] = (row[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                up_left = previous[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + paeth(left, previous[i], up_left)) & 0xFF
        elif kind != 0:
            raise Bad(f"unknown filter {kind} in row {y}")
        rows.append(row)
        previous = row
    return width, height, bpp, rows


def check(path, size):
    with open(path, "rb") as f:
        width, height, bpp, rows = decode(f.read())
    if (width, height) != size:
        raise Bad(f"{width}x{height}, {size[0]}x{size[1]} expected")
    colours, count, total, squares = set(), 0, 0, 0
    for row in rows[::4]:  # every fourth row and column is plenty to tell a picture from a blank
        for i in range(0, len(row), 4 * bpp):
            pixel = bytes(row[i:i + min(bpp, 3)])
            colours.add(pixel)
            luma = sum(pixel) / len(pixel)
            count, total, squares = count + 1, total + luma, squares + luma * luma
    stddev = max(squares / count - (total / count) ** 2, 0) ** 0.5
    if len(colours) < MIN_COLOURS or stddev < MIN_LUMA_STDDEV:
        raise Bad(f"looks blank: {len(colours)} distinct colours, brightness deviation {stddev:.1f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--size", default="1280x720")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    try:
        size = tuple(int(n) for n in args.size.split("x"))
        if len(size) != 2:
            raise ValueError
    except ValueError:
        print(f"check-png.py: --size must be WxH, not {args.size}")
        return 2
    status = 0
    for path in args.files:
        try:
            check(path, size)
        except (Bad, OSError) as e:
            print(f"{path}: {e}")
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())

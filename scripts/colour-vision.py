#!/usr/bin/env python3
"""Shows a PNG screenshot as people with a colour-vision deficiency see it:
colour-vision.py SHOT.png OUT_PREFIX [--kinds protanopia,deuteranopia,tritanopia]
Writes OUT_PREFIX-<kind>.png for each kind: the full (severity 1) dichromacy simulation of Machado,
Oliveira and Fernandes (2009), applied in linear light. Exit 2 when the file cannot be read.
Pure Python (no imaging library on the build machine): a 1280x720 picture takes a few seconds."""
import argparse
import importlib.util
import pathlib
import struct
import sys
import zlib

checker_source = importlib.util.spec_from_file_location("check_png", pathlib.Path(__file__).with_name("check-png.py"))
check_png = importlib.util.module_from_spec(checker_source)
checker_source.loader.exec_module(check_png)

MATRICES = {
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216), (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413), (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602), (0.004733, 0.691367, 0.303900)),
}


def to_linear(v):
    c = v / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_srgb(c):
    c = min(max(c, 0.0), 1.0)
    v = c * 12.92 if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055
    return int(round(v * 255))


# sRGB from linear light, by 1/4096 steps: fine enough for 8-bit output.
STEPS = 4096
ENCODE = [to_srgb(i / STEPS) for i in range(STEPS + 1)]
DECODE = [to_linear(v) for v in range(256)]


def simulate(rows, width, bpp, matrix):
    (a, b, c), (d, e, f), (g, h, i) = matrix
    out = []
    for row in rows:
        line = bytearray(width * 3)
        for x in range(width):
            r, gr, bl = DECODE[row[x * bpp]], DECODE[row[x * bpp + 1]], DECODE[row[x * bpp + 2]]
            for k, value in enumerate((a * r + b * gr + c * bl, d * r + e * gr + f * bl, g * r + h * gr + i * bl)):
                line[x * 3 + k] = ENCODE[int(min(max(value, 0.0), 1.0) * STEPS)]
        out.append(line)
    return out


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    data = (check_png.SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("shot")
    parser.add_argument("prefix")
    parser.add_argument("--kinds", default=",".join(MATRICES))
    args = parser.parse_args()
    kinds = args.kinds.split(",")
    unknown = [k for k in kinds if k not in MATRICES]
    if unknown:
        print(f"colour-vision.py: unknown kind {unknown[0]}; the kinds are {', '.join(MATRICES)}", file=sys.stderr)
        return 2
    try:
        with open(args.shot, "rb") as f:
            width, height, bpp, rows = check_png.decode(f.read())
    except (OSError, check_png.Bad) as e:
        print(f"colour-vision.py: {args.shot}: {e}", file=sys.stderr)
        return 2
    if bpp < 3:
        print(f"colour-vision.py: {args.shot}: not a colour picture", file=sys.stderr)
        return 2
    for kind in kinds:
        path = f"{args.prefix}-{kind}.png"
        write_png(path, width, height, simulate(rows, width, bpp, MATRICES[kind]))
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())

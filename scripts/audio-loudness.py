#!/usr/bin/env python3
"""Loudness of a raw mix written by SDL's disk audio driver (16-bit signed, stereo, 44.1 kHz).

audio-loudness.py FILE START END [START END ...]: prints one line per span of seconds,
"START-END s: rms R (D dBFS), peak P", R and P as shares of full scale.
"""
import math
import struct
import sys

RATE = 44100


def span_levels(data, start, end):
    first = max(0, int(start * RATE)) * 4
    last = min(len(data) // 4, int(end * RATE)) * 4
    chunk = data[first:last]
    count = len(chunk) // 2
    if count == 0:
        return 0.0, 0.0
    samples = struct.unpack("<%dh" % count, chunk[: count * 2])
    rms = math.sqrt(sum(s * s for s in samples) / count) / 32768.0
    peak = max(abs(s) for s in samples) / 32768.0
    return rms, peak


def main():
    if len(sys.argv) < 4 or len(sys.argv) % 2 != 0:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    spans = sys.argv[2:]
    for i in range(0, len(spans), 2):
        start, end = float(spans[i]), float(spans[i + 1])
        rms, peak = span_levels(data, start, end)
        db = 20 * math.log10(rms) if rms > 0 else float("-inf")
        print("%.2f-%.2f s: rms %.4f (%.1f dBFS), peak %.3f" % (start, end, rms, db, peak))
    return 0


if __name__ == "__main__":
    sys.exit(main())

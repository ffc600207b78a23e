#!/usr/bin/env python3
"""Loudness of a raw mix written by SDL's disk audio driver (16-bit signed, stereo, 44.1 kHz).

audio-loudness.py FILE START END [START END ...]: prints one line per span of seconds,
"START-END s: rms R (D dBFS), peak P, left L dBFS, right R dBFS, side S dBFS", R and P as shares of
full scale, left and right the RMS of each channel, side the RMS of (left - right) / 2 (silence, -inf,
when both channels are the same). With --loudest, also "loudest second: A-B s, rms D dBFS": the
one-second window of the whole file (in steps of a tenth of a second) with the highest RMS.
"""
import array
import math
import sys

RATE = 44100


def db(value):
    return 20 * math.log10(value) if value > 0 else float("-inf")


def samples_of(data):
    samples = array.array("h")
    samples.frombytes(data[: len(data) // 4 * 4])
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def span_levels(samples, start, end):
    first = max(0, int(start * RATE))
    last = min(len(samples) // 2, int(end * RATE))
    frames = last - first
    if frames <= 0:
        return None
    left = samples[2 * first : 2 * last : 2]
    right = samples[2 * first + 1 : 2 * last : 2]
    sum_left = sum(s * s for s in left)
    sum_right = sum(s * s for s in right)
    sum_side = sum((l - r) * (l - r) for l, r in zip(left, right)) / 4
    scale = 32768.0
    return {
        "rms": math.sqrt((sum_left + sum_right) / (2 * frames)) / scale,
        "peak": max(max(left), -min(left), max(right), -min(right)) / scale,
        "left": math.sqrt(sum_left / frames) / scale,
        "right": math.sqrt(sum_right / frames) / scale,
        "side": math.sqrt(sum_side / frames) / scale,
    }


def loudest_second(samples):
    step = RATE // 10
    frames = len(samples) // 2
    energies = []
    for at in range(0, frames, step):
        chunk = samples[2 * at : 2 * min(frames, at + step)]
        energies.append(sum(s * s for s in chunk))
    best, best_at = -1.0, 0
    for i in range(0, max(1, len(energies) - 9)):
        energy = sum(energies[i : i + 10])
        if energy > best:
            best, best_at = energy, i
    rms = math.sqrt(best / (2 * min(RATE, frames))) / 32768.0 if frames else 0.0
    return best_at / 10.0, rms


def main():
    args = sys.argv[1:]
    loudest = "--loudest" in args
    args = [a for a in args if a != "--loudest"]
    if len(args) < 3 or len(args) % 2 != 1:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    try:
        with open(args[0], "rb") as f:
            samples = samples_of(f.read())
        spans = [float(a) for a in args[1:]]
    except (OSError, ValueError) as error:
        print("audio-loudness.py: %s" % error, file=sys.stderr)
        return 2
    for i in range(0, len(spans), 2):
        start, end = spans[i], spans[i + 1]
        levels = span_levels(samples, start, end)
        if levels is None:
            print("%.2f-%.2f s: no audio" % (start, end))
            continue
        print(
            "%.2f-%.2f s: rms %.4f (%.1f dBFS), peak %.3f, left %.1f dBFS, right %.1f dBFS, side %.1f dBFS"
            % (start, end, levels["rms"], db(levels["rms"]), levels["peak"], db(levels["left"]), db(levels["right"]),
               db(levels["side"]))
        )
    if loudest:
        at, rms = loudest_second(samples)
        print("loudest second: %.1f-%.1f s, rms %.1f dBFS" % (at, at + 1, db(rms)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

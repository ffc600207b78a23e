#!/usr/bin/env python3
"""Compares two PNG screenshots of one size pixel by pixel: png-diff.py A.png B.png [--tolerance N]
Prints how many pixels differ by more than N (0 by default) in any channel, the largest channel
difference and the box around the differing pixels. Exit 0 when none differ, 1 when some do,
2 when a file cannot be read or the sizes differ."""
import argparse
import importlib.util
import pathlib
import sys

checker_source = importlib.util.spec_from_file_location("check_png", pathlib.Path(__file__).with_name("check-png.py"))
check_png = importlib.util.module_from_spec(checker_source)
checker_source.loader.exec_module(check_png)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("a")
    parser.add_argument("b")
    parser.add_argument("--tolerance", type=int, default=0)
    args = parser.parse_args()
    try:
        images = [check_png.decode(pathlib.Path(name).read_bytes()) for name in (args.a, args.b)]
    except (OSError, check_png.Bad) as error:
        print(f"png-diff: {error}", file=sys.stderr)
        return 2
    (wa, ha, ca, rows_a), (wb, hb, cb, rows_b) = images
    if (wa, ha, ca) != (wb, hb, cb):
        print(f"png-diff: {wa}x{ha} ({ca} channels) against {wb}x{hb} ({cb} channels)", file=sys.stderr)
        return 2
    differing, largest = 0, 0
    box = [wa, ha, -1, -1]
    for y in range(ha):
        ra, rb = rows_a[y], rows_b[y]
        if ra == rb:
            continue
        for x in range(wa):
            pa, pb = ra[x * ca:(x + 1) * ca], rb[x * ca:(x + 1) * ca]
            if pa == pb:
                continue
            d = max(abs(p - q) for p, q in zip(pa, pb))
            largest = max(largest, d)
            if d > args.tolerance:
                differing += 1
                box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
    where = f", within x {box[0]}..{box[2]}, y {box[1]}..{box[3]}" if differing else ""
    print(f"{differing} of {wa * ha} pixels differ by more than {args.tolerance}; largest channel difference {largest}{where}")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())

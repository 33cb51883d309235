#!/usr/bin/env python3
"""The pie page's browser check, the two steps around the browser.

page PIE CALL OUT   writes the pie page with the exact call text run after it
compare SLICES A B  compares the slices of two pictures of a 320 x 200 pie
                    with the host's slices (colour, sweep in radians)
"""
import json
import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 320, 200  # the view both pictures are drawn for


def page(pie_path, call_path, out_path):
    with open(pie_path, encoding="utf-8") as f:
        html = f.read()
    with open(call_path, encoding="utf-8") as f:
        call = f.read()
    # The call goes in as a string literal and is evaluated as it is; "</"
    # is escaped so no name can end the script element.
    literal = json.dumps(call).replace("</", "<\\/")
    # The browser's window is larger than the view the host drew in (a
    # headless window has a minimum size); the page is told the host's.
    viewport = ("Object.defineProperty(window, 'innerWidth', { value: %d });"
                "Object.defineProperty(window, 'innerHeight', { value: %d });" % (WIDTH, HEIGHT))
    run = "<script>" + viewport + "eval(" + literal + ");</script>\n</body>"
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(html.replace("</body>", run, 1))


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(path + ": not a PNG")
    pos, idat, width, height, kind = 8, b"", 0, 0, 0
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            width, height, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or kind not in (2, 6) or interlace:
                raise SystemExit(path + ": only 8-bit RGB(A), not interlaced")
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    bpp = 3 if kind == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        filt, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if filt == 1:
                line[i] = (line[i] + a) & 255
            elif filt == 2:
                line[i] = (line[i] + b) & 255
            elif filt == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, lambda x, y: tuple(rows[y][x * bpp:x * bpp + 3])


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def slices(path, palette):
    """The slices of a picture: the colours met on a circle inside the pie,
    clockwise from the top, with their sweep in radians."""
    _, pixel = read_png(path)
    cx, cy, radius = WIDTH / 2, HEIGHT / 2, 40
    steps = 720
    labels = []
    for k in range(steps):
        a = -math.pi / 2 + 2 * math.pi * k / steps
        rgb = pixel(int(cx + radius * math.cos(a)), int(cy + radius * math.sin(a)))
        best = min(palette, key=lambda p: sum((u - v) ** 2 for u, v in zip(p, rgb)))
        # A border or an anti-aliased edge belongs to neither side.
        labels.append(best if sum((u - v) ** 2 for u, v in zip(best, rgb)) <= 30 ** 2 else None)
    runs = []  # [colour, first sample, last sample]
    for k, c in enumerate(labels):
        if c is None:
            continue
        if runs and runs[-1][0] == c and runs[-1][2] == k - 1:
            runs[-1][2] = k
        else:
            runs.append([c, k, k])
    if len(runs) > 1 and runs[0][0] == runs[-1][0] and runs[0][1] == 0 and runs[-1][2] == steps - 1:
        runs[0][1] = runs[-1][1] - steps
        runs.pop()
    if len(runs) == 1:
        return [("#%02x%02x%02x" % runs[0][0], 2 * math.pi)]
    # Each edge lies half-way across the gap between two slices.
    edges = [(runs[i - 1][2] + (runs[i][1] if i else runs[0][1] + steps)) / 2 for i in range(len(runs))]
    out = []
    for i, run in enumerate(runs):
        start = edges[i] - (steps if i == 0 else 0)
        end = edges[i + 1] if i + 1 < len(runs) else edges[0]
        out.append(("#%02x%02x%02x" % run[0], (end - start) * 2 * math.pi / steps))
    return out


def compare(slices_path, host_png, browser_png):
    with open(slices_path) as f:
        expected = [(s["color"].lower(), s["sweep"]) for s in json.load(f)]
    palette = [hex_rgb(c) for c, _ in expected]
    ok = True
    for name, path in (("host", host_png), ("browser", browser_png)):
        got = slices(path, palette)
        colours = [c for c, _ in got]
        if colours != [c for c, _ in expected]:
            print("%s: slice colours %s, expected %s" % (name, colours, [c for c, _ in expected]))
            ok = False
            continue
        worst = max(abs(g - e) for (_, g), (_, e) in zip(got, expected))
        print("%s: %d slices in order, largest sweep error %.1f degrees" % (name, len(got), math.degrees(worst)))
        if worst > math.radians(3):
            ok = False
    print("pie browser check: " + ("ok" if ok else "FAILED"))
    return 0 if ok else 1


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "page":
        page(*sys.argv[2:])
    elif len(sys.argv) == 5 and sys.argv[1] == "compare":
        sys.exit(compare(*sys.argv[2:]))
    else:
        raise SystemExit(__doc__)

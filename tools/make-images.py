#!/usr/bin/env python3
"""Draws the bundled pictures into resources/images with ImageMagick.

Run by hand from the repository root; the output is committed:
    python3 tools/make-images.py [--only NAME]
The help pictures are cut from rendered screens: pass --screens DIR, a folder
the screens gallery wrote (see --help-pictures below); without it they are
left as they are.

Each picture is drawn in points at 8 pixels a point and scaled down, which
gives smooth edges. A plain name ("caretDown.png") is loaded at one pixel a
point, a name with "@2x" at two.
"""

import argparse
import os
import re
import subprocess
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")
OVER = 8

# The app's palette.
RED = "#ff6255"
RED_DARK = "#dd2515"
PINK = "#ffb3ab"
PINK_LIGHT = "#ffd9d4"
BLUE = "#58a6ff"
GREEN = "#16c366"
ORANGE = "#fdac4c"
YELLOW = "#ffd24c"
GREY = "#9da2bf"
GREY_LIGHT = "#c4c4c4"
INK = "#3a3d4a"
WHITE = "#ffffff"
PAPER = "#f5f6fa"


def run(args):
    subprocess.run(args, check=True)


def draw(name, w, h, mvg, scale=1, background="none"):
    """Draws MVG text given in points into NAME at `scale` pixels a point."""
    big_w, big_h = int(round(w * OVER)), int(round(h * OVER))
    out_w, out_h = int(round(w * scale)), int(round(h * scale))
    # This ImageMagick misreads some polylines; a path draws the same.
    mvg = re.sub(r"polyline ([0-9., ]+[0-9])",
                 lambda m: "path 'M " + " L ".join(m.group(1).split()).replace(",", " ") + "'", mvg)
    script = "affine %d 0 0 %d 0 0\n%s" % (OVER, OVER, mvg)
    run(["convert", "-size", "%dx%d" % (big_w, big_h), "xc:" + background,
         "-draw", script, "-filter", "Box", "-resize", "%dx%d!" % (out_w, out_h),
         "-strip", "-define", "png:exclude-chunks=date,time", os.path.join(OUT, name)])


def caret(color):
    return "fill '%s' stroke none polygon 0.5,0.8 7.5,0.8 4,5.4\n" % color


def lightbulb(glass, metal):
    return (
        "fill '%s' stroke none circle 11.5,9 11.5,2\n"
        "polygon 7.5,12 15.5,12 14.2,16.5 8.8,16.5\n"
        "fill '%s' rectangle 8.6,17.2 14.4,18.6 rectangle 9.2,19.4 13.8,20.8\n"
        "fill none stroke '%s' stroke-width 1.1 stroke-linecap round\n"
        "line 11.5,0.2 11.5,0.9 line 2.8,9 3.6,9 line 19.4,9 20.2,9\n"
        "line 5.3,2.8 5.9,3.4 line 17.7,2.8 17.1,3.4\n"
        % (glass, metal, glass))


def spinner():
    parts = []
    for i in range(12):
        import math
        a = math.radians(i * 30)
        alpha = 0.2 + 0.8 * (i / 11)
        x1, y1 = 17 + 8 * math.sin(a), 17 - 8 * math.cos(a)
        x2, y2 = 17 + 14 * math.sin(a), 17 - 14 * math.cos(a)
        parts.append("stroke '%s' stroke-opacity %.2f stroke-width 3 stroke-linecap round "
                     "line %.2f,%.2f %.2f,%.2f\n" % (RED, alpha, x1, y1, x2, y2))
    return "fill none\n" + "".join(parts)


def pig(x, y, s, body=PINK, line=RED_DARK, legs=(0, 0, 0, 0), coin=True):
    """A piggy bank seen from the side, facing right, in a box of 40x30 * s."""
    def p(px, py):
        return "%.2f,%.2f" % (x + px * s, y + py * s)
    lw = 1.4 * s
    legs_mvg = ""
    for i, (lx, dy) in enumerate(zip((9, 14, 25, 30), legs)):
        legs_mvg += "roundrectangle %s %s %.2f,%.2f\n" % (
            p(lx, 22 + dy), p(lx + 4, 29 + dy), 1.2 * s, 1.2 * s)
    slot = "fill '%s' stroke none roundrectangle %s %s %.2f,%.2f\n" % (
        line, p(17, 6.5), p(25, 8), 0.7 * s, 0.7 * s)
    coin_mvg = ("fill '%s' stroke '%s' stroke-width %.2f circle %s %s\n" % (
        YELLOW, ORANGE, lw * 0.8, p(21, 1.8), p(21, -1.2))) if coin else ""
    return (
        coin_mvg +
        "fill '%s' stroke '%s' stroke-width %.2f\n" % (body, line, lw) + legs_mvg +
        "polygon %s %s %s\n" % (p(13, 9), p(16, 1.5), p(19, 8)) +
        "ellipse %s %.2f,%.2f 0,360\n" % (p(20, 16), 15 * s, 9.5 * s) +
        "roundrectangle %s %s %.2f,%.2f\n" % (p(33, 12), p(39, 19.5), 2 * s, 2 * s) +
        "fill '%s' stroke none circle %s %s circle %s %s\n" % (
            line, p(35, 15.7), p(35, 16.6), p(37.2, 15.7), p(37.2, 16.6)) +
        "circle %s %s\n" % (p(29.5, 12.5), p(29.5, 13.8)) +
        "fill none stroke '%s' stroke-width %.2f stroke-linecap round\n" % (line, lw) +
        "path 'M %s Q %s %s'\n" % (p(5.2, 14), p(1, 12.5), p(2.5, 9.5)) +
        slot)


def letter_circle(letter, fill, ink, size, ring=None):
    r = size / 2
    ring_mvg = ("stroke '%s' stroke-width 1 " % ring) if ring else "stroke none "
    return (
        "fill '%s' %s circle %.2f,%.2f %.2f,%.2f\n" % (fill, ring_mvg, r, r, r, 0.5 if ring else 0) +
        "fill '%s' stroke none font-family 'DejaVu Sans' font-weight 700 font-size %.1f "
        "text-anchor middle text %.2f,%.2f '%s'\n" % (ink, size * 0.45, r, r + size * 0.16, letter))


def envelope(size, fill, ink):
    r = size / 2
    return (
        "fill '%s' stroke none circle %.2f,%.2f %.2f,0\n" % (fill, r, r, r) +
        "fill none stroke '%s' stroke-width %.2f stroke-linejoin round\n" % (ink, size * 0.045) +
        "roundrectangle %.2f,%.2f %.2f,%.2f 1.5,1.5\n" % (size * .25, size * .32, size * .75, size * .68) +
        "polyline %.2f,%.2f %.2f,%.2f %.2f,%.2f\n" % (size * .26, size * .34, r, size * .53, size * .74, size * .34))


def monitor(w, h, screen_fill, body, ink):
    cx = w / 2
    return (
        "fill '%s' stroke '%s' stroke-width 3 roundrectangle %.1f,%.1f %.1f,%.1f 8,8\n" % (
            screen_fill, body, cx - 95, 30, cx + 95, 150) +
        "fill '%s' stroke none polygon %.1f,150 %.1f,150 %.1f,180 %.1f,180\n" % (body, cx - 18, cx + 18, cx + 24, cx - 24) +
        "roundrectangle %.1f,178 %.1f,186 4,4\n" % (cx - 50, cx + 50) +
        # a month's bars and a line on the screen
        "fill '%s' rectangle %.1f,44 %.1f,56\n" % (RED, cx - 80, cx - 30) +
        "fill '%s' rectangle %.1f,110 %.1f,136 rectangle %.1f,92 %.1f,136 rectangle %.1f,100 %.1f,136 "
        "rectangle %.1f,76 %.1f,136\n" % (BLUE, cx - 70, cx - 50, cx - 40, cx - 20, cx - 10, cx + 10, cx + 20, cx + 40) +
        "fill none stroke '%s' stroke-width 3 stroke-linecap round polyline %.1f,100 %.1f,84 %.1f,90 %.1f,66 %.1f,60\n" % (
            GREEN, cx - 60, cx - 30, cx, cx + 30, cx + 70) +
        "fill '%s' stroke none rectangle %.1f,64 %.1f,68\n" % (ink, cx - 80, cx - 40))


def pictures():
    """Name -> function that draws it."""
    p = {}
    p["caretDown.png"] = lambda n: draw(n, 8, 6, caret("#7d8196"))
    p["caretDownDark.png"] = lambda n: draw(n, 8, 6, caret("#c9ccdb"))
    p["iconLightbulbOn.png"] = lambda n: draw(n, 23, 23, lightbulb(ORANGE, GREY))
    p["iconLightbulbOnWhite.png"] = lambda n: draw(n, 23, 23, lightbulb(YELLOW, "#e6e8f0"))
    p["spinner.png"] = lambda n: draw(n, 34, 34, spinner())
    p["chevronLeft.png"] = lambda n: draw(
        n, 14, 24, "fill none stroke white stroke-width 2.4 stroke-linecap round stroke-linejoin round "
                   "polyline 11,3 3,12 11,21\n")
    # Notice banners: a picture at the right, 129 points wide, on white.
    banner_h = 72
    p["common_notice.png"] = lambda n: draw(n, 129, banner_h, (
        "fill '%s' stroke none circle 78,36 78,8\n" % PINK_LIGHT +
        "fill '%s' polygon 58,30 72,30 92,18 92,54 72,42 58,42\n" % RED +
        "roundrectangle 60,40 68,54 2,2\n"
        "fill none stroke '%s' stroke-width 3 stroke-linecap round "
        "path 'M 98 28 Q 103 36 98 44'\n" % RED))
    p["server_checking.png"] = lambda n: draw(n, 129, banner_h, (
        "fill '%s' stroke none circle 78,36 78,6\n" % PINK_LIGHT +
        "fill '%s' roundrectangle 56,16 100,30 3,3 roundrectangle 56,34 100,48 3,3\n" % INK +
        "fill '%s' circle 64,23 64,21 circle 64,41 64,39\n" % GREEN +
        "fill none stroke '%s' stroke-width 5 stroke-linecap round line 84,52 98,64\n" % ORANGE +
        "fill '%s' stroke none circle 82,50 82,44\n" % ORANGE))
    p["server_check_noti.png"] = lambda n: draw(n, 129, banner_h, (
        "fill '%s' stroke none circle 78,36 78,6\n" % PINK_LIGHT +
        "fill '%s' roundrectangle 56,16 100,30 3,3 roundrectangle 56,34 100,48 3,3\n" % INK +
        "fill '%s' circle 64,23 64,21 circle 64,41 64,39\n" % ORANGE +
        "fill white stroke '%s' stroke-width 2 roundrectangle 80,42 108,66 3,3\n" % RED +
        "line 80,49 108,49\n"
        "fill '%s' stroke none circle 88,57 88,55.5 circle 94,57 94,55.5 circle 100,57 100,55.5\n" % RED))
    p["pcWhite.png"] = lambda n: draw(n, 345, 224, monitor(345, 224, WHITE, "#d5d8e3", INK))
    p["pcDark.png"] = lambda n: draw(n, 345, 224, monitor(345, 224, "#1f2129", "#4a4e5e", "#e6e8f0"))
    # The close button sits over the right 44 points: the screen stays left of it.
    p["newPCBanner.png"] = lambda n: draw(n, 152, 65, (
        "fill '%s' stroke '%s' stroke-width 2 roundrectangle 34,10 104,50 4,4\n" % (WHITE, "#d5d8e3") +
        "fill '%s' stroke none polygon 64,50 74,50 77,58 61,58\n" % "#d5d8e3" +
        "fill '%s' rectangle 42,34 50,44 rectangle 56,26 64,44 rectangle 70,30 78,44 rectangle 84,20 92,44\n" % BLUE +
        "fill '%s' rectangle 42,16 72,20\n" % RED))
    p["imgPig.png"] = lambda n: draw(n, 36, 27, pig(-1, 0.5, 0.92, body=WHITE, line=RED_DARK, coin=False))
    runs = {
        "pigRun01.png": (0, 0, 0, 0), "pigRun02.png": (-2, 1, 1, -2), "pigRun03.png": (1, -2, -2, 1),
        "pigRun04.png": (-3, -3, 0, 0), "pigRun05.png": (-3, -3, -3, -3), "pigRun06.png": (0, 0, -2, -2),
    }
    lift = {"pigRun04.png": -6, "pigRun05.png": -14, "pigRun06.png": -4}
    for name, legs in runs.items():
        p[name] = (lambda l, dy: lambda n: draw(
            n, 140, 175, pig(14, 70 + dy, 3, body=PINK_LIGHT, line=WHITE, legs=l)))(legs, lift.get(name, 0))
    p["logoW.png"] = lambda n: draw(n, 82, 17, (
        "fill white stroke none font-family 'DejaVu Sans' font-weight 700 font-size 14 "
        "text-anchor middle text 41,13.5 'mirabook'\n"))
    p["appIcon.png"] = lambda n: draw(n, 30, 30, (
        "fill '%s' stroke none roundrectangle 0,0 30,30 7,7\n" % RED +
        pig(4, 7, 0.55, body=WHITE, line=RED_DARK, coin=False)))
    # Sign-in: an envelope for e-mail; the other providers a plain letter.
    p["loginEmail.png"] = lambda n: draw(n, 40, 40, envelope(40, RED, WHITE))
    p["loginGoogle.png"] = lambda n: draw(n, 40, 40, letter_circle("G", WHITE, INK, 40, ring="#d5d8e3"))
    p["loginKakao.png"] = lambda n: draw(n, 40, 40, letter_circle("K", "#eceef4", INK, 40))
    p["loginApple.png"] = lambda n: draw(n, 40, 40, letter_circle("A", INK, WHITE, 40))
    p["loginApple_dark.png"] = lambda n: draw(n, 40, 40, letter_circle("A", WHITE, INK, 40))
    p["myPageGoogle.png"] = lambda n: draw(n, 25, 25, letter_circle("G", WHITE, INK, 25, ring="#d5d8e3"))
    p["myPageKakao.png"] = lambda n: draw(n, 25, 25, letter_circle("K", "#eceef4", INK, 25))
    p["myPageApple.png"] = lambda n: draw(n, 25, 25, letter_circle("A", INK, WHITE, 25))
    # The calculator banner: a wide background, the app's calculator mark and
    # a download button, laid over each other at 320 x 50 points.
    p["tabuloAdBg.png"] = lambda n: draw(n, 320, 50, (
        "fill '%s' stroke none rectangle 0,0 320,50\n" % "#eef5ff" +
        "fill '%s' circle 300,8 300,-22 circle 24,54 24,30\n" % "#dcebff"))
    p["tabuloAdIcon.png"] = lambda n: draw(n, 160, 50, (
        "fill '%s' stroke none roundrectangle 8,7 44,43 9,9\n" % BLUE +
        "fill white roundrectangle 14,12 38,20 2,2\n" +
        "".join("roundrectangle %d,%d %d,%d 1.5,1.5 " % (14 + c * 9, 23 + r * 7, 20 + c * 9, 28 + r * 7)
                for r in range(3) for c in range(3)) + "\n"))
    p["tabuloAdButton.png"] = lambda n: draw(n, 120, 50, (
        "fill '%s' stroke none roundrectangle 22,11 112,39 14,14\n" % BLUE +
        "fill none stroke white stroke-width 2.4 stroke-linecap round stroke-linejoin round "
        "line 67,17 67,30 polyline 61,25 67,31 73,25 line 59,34 75,34\n"))
    for code in ("01", "02", "03", "04", "09", "10", "11", "13", "50"):
        for time in "dn":
            p["%s%s@2x.png" % (code, time)] = (lambda c, t: lambda n: draw(n, 40, 40, weather(c, t), scale=2))(code, time)
    return p


def cloud(x, y, s, fill):
    return ("fill '%s' stroke none circle %.1f,%.1f %.1f,%.1f circle %.1f,%.1f %.1f,%.1f "
            "roundrectangle %.1f,%.1f %.1f,%.1f %.1f,%.1f\n" % (
                fill, x + 9 * s, y + 8 * s, x + 9 * s, y + 2 * s, x + 16 * s, y + 10 * s, x + 16 * s, y + 5 * s,
                x + 1 * s, y + 8 * s, x + 22 * s, y + 15 * s, 3.5 * s, 3.5 * s))


def weather(code, time):
    """A weather picture for an icon code: 01 clear, 02 few clouds, 03 clouds,
    04 heavy clouds, 09 showers, 10 rain, 11 storm, 13 snow, 50 mist; d by
    day, n by night."""
    import math
    if time == "d":
        rays = "".join("line %.1f,%.1f %.1f,%.1f " % (
            14 + 8.5 * math.cos(math.radians(a)), 14 + 8.5 * math.sin(math.radians(a)),
            14 + 11.5 * math.cos(math.radians(a)), 14 + 11.5 * math.sin(math.radians(a))) for a in range(0, 360, 45))
        sky = ("fill '%s' stroke none circle 14,14 14,8\n" % ORANGE +
               "fill none stroke '%s' stroke-width 2 stroke-linecap round %s\n" % (ORANGE, rays))
        if code == "01":
            sky = sky.replace("14,14 14,8", "20,20 20,12").replace("circle 14,14", "circle 20,20")
            sky = ("fill '%s' stroke none circle 20,20 20,11\n" % ORANGE +
                   "fill none stroke '%s' stroke-width 2.2 stroke-linecap round %s\n" % (ORANGE, "".join(
                       "line %.1f,%.1f %.1f,%.1f " % (
                           20 + 12.5 * math.cos(math.radians(a)), 20 + 12.5 * math.sin(math.radians(a)),
                           20 + 16.5 * math.cos(math.radians(a)), 20 + 16.5 * math.sin(math.radians(a)))
                       for a in range(0, 360, 45))))
    else:
        moon = "#f2c94c"
        if code == "01":
            sky = "fill '%s' stroke none circle 20,20 20,8\nfill '%s' circle 26,15 26,5\n" % (moon, "none")
            sky = ("fill '%s' stroke none path 'M 24 7 A 13 13 0 1 0 33 26 A 10 10 0 1 1 24 7 Z'\n" % moon)
        else:
            sky = "fill '%s' stroke none path 'M 14 4 A 10 10 0 1 0 24 18 A 8 8 0 1 1 14 4 Z'\n" % moon
    grey, dark = "#c9ccdb", "#8d91a6"
    if code == "01":
        return sky
    if code == "02":
        return sky + cloud(10, 14, 1.25, grey)
    if code == "03":
        return cloud(6, 8, 1.3, grey)
    if code == "04":
        return cloud(2, 4, 1.05, dark) + cloud(9, 11, 1.25, grey)
    drops = ""
    if code in ("09", "10"):
        drops = "fill none stroke '%s' stroke-width 2 stroke-linecap round line 13,29 11,35 line 20,29 18,35 line 27,29 25,35\n" % BLUE
    if code == "11":
        drops = "fill '%s' stroke none polygon 21,26 14,34 19,34 16,40 25,31 20,31 23,26\n" % ORANGE
    if code == "13":
        drops = "".join("fill none stroke '%s' stroke-width 1.6 stroke-linecap round line %d,%d %d,%d line %d,%d %d,%d line %d,%d %d,%d\n" % (
            BLUE, x - 3, y, x + 3, y, x - 2, y - 2.5, x + 2, y + 2.5, x - 2, y + 2.5, x + 2, y - 2.5) for x, y in ((12, 32), (20, 35), (28, 32)))
    if code == "50":
        return ("fill none stroke '%s' stroke-width 2.6 stroke-linecap round "
                "line 7,12 33,12 line 4,19 30,19 line 10,26 36,26 line 6,33 28,33\n" % dark)
    base = (sky if code == "10" else "") + cloud(4, 4, 1.35, dark if code in ("09", "11") else grey)
    return base + drops


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--only")
    args = ap.parse_args()
    os.makedirs(OUT, exist_ok=True)
    for name, make in pictures().items():
        if args.only and name != args.only:
            continue
        make(name)
        print(name)


if __name__ == "__main__":
    sys.exit(main())

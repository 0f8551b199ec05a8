#!/usr/bin/python3
"""Colour-blindness simulation of screenshots, and the check that the play's
stop arrows and hint arrow stay apart for colour-blind players.

    /usr/bin/python3 tools/content/cvd.py simulate IN.png OUT.png deuteranopia|protanopia
    /usr/bin/python3 tools/content/cvd.py check STANDARD.png COLORBLIND.png

The simulation is Machado, Oliveira and Fernandes (2009) at full severity:
a 3 x 3 matrix applied to linear RGB.  `check` takes two screenshots of a
play stopped at a junction with the hint shown, one per palette.  It finds
the stop arrows and the hint arrow by their tints, then asks:
- in both palettes the hint arrow carries a dark outline and the stop
  arrows do not (a cue that needs no colour at all);
- in the colour-blind palette the two tints, as deuteranopes and protanopes
  see them, stay far apart (CIE76 colour difference at least MIN_DELTA_E).
It prints what it measured and exits 1 on a failure.  Needs Pillow.
"""

import sys

MACHADO = {
    "deuteranopia": ((0.367322, 0.860646, -0.227968),
                     (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
    "protanopia": ((0.152286, 1.052583, -0.204868),
                   (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
}

# Tints of the arrows (white pictures tinted by the play) in each palette,
# and the outline colour of the hint arrow.
TINTS = {
    "standard": {"stop": (0, 255, 0), "hint": (255, 0, 0)},
    "colorblind": {"stop": (0, 114, 230), "hint": (255, 150, 0)},
}
OUTLINE = (40, 22, 8)
MIN_DELTA_E = 40.0
MIN_PIXELS = 150


def to_linear(c):
    c /= 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_srgb(c):
    c = min(1.0, max(0.0, c))
    c = c * 12.92 if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055
    return int(round(c * 255))


def simulate_rgb(rgb, kind):
    m = MACHADO[kind]
    lin = [to_linear(float(v)) for v in rgb[:3]]
    return tuple(to_srgb(sum(m[i][j] * lin[j] for j in range(3))) for i in range(3))


def simulate_image(im, kind):
    """The picture as a deuteranope or protanope sees it (RGB)."""
    im = im.convert("RGB")
    table = {}
    out = im.copy()
    px = out.load()
    w, h = out.size
    for y in range(h):
        for x in range(w):
            c = px[x, y]
            s = table.get(c)
            if s is None:
                s = table[c] = simulate_rgb(c, kind)
            px[x, y] = s
    return out


def lab(rgb):
    r, g, b = (to_linear(float(v)) for v in rgb)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883

    def f(t):
        return t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116

    return 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))


def delta_e(a, b):
    la, lb = lab(a), lab(b)
    return sum((la[i] - lb[i]) ** 2 for i in range(3)) ** 0.5


def near(c, target, tol=40):
    return all(abs(c[i] - target[i]) <= tol for i in range(3))


def find(im, target, tol=40):
    """Pixels of that tint on the maze: the HUD bands above and below (70
    and 90 of 640 points) hold buttons of similar colours."""
    px = im.load()
    w, h = im.size
    top, bottom = int(h * 75 / 640), int(h * (640 - 95) / 640)
    return [(x, y) for y in range(top, bottom) for x in range(w) if near(px[x, y], target, tol)]


def mean(im, points):
    px = im.load()
    n = len(points)
    return tuple(int(round(sum(px[p][i] for p in points) / n)) for i in range(3))


def outline_share(im, points, ring=5):
    """Share of the points' outside neighbours (within `ring` pixels) that
    are the outline's dark colour."""
    px = im.load()
    w, h = im.size
    inside = set(points)
    dark = total = 0
    for x, y in points[::3]:
        for dx, dy in ((ring, 0), (-ring, 0), (0, ring), (0, -ring)):
            q = (x + dx, y + dy)
            if q in inside or not (0 <= q[0] < w and 0 <= q[1] < h):
                continue
            total += 1
            if near(px[q], OUTLINE, 45):
                dark += 1
    return dark / total if total else 0.0


def check(standard_png, colorblind_png):
    from PIL import Image
    failures = []
    for palette, path in (("standard", standard_png), ("colorblind", colorblind_png)):
        im = Image.open(path).convert("RGB")
        tints = TINTS[palette]
        stop, hint = find(im, tints["stop"]), find(im, tints["hint"])
        print("%s: %d stop-arrow pixels, %d hint-arrow pixels" % (palette, len(stop), len(hint)))
        if len(stop) < MIN_PIXELS or len(hint) < MIN_PIXELS:
            failures.append("%s: the screenshot shows no stop arrow or no hint arrow" % palette)
            continue
        hs, ss = outline_share(im, hint), outline_share(im, stop)
        print("%s: outline around the hint arrow %.0f%%, around the stop arrows %.0f%%" % (palette, hs * 100, ss * 100))
        # The stop arrows touch the hint arrow at the junction's centre, so
        # a little of the outline borders them too.
        if hs < 0.25 or hs < 2 * ss:
            failures.append("%s: the hint arrow is not told apart by its outline" % palette)
        sims = {kind: simulate_image(im, kind) for kind in sorted(MACHADO)}
        for kind, sim in sorted(sims.items()):
            a, b = mean(sim, stop), mean(sim, hint)
            d = delta_e(a, b)
            print("%s, %s: stop seen as %s, hint as %s, delta E %.1f" % (palette, kind, a, b, d))
            if palette == "colorblind" and d < MIN_DELTA_E:
                failures.append("%s, %s: stop and hint arrows only %.1f apart" % (palette, kind, d))
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


def main(argv):
    if len(argv) == 5 and argv[1] == "simulate" and argv[4] in MACHADO:
        from PIL import Image
        simulate_image(Image.open(argv[2]), argv[4]).save(argv[3])
        return 0
    if len(argv) == 4 and argv[1] == "check":
        return check(argv[2], argv[3])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

"""The painters: one function per kind of picture, each drawing into a new
RGBA image of the size the inventory gives.

Everything is drawn supersampled and scaled down, so edges stay soft at
960 x 640 and still clean when a screen of 1920 x 1080 scales them by 1.7.
Painters are pure functions of their arguments (any randomness comes from a
generator seeded by the arguments), so a run writes the same pixels.

Resolution: painters work in points of the design area and never in output
pixels.  `paint(entry, scale)` sets SCALE, the output pixels per point (1
for the 1x set, 2 for the "-hd" twin), and the Canvas folds it into its
supersampling, so every shape, text and emoji is drawn afresh at that size
rather than enlarged.  A painter that works on raw pixels (not through the
Canvas) multiplies its sizes by SCALE itself.
"""

import math
import random
import zlib

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

CJK_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
CJK_INDEX = 2  # Simplified Chinese face of the collection
EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
SS = 3  # supersampling factor
SCALE = 1  # output pixels per point; paint() sets it for each picture

WHITE = (255, 255, 255, 255)
INK = (92, 56, 28, 255)


# ---------------------------------------------------------------- basics

def rgba(c, a=255):
    return (c[0], c[1], c[2], a if len(c) < 4 else c[3])


def mix(c1, c2, t):
    return tuple(int(round(c1[i] + (c2[i] - c1[i]) * t)) for i in range(3))


def darker(c, f=0.75):
    return tuple(int(v * f) for v in c[:3])


def lighter(c, t=0.4):
    return mix(c[:3], (255, 255, 255), t)


def seeded(*parts):
    return random.Random(zlib.crc32(repr(parts).encode("utf-8")))


class Canvas:
    """A supersampled drawing surface; coordinates are in points.

    `ss` is the supersampling of the 1x set; the surface holds ss * SCALE
    pixels per point and done() brings it to SCALE pixels per point.
    """

    def __init__(self, w, h, ss=SS):
        self.w, self.h, self.k = w, h, SCALE
        self.ss = ss * SCALE
        self.img = Image.new("RGBA", (w * self.ss, h * self.ss), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    def s(self, v):
        return int(round(v * self.ss))

    def box(self, b):
        return [self.s(v) for v in b]

    def draw(self, fn, *colors):
        """Runs a drawing call so that translucent colours blend with what is
        already drawn (Pillow replaces RGBA pixels otherwise).  Opaque and
        fully transparent colours draw directly: the latter erase."""
        if all(c is None or len(c) < 4 or c[3] in (0, 255) for c in colors):
            fn(self.d)
            return
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        fn(ImageDraw.Draw(layer))
        self.img.alpha_composite(layer)

    def rrect(self, b, r, fill=None, outline=None, width=0):
        self.draw(lambda d: d.rounded_rectangle(self.box(b), radius=self.s(r), fill=fill, outline=outline,
                                                width=self.s(width)), fill, outline)

    def ellipse(self, b, fill=None, outline=None, width=0):
        self.draw(lambda d: d.ellipse(self.box(b), fill=fill, outline=outline, width=self.s(width)), fill, outline)

    def circle(self, cx, cy, r, fill=None, outline=None, width=0):
        self.ellipse((cx - r, cy - r, cx + r, cy + r), fill, outline, width)

    def poly(self, pts, fill=None, outline=None, width=0):
        p = [(self.s(x), self.s(y)) for x, y in pts]

        def fn(d):
            d.polygon(p, fill=fill)
            if outline and width:
                d.line(p + [p[0]], fill=outline, width=self.s(width), joint="curve")

        self.draw(fn, fill, outline)

    def line(self, pts, fill, width):
        self.draw(lambda d: d.line([(self.s(x), self.s(y)) for x, y in pts], fill=fill, width=self.s(width),
                                   joint="curve"), fill)

    def rect(self, b, fill):
        self.draw(lambda d: d.rectangle(self.box(b), fill=fill), fill)

    def paste(self, im, x, y):
        """Composites a picture painted at the same SCALE at point (x, y)."""
        f = self.ss // self.k
        big = im.resize((max(1, im.width * f), max(1, im.height * f)), Image.LANCZOS)
        self.img.alpha_composite(big, (self.s(x), self.s(y)))

    def paste_big(self, im, x, y):
        """Composites a picture already at supersampled size."""
        self.img.alpha_composite(im, (self.s(x), self.s(y)))

    def done(self):
        return self.img.resize((self.w * self.k, self.h * self.k), Image.LANCZOS)


_fonts = {}


def font(size):
    key = int(size)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(CJK_FONT, max(4, key), index=CJK_INDEX)
    return _fonts[key]


_emoji_cache = {}


def emoji(ch, size):
    """The colour glyph of an emoji, scaled so its larger side is `size`."""
    key = (ch, size)
    if key in _emoji_cache:
        return _emoji_cache[key]
    f = ImageFont.truetype(EMOJI_FONT, 109)
    im = Image.new("RGBA", (180, 160), (0, 0, 0, 0))
    ImageDraw.Draw(im).text((10, 10), ch, font=f, embedded_color=True)
    bb = im.getbbox()
    if bb is None:
        if ch != "⭐":
            return emoji("⭐", size)
        raise RuntimeError("no emoji glyphs in %s" % EMOJI_FONT)
    im = im.crop(bb)
    k = size / max(im.width, im.height)
    im = im.resize((max(1, round(im.width * k)), max(1, round(im.height * k))), Image.LANCZOS)
    _emoji_cache[key] = im
    return im


def put_emoji(cv, ch, size, cx, cy):
    """Draws an emoji centred at (cx, cy), rendered at the canvas's scale."""
    im = emoji(ch, int(size * cv.ss))
    cv.img.alpha_composite(im, (cv.s(cx) - im.width // 2, cv.s(cy) - im.height // 2))


def text_size(txt, size, stroke=0):
    f = font(size)
    bb = f.getbbox(txt, stroke_width=stroke)
    return bb


def put_text(cv, txt, size, cx, cy, fill=WHITE, stroke=0, stroke_fill=INK, anchor="mm"):
    """Draws text centred (by default) at (cx, cy) in output pixels."""
    cv.draw(lambda d: d.text((cv.s(cx), cv.s(cy)), txt, font=font(size * cv.ss), fill=fill, anchor=anchor,
                             stroke_width=cv.s(stroke), stroke_fill=stroke_fill), fill, stroke_fill)


def fit_size(txt, size, max_w, stroke=0):
    while size > 8:
        bb = font(size).getbbox(txt, stroke_width=stroke)
        if bb[2] - bb[0] <= max_w:
            return size
        size -= 1
    return size


def outlined(im, radius, color):
    """The picture with a coloured outline of `radius` points around it."""
    a = im.split()[3]
    grown = a.filter(ImageFilter.MaxFilter(radius * SCALE * 2 + 1))
    base = Image.new("RGBA", im.size, rgba(color))
    base.putalpha(grown)
    base.alpha_composite(im)
    return base


def shadowed(im, dx, dy, blur, alpha=90):
    """The picture over a soft drop shadow (same size; keep a margin).

    dx, dy and blur are in pixels of `im`."""
    a = im.split()[3].point(lambda v: v * alpha // 255)
    sh = Image.new("RGBA", im.size, (40, 20, 0, 0))
    sh.putalpha(a)
    sh = sh.filter(ImageFilter.GaussianBlur(blur))
    out = Image.new("RGBA", im.size, (0, 0, 0, 0))
    out.alpha_composite(sh, (dx, dy))
    out.alpha_composite(im)
    return out


def vgrad(w, h, top, bottom):
    """A vertical gradient, opaque unless the colours carry alpha."""
    col = Image.new("RGBA", (1, h))
    top, bottom = rgba(top), rgba(bottom)
    for y in range(h):
        t = y / max(1, h - 1)
        col.putpixel((0, y), tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(4)))
    return col.resize((w, h))


def masked(fill_img, mask):
    out = fill_img.copy()
    out.putalpha(ImageChops.multiply(fill_img.split()[3], mask))
    return out


def gradient_rrect(cv, b, r, top, bottom, outline=None, width=0):
    """A rounded rectangle filled with a vertical gradient."""
    x0, y0, x1, y1 = cv.box(b)
    mask = Image.new("L", cv.img.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle([x0, y0, x1, y1], radius=cv.s(r), fill=255)
    g = Image.new("RGBA", cv.img.size, (0, 0, 0, 0))
    g.paste(vgrad(max(1, x1 - x0), max(1, y1 - y0), top, bottom), (x0, y0))
    g.putalpha(ImageChops.multiply(g.split()[3], mask))
    cv.img.alpha_composite(g)
    if outline:
        cv.rrect(b, r, outline=outline, width=width)


# ---------------------------------------------------------------- characters

SKIN = (255, 224, 189)
HAIR = (70, 45, 30)


def draw_mascot(cv, cx, cy, r, mood="normal"):
    """节操君: a round cream ball with a red bow and a sprout."""
    cv.circle(cx + r * 0.08, cy + r * 0.12, r, fill=(0, 0, 0, 50))
    cv.circle(cx, cy, r, fill=(255, 246, 214, 255), outline=(200, 140, 80, 255), width=max(1, r * 0.08))
    cv.ellipse((cx - r * 0.65, cy - r * 0.8, cx + r * 0.1, cy - r * 0.3), fill=(255, 255, 250, 200))
    # sprout
    cv.line([(cx, cy - r), (cx + r * 0.1, cy - r * 1.35)], fill=(80, 170, 60, 255), width=max(1, r * 0.1))
    cv.ellipse((cx + r * 0.05, cy - r * 1.55, cx + r * 0.55, cy - r * 1.25), fill=(110, 200, 80, 255))
    # bow
    bx, by = cx + r * 0.55, cy - r * 0.55
    cv.poly([(bx, by), (bx - r * 0.35, by - r * 0.25), (bx - r * 0.35, by + r * 0.25)], fill=(235, 70, 90, 255))
    cv.poly([(bx, by), (bx + r * 0.35, by - r * 0.25), (bx + r * 0.35, by + r * 0.25)], fill=(235, 70, 90, 255))
    cv.circle(bx, by, r * 0.1, fill=(200, 40, 60, 255))
    eye = (60, 40, 30, 255)
    ex, ey, er = r * 0.32, cy - r * 0.05, max(1, r * 0.12)
    if mood in ("dengyan", "staring"):
        for sx in (-1, 1):
            cv.circle(cx + sx * ex, ey, er * 1.6, fill=WHITE, outline=eye, width=max(1, r * 0.05))
            cv.circle(cx + sx * ex, ey, er * 0.7, fill=eye)
    elif mood == "dead":
        for sx in (-1, 1):
            x = cx + sx * ex
            cv.line([(x - er, ey - er), (x + er, ey + er)], fill=eye, width=max(1, r * 0.07))
            cv.line([(x - er, ey + er), (x + er, ey - er)], fill=eye, width=max(1, r * 0.07))
    elif mood == "happy":
        for sx in (-1, 1):
            x = cx + sx * ex
            cv.d.arc(cv.box((x - er * 1.3, ey - er, x + er * 1.3, ey + er * 1.5)), 200, 340, fill=eye,
                     width=cv.s(max(1, r * 0.07)))
    else:
        for sx in (-1, 1):
            cv.circle(cx + sx * ex, ey, er, fill=eye)
            cv.circle(cx + sx * ex - er * 0.3, ey - er * 0.3, er * 0.35, fill=WHITE)
    for sx in (-1, 1):
        cv.ellipse((cx + sx * r * 0.55 - r * 0.15, cy + r * 0.15, cx + sx * r * 0.55 + r * 0.15, cy + r * 0.32),
                   fill=(255, 150, 160, 160))
    if mood == "dead":
        cv.ellipse((cx - r * 0.15, cy + r * 0.3, cx + r * 0.15, cy + r * 0.5), fill=(160, 60, 60, 255))
    else:
        cv.d.arc(cv.box((cx - r * 0.22, cy + r * 0.1, cx + r * 0.22, cy + r * 0.45)), 20, 160, fill=eye,
                 width=cv.s(max(1, r * 0.06)))


def draw_face(cv, cx, cy, r, mood, hair=HAIR, skin=SKIN, style="boy"):
    """A front-view comic head; moods change eyes, brows and mouth."""
    ink = (60, 36, 24, 255)
    lw = max(1.2, r * 0.06)
    # hair back (long styles)
    if style in ("mum", "girl"):
        cv.ellipse((cx - r * 1.12, cy - r * 1.05, cx + r * 1.12, cy + r * 1.1), fill=rgba(hair))
    cv.ellipse((cx - r * 1.08, cy - r * 0.15, cx - r * 0.78, cy + r * 0.3), fill=rgba(skin), outline=ink, width=lw * 0.6)
    cv.ellipse((cx + r * 0.78, cy - r * 0.15, cx + r * 1.08, cy + r * 0.3), fill=rgba(skin), outline=ink, width=lw * 0.6)
    cv.ellipse((cx - r, cy - r, cx + r, cy + r * 1.02), fill=rgba(skin), outline=ink, width=lw)
    # hair front
    if style == "bald":
        cv.d.arc(cv.box((cx - r * 0.95, cy - r * 1.0, cx + r * 0.95, cy + r * 0.6)), 200, 340, fill=rgba(hair),
                 width=cv.s(r * 0.12))
    elif style == "mum":
        cv.d.chord(cv.box((cx - r * 1.05, cy - r * 1.1, cx + r * 1.05, cy + r * 0.5)), 180, 360, fill=rgba(hair))
        cv.circle(cx, cy - r * 1.05, r * 0.38, fill=rgba(hair))
    elif style == "girl":
        cv.d.chord(cv.box((cx - r * 1.05, cy - r * 1.1, cx + r * 1.05, cy + r * 0.4)), 180, 360, fill=rgba(hair))
        cv.circle(cx - r * 0.95, cy - r * 0.6, r * 0.25, fill=(240, 90, 120, 255))
    else:
        cv.d.chord(cv.box((cx - r * 1.04, cy - r * 1.15, cx + r * 1.04, cy + r * 0.25)), 180, 360, fill=rgba(hair))
        # fringe spikes
        for i in range(5):
            x = cx - r * 0.8 + i * r * 0.4
            cv.poly([(x - r * 0.22, cy - r * 0.45), (x + r * 0.22, cy - r * 0.45), (x + r * 0.05, cy - r * 0.1)],
                    fill=rgba(hair))
        if style == "boy":  # the hero's cowlick
            cv.line([(cx + r * 0.1, cy - r * 1.1), (cx + r * 0.35, cy - r * 1.45), (cx + r * 0.5, cy - r * 1.3)],
                    fill=rgba(hair), width=r * 0.12)
    if style == "glasses":
        pass
    ex, ey = r * 0.38, cy + r * 0.08
    er = r * 0.13
    m = mood

    def brows(angle):
        for sx in (-1, 1):
            x = cx + sx * ex
            dy = angle * r * 0.12 * sx
            cv.line([(x - er * 1.5, ey - r * 0.3 - dy), (x + er * 1.5, ey - r * 0.3 + dy)], fill=ink, width=lw)

    def dot_eyes(scale=1.0):
        for sx in (-1, 1):
            cv.circle(cx + sx * ex, ey, er * scale, fill=ink)
            cv.circle(cx + sx * ex - er * 0.35 * scale, ey - er * 0.35 * scale, er * 0.35 * scale, fill=WHITE)

    def arc_eyes(up=True):
        for sx in (-1, 1):
            x = cx + sx * ex
            if up:
                cv.d.arc(cv.box((x - er * 1.4, ey - er, x + er * 1.4, ey + er * 1.6)), 200, 340, fill=ink, width=cv.s(lw))
            else:
                cv.d.arc(cv.box((x - er * 1.4, ey - er * 1.6, x + er * 1.4, ey + er)), 20, 160, fill=ink, width=cv.s(lw))

    def line_eyes():
        for sx in (-1, 1):
            x = cx + sx * ex
            cv.line([(x - er * 1.3, ey), (x + er * 1.3, ey)], fill=ink, width=lw)

    def wide_eyes():
        for sx in (-1, 1):
            x = cx + sx * ex
            cv.ellipse((x - er * 1.6, ey - er * 1.9, x + er * 1.6, ey + er * 1.9), fill=WHITE, outline=ink, width=lw * 0.8)
            cv.circle(x, ey, er * 0.7, fill=ink)

    def smile(wide=1.0, open_=False):
        if open_:
            cv.d.chord(cv.box((cx - r * 0.35 * wide, cy + r * 0.3, cx + r * 0.35 * wide, cy + r * 0.8)), 0, 180,
                       fill=(170, 50, 50, 255), outline=ink, width=cv.s(lw * 0.8))
        else:
            cv.d.arc(cv.box((cx - r * 0.3 * wide, cy + r * 0.25, cx + r * 0.3 * wide, cy + r * 0.62)), 20, 160,
                     fill=ink, width=cv.s(lw))

    def frown():
        cv.d.arc(cv.box((cx - r * 0.25, cy + r * 0.5, cx + r * 0.25, cy + r * 0.8)), 200, 340, fill=ink, width=cv.s(lw))

    def o_mouth(size=1.0):
        cv.ellipse((cx - r * 0.13 * size, cy + r * 0.4, cx + r * 0.13 * size, cy + r * 0.4 + r * 0.3 * size),
                   fill=(150, 40, 40, 255), outline=ink, width=lw * 0.7)

    def flat():
        cv.line([(cx - r * 0.2, cy + r * 0.5), (cx + r * 0.2, cy + r * 0.5)], fill=ink, width=lw)

    def blush():
        for sx in (-1, 1):
            cv.ellipse((cx + sx * r * 0.6 - r * 0.16, cy + r * 0.3, cx + sx * r * 0.6 + r * 0.16, cy + r * 0.45),
                       fill=(255, 140, 150, 150))

    def sweat():
        x, y = cx + r * 0.85, cy - r * 0.4
        cv.poly([(x, y - r * 0.2), (x - r * 0.1, y), (x + r * 0.1, y)], fill=(120, 190, 255, 255))
        cv.circle(x, y + r * 0.02, r * 0.1, fill=(120, 190, 255, 255))

    def anger():
        x, y = cx + r * 0.6, cy - r * 0.75
        for a in range(4):
            ang = a * math.pi / 2 + math.pi / 4
            cv.line([(x + math.cos(ang) * r * 0.06, y + math.sin(ang) * r * 0.06),
                     (x + math.cos(ang) * r * 0.2, y + math.sin(ang) * r * 0.2)], fill=(230, 40, 40, 255), width=lw * 1.2)

    def tears():
        for sx in (-1, 1):
            x = cx + sx * ex
            cv.rrect((x - er * 0.5, ey + er, x + er * 0.5, ey + r * 0.75), r * 0.06, fill=(120, 190, 255, 220))

    if m in ("happy", "laugh", "deyi", "touxiao", "qiexiao", "sunshine", "xiao", "smile", "proud", "excited"):
        if m in ("deyi", "proud"):
            brows(-0.6)
            line_eyes()
            smile(1.2)
        elif m in ("touxiao", "qiexiao"):
            arc_eyes(True)
            smile(0.8)
            blush()
        elif m == "sunshine":
            arc_eyes(True)
            smile(1.3, open_=True)
            blush()
        else:
            arc_eyes(True)
            smile(1.2, open_=True)
            blush()
    elif m in ("jingya", "dengyan", "surprise", "shock", "dengyanjing"):
        wide_eyes()
        brows(0.3)
        o_mouth(1.3 if m == "jingya" else 0.8)
        if m == "jingya":
            sweat()
    elif m in ("tiaomeihuyi",):
        brows(-1.0)
        dot_eyes()
        smile(0.9)
    elif m in ("mad", "mad_crazy", "angry", "nu", "shengqi"):
        brows(1.0)
        dot_eyes(0.9)
        if m == "mad_crazy":
            smile(1.4, open_=True)
            anger()
            sweat()
        else:
            frown()
            anger()
    elif m in ("sangqi", "sad", "cry", "ku", "mogu", "wuyu", "kunhuo", "tired"):
        brows(-0.5 if m not in ("cry", "ku") else -0.8)
        if m in ("cry", "ku"):
            arc_eyes(False)
            tears()
            o_mouth(0.9)
        elif m == "mogu":
            line_eyes()
            flat()
            sweat()
        else:
            dot_eyes(0.8)
            frown()
    else:
        dot_eyes()
        smile(0.8)


ROLES = {
    # role: (hair colour, clothes colour, hair style, extras)
    "hero": ((70, 45, 30), (80, 150, 230), "boy", ()),
    "growup_huang": ((60, 40, 28), (60, 70, 110), "boy", ("tie",)),
    "mum": ((110, 60, 40), (235, 110, 120), "mum", ("apron",)),
    "teacher": ((40, 40, 40), (150, 90, 170), "girl", ("glasses",)),
    "yanjing": ((30, 30, 40), (90, 180, 120), "man", ("glasses",)),
    "pangzi": ((50, 35, 25), (250, 160, 60), "man", ("chubby",)),
    "banhua": ((60, 30, 20), (250, 160, 190), "girl", ("bow",)),
    "xiaomei": ((90, 50, 30), (255, 200, 90), "girl", ("bow",)),
    "laoda": ((30, 30, 30), (200, 70, 60), "man", ("chubby",)),
    "laowang": ((90, 90, 90), (120, 140, 160), "man", ("moustache", "glasses")),
    "boss": ((80, 80, 80), (60, 60, 70), "bald", ("tie", "moustache")),
}

MOODS = ["normal", "happy", "mad", "mad_crazy", "jingya", "sangqi", "qiexiao", "dengyan", "ku", "deyi",
         "touxiao", "tiaomeihuyi", "mogu", "sunshine", "sad", "cry", "laugh", "smile"]


def split_role(picture):
    """("UIa_mum_mad_crazy.png") -> ("mum", "mad_crazy"); bare moods are the hero's."""
    stem = picture[len("UIa_"):-len(".png")]
    if stem in MOODS:
        return "hero", stem
    for mood in sorted(MOODS, key=len, reverse=True):
        if stem.endswith("_" + mood) and len(stem) > len(mood) + 1:
            return stem[:-len(mood) - 1], mood
    return stem, "normal"


def role_style(role):
    if role in ROLES:
        return ROLES[role]
    rng = seeded("role", role)
    hair = rng.choice([(40, 30, 20), (90, 60, 30), (30, 30, 40), (120, 80, 40)])
    shirt = rng.choice([(90, 180, 120), (240, 170, 60), (150, 90, 170), (80, 150, 230), (230, 100, 90)])
    return hair, shirt, rng.choice(["man", "girl"]), ()


# ---------------------------------------------------------------- painters


def p_arrow_piece(w, h, side, bit):
    cv = Canvas(w, h, 4)
    c = w / 2
    entry = {0: (c, 0), 1: (w, c), 2: (c, h), 3: (0, c)}[side]
    exit_dir = {2: 0, 4: 1, 8: 2, 16: 3}[bit]
    ex = {0: (c, 0), 1: (w, c), 2: (c, h), 3: (0, c)}[exit_dir]
    col = (255, 255, 255, 255)  # opaque: overlapping strokes must not add up
    band = 20
    cv.line([entry, (c, c)], fill=col, width=band)
    cv.circle(c, c, band / 2, fill=col)
    # the exit half ends in an arrow head at the cell's edge
    dx, dy = {0: (0, -1), 1: (1, 0), 2: (0, 1), 3: (-1, 0)}[exit_dir]
    tip = (ex[0] - dx * 3, ex[1] - dy * 3)
    base = (tip[0] - dx * 20, tip[1] - dy * 20)
    cv.line([(c, c), (base[0] + dx * 2, base[1] + dy * 2)], fill=col, width=band)
    px, py = -dy, dx
    cv.poly([tip, (base[0] + px * 17, base[1] + py * 17), (base[0] - px * 17, base[1] - py * 17)], fill=col)
    return cv.done()


def p_hero(w, h, frame):
    """The hero from above, facing up; eight walk frames swing arms and feet."""
    cv = Canvas(w, h, 4)
    ph = (frame - 0.5) / 8.0 * 2 * math.pi  # eight distinct poses, none repeated
    sw = math.sin(ph)
    c = w / 2
    shoe = (60, 60, 80, 255)
    cv.ellipse((c - 14, 50 + sw * 9, c - 4, 64 + sw * 9), fill=shoe)
    cv.ellipse((c + 4, 50 - sw * 9, c + 14, 64 - sw * 9), fill=shoe)
    cv.ellipse((c - 17, 59, c + 17, 67), fill=(0, 0, 0, 40))
    shirt = (80, 150, 230, 255)
    # arms swing opposite to the feet
    cv.circle(c - 21, 45 - sw * 7, 6.5, fill=rgba(SKIN), outline=(60, 36, 24, 255), width=1)
    cv.circle(c + 21, 45 + sw * 7, 6.5, fill=rgba(SKIN), outline=(60, 36, 24, 255), width=1)
    cv.ellipse((c - 22, 34, c + 22, 58), fill=shirt, outline=(40, 80, 150, 255), width=1.5)
    cv.ellipse((c - 8, 50, c + 8, 58), fill=(250, 210, 80, 255))  # backpack flap
    # head seen from above: hair crown, ears, cowlick pointing forward
    cv.ellipse((c - 17, 36, c - 11, 46), fill=rgba(SKIN))
    cv.ellipse((c + 11, 36, c + 17, 46), fill=rgba(SKIN))
    cv.circle(c, 38, 14, fill=rgba(HAIR), outline=(40, 25, 15, 255), width=1.2)
    cv.ellipse((c - 9, 22, c + 9, 32), fill=rgba(SKIN))  # forehead shows in front
    cv.d.chord(cv.box((c - 14, 24, c + 14, 52)), 180, 360, fill=rgba(HAIR))
    cv.line([(c + 1, 24), (c + 4, 14), (c + 9, 16)], fill=rgba(HAIR), width=3)
    cv.circle(c - 4, 34, 3, fill=(120, 85, 60, 255))  # hair shine
    return cv.done()


def p_exit(w, h, chapter, tag, door):
    from inventory import CHAPTERS
    ch = CHAPTERS[chapter]
    cv = Canvas(w, h, 4)
    cv.rrect((3, 3, w - 3, h - 3), 12, fill=rgba(ch["light"]), outline=rgba(ch["dark"]), width=5)
    cv.rrect((12, 12, w - 12, h - 12), 8, fill=rgba(lighter(ch["light"], 0.5)))
    # the doorway on the bottom side (rotated to the gate's side below)
    cv.rect((22, h - 10, w - 22, h - 2), fill=rgba(darker(ch["dark"], 0.8)))
    open_ = door / 3.0
    pw = (w - 44) / 2 * (1 - open_)
    wood = (190, 120, 60, 255)
    if pw > 0.5:
        cv.rect((22, h - 12, 22 + pw, h), fill=wood)
        cv.rect((w - 22 - pw, h - 12, w - 22, h), fill=wood)
    base = cv.done()
    rot = {0: 0, 1: 270, 2: 180, 3: 90}[tag]
    if rot:
        base = base.rotate(rot, resample=Image.BICUBIC)
    cv = Canvas(w, h, 4)
    cv.img.alpha_composite(base.resize(cv.img.size, Image.LANCZOS))
    # the chapter's emblem in a corner no door ever uses
    put_emoji(cv, ["🏠", "🏫", "🛏", "🏢"][chapter], 15, w - 15, 15)
    if door == 0:
        draw_mascot(cv, w / 2, h / 2 + 2, 15, "dengyan")
        # a padlock while the gate is closed
        cv.rrect((w / 2 - 9, h / 2 + 8, w / 2 + 9, h / 2 + 22), 3, fill=(250, 200, 50, 255), outline=(150, 100, 20, 255), width=1.5)
        cv.d.arc(cv.box((w / 2 - 6, h / 2 + 1, w / 2 + 6, h / 2 + 13)), 180, 360, fill=(150, 100, 20, 255), width=cv.s(2.5))
    else:
        draw_mascot(cv, w / 2, h / 2 + 2, 15 + door, "happy" if door == 3 else "normal")
        for i in range(door * 2):
            a = i / (door * 2) * 2 * math.pi
            x, y = w / 2 + math.cos(a) * 30, h / 2 + math.sin(a) * 30
            star(cv, x, y, 4, (255, 230, 90, 255))
    return cv.done()


def star(cv, cx, cy, r, fill, outline=None, width=0, inner=0.45, rot=0.0, points=5):
    pts = []
    for i in range(points * 2):
        a = math.pi / points * i - math.pi / 2 + rot
        rr = r if i % 2 == 0 else r * inner
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    cv.poly(pts, fill=fill, outline=outline, width=width)


def p_start_arrow(w, h):
    cv = Canvas(w, h, 4)
    pts = [(w / 2, 4), (w - 6, h / 2), (w * 0.66, h / 2), (w * 0.66, h - 5), (w * 0.34, h - 5), (w * 0.34, h / 2), (6, h / 2)]
    cv.poly(pts, fill=(90, 210, 90, 255), outline=WHITE, width=4)
    return cv.done()


def p_countdown(w, h, index):
    cv = Canvas(w, h, 2)
    txt = {1: "3", 2: "2", 3: "1", 4: "开始！"}[index]
    col = {1: (255, 110, 80), 2: (255, 180, 40), 3: (90, 200, 90), 4: (255, 120, 60)}[index]
    size = 250 if index < 4 else 150
    put_text(cv, txt, size, w / 2 + 6, h / 2 + 8, fill=(80, 40, 10, 120), stroke=14, stroke_fill=(80, 40, 10, 120))
    put_text(cv, txt, size, w / 2, h / 2, fill=rgba(col), stroke=12, stroke_fill=WHITE)
    return cv.done()


def _wall_block(cv, floor, w, h):
    # A cell the hero cannot walk on: a block darker than the floor, full
    # bleed so that neighbouring walls join and the corridors read as floor.
    base = darker(floor, 0.6)
    gradient_rrect(cv, (0, 0, w, h), 5, lighter(base, 0.12), darker(base, 0.92))
    cv.rrect((1, 1, w - 1, h - 1), 5, outline=rgba(darker(base, 0.72)), width=2)


def p_wall(w, h, chapter):
    from inventory import CHAPTERS
    cv = Canvas(w, h, 3)
    _wall_block(cv, CHAPTERS[chapter]["floor"], w, h)
    return cv.done()


def p_scenery(w, h, chapter, index, emoji):
    from inventory import CHAPTERS
    ch = CHAPTERS[chapter]
    cv = Canvas(w, h, 3)
    _wall_block(cv, ch["floor"], w, h)
    base = darker(ch["floor"], 0.72)
    cv.rrect((3, 5, w - 3, h - 1), 14, fill=(0, 0, 0, 50))
    gradient_rrect(cv, (3, 3, w - 3, h - 4), 14, lighter(base, 0.15), base, outline=rgba(darker(base, 0.8)), width=2)
    put_emoji(cv, emoji, 52, w / 2, h / 2 - 1)
    return cv.done()


def p_goods(w, h, emoji, chapter, silhouette=False, mechanism=False, smoke=False):
    cv = Canvas(w, h, 3)
    if silhouette:
        cv.circle(w / 2, h / 2, w / 2 - 3, fill=(255, 255, 255, 90), outline=(255, 255, 255, 160), width=2)
        im = emoji_shape(emoji, int(40 * cv.ss), (90, 80, 110, 170))
        cv.img.alpha_composite(im, (cv.s(w / 2) - im.width // 2, cv.s(h / 2) - im.height // 2))
        put_text(cv, "?", 18, w - 12, h - 13, fill=WHITE, stroke=2, stroke_fill=(90, 80, 110, 255))
        return cv.done()
    glow = (255, 215, 80, 150) if mechanism else ((200, 200, 210, 120) if smoke else (255, 255, 255, 150))
    cv.circle(w / 2, h / 2, w / 2 - 2, fill=glow)
    if mechanism:
        cv.circle(w / 2, h / 2, w / 2 - 3, outline=(255, 170, 30, 255), width=2.5)
    put_emoji(cv, emoji, 44, w / 2, h / 2)
    return cv.done()


def emoji_shape(ch, size, color):
    im = emoji(ch, size)
    out = Image.new("RGBA", im.size, rgba(color[:3]))
    out.putalpha(im.split()[3].point(lambda v: v * color[3] // 255))
    return out


def p_smoke_puff(w, h):
    cv = Canvas(w, h, 3)
    rng = seeded("smoke")
    for i in range(9):
        a = i / 9 * 2 * math.pi
        r = rng.uniform(18, 26)
        x = w / 2 + math.cos(a) * 24
        y = h / 2 + math.sin(a) * 22
        g = rng.randint(150, 190)
        cv.circle(x, y, r, fill=(g, g, g + 10, 190))
    cv.circle(w / 2, h / 2, 30, fill=(205, 205, 215, 210))
    return cv.done()


def p_hand(w, h, pressed):
    cv = Canvas(w, h, 3)
    if pressed:
        cv.circle(w / 2, h - 14, 12, outline=(255, 255, 255, 220), width=3)
        put_emoji(cv, "👇", 50, w / 2, h / 2 + 6)
    else:
        put_emoji(cv, "👇", 54, w / 2, h / 2 - 4)
    return outlined(cv.done(), 2, (255, 255, 255))


def p_stamp(w, h, text, good):
    cv = Canvas(w, h, 3)
    col = (225, 50, 50, 235) if good else (90, 110, 160, 235)
    m = h * 0.12
    cv.rrect((m, m, w - m, h - m), h * 0.12, outline=col, width=max(2, h * 0.05))
    cv.rrect((m + h * 0.08, m + h * 0.08, w - m - h * 0.08, h - m - h * 0.08), h * 0.08, outline=col, width=max(1, h * 0.02))
    put_text(cv, text, fit_size(text, h * 0.5, w * 0.7), w / 2, h / 2, fill=col)
    im = cv.done().rotate(10, resample=Image.BICUBIC)
    return im


def p_coin(w, h):
    cv = Canvas(w, h, 4)
    r = w / 2 - 1
    cv.circle(w / 2, h / 2, r, fill=(230, 160, 20, 255))
    cv.circle(w / 2, h / 2 - r * 0.06, r * 0.92, fill=(255, 205, 50, 255))
    cv.circle(w / 2, h / 2 - r * 0.06, r * 0.68, outline=(225, 150, 20, 255), width=max(1, r * 0.08))
    put_text(cv, "¥", r * 1.0, w / 2, h / 2 - r * 0.08, fill=(215, 135, 10, 255))
    cv.ellipse((w / 2 - r * 0.6, h / 2 - r * 0.75, w / 2 - r * 0.1, h / 2 - r * 0.45), fill=(255, 250, 210, 170))
    return cv.done()


def p_chapter_card(w, h, chapter):
    from inventory import CHAPTERS, SCENERY
    cv = Canvas(w, h, 2)
    if chapter < 0:
        gradient_rrect(cv, (4, 4, w - 4, h - 4), 26, (200, 205, 220), (160, 165, 185), outline=WHITE, width=6)
        put_text(cv, "?", 150, w / 2, h / 2 - 30, fill=(255, 255, 255, 230), stroke=6, stroke_fill=(120, 125, 150, 255))
        put_text(cv, "更多关卡 敬请期待", 30, w / 2, h - 60, fill=WHITE, stroke=4, stroke_fill=(120, 125, 150, 255))
        return cv.done()
    ch = CHAPTERS[chapter]
    gradient_rrect(cv, (4, 4, w - 4, h - 4), 26, lighter(ch["light"], 0.3), ch["light"], outline=WHITE, width=6)
    # wall and floor of the room
    cv.rrect((14, 14, w - 14, h * 0.62), 18, fill=rgba(lighter(ch["main"], 0.55)))
    cv.rrect((14, h * 0.6, w - 14, h - 14), 18, fill=rgba(lighter(ch["floor"], 0.25)))
    for i in range(1, 6):
        x = 14 + (w - 28) * i / 6
        cv.line([(x, h * 0.62), (x - 20 + i * 8, h - 14)], fill=rgba(darker(lighter(ch["floor"], 0.25), 0.9)), width=2)
    # a window and the chapter's furniture
    cv.rrect((w * 0.36, 34, w * 0.64, 120), 10, fill=(190, 230, 255, 255), outline=WHITE, width=6)
    cv.line([(w / 2, 34), (w / 2, 120)], fill=WHITE, width=4)
    items = SCENERY[ch["theme"]]
    spots = [(70, 110, 70), (w - 70, 110, 64), (60, h - 90, 74), (w - 64, h - 96, 70), (w / 2, h - 60, 52)]
    # the furniture stays faint: the passed-stage marks pinned on the card must stand out
    for (x, y, s), e in zip(spots, items[:5]):
        im = emoji(e, int(s * cv.ss)).copy()
        im.putalpha(im.split()[3].point(lambda v: v * 110 // 255))
        cv.img.alpha_composite(im, (cv.s(x) - im.width // 2, cv.s(y) - im.height // 2))
    return cv.done()


def p_mark(w, h, emoji):
    """A sticker: the collectible on a white disc with a gold rim."""
    cv = Canvas(w, h, 3)
    cv.circle(w / 2, h / 2 + 1, w / 2 - 1, fill=(120, 70, 20, 70))
    cv.circle(w / 2, h / 2, w / 2 - 2, fill=WHITE, outline=(245, 180, 40, 255), width=3)
    put_emoji(cv, emoji, 30, w / 2, h / 2)
    return cv.done()


def p_house(w, h, frame):
    cv = Canvas(w, h, 2)
    t = (frame - 1) / 6.0
    # smoke from the chimney rises with the frames
    for k in range(3):
        p = (t + k / 3.0) % 1.0
        cv.circle(300 + p * 30, 70 - p * 60, 10 + p * 14, fill=(255, 255, 255, int(220 * (1 - p))))
    cv.rect((285, 60, 320, 130), fill=(180, 90, 70, 255))
    cv.rect((280, 52, 325, 64), fill=(150, 70, 55, 255))
    wall = (255, 236, 200, 255)
    cv.rrect((60, 150, 360, 320), 10, fill=wall, outline=(170, 110, 70, 255), width=4)
    cv.poly([(30, 165), (210, 40), (390, 165)], fill=(235, 90, 70, 255), outline=(170, 60, 50, 255), width=5)
    cv.poly([(70, 150), (210, 58), (350, 150)], fill=(250, 120, 90, 255))
    # door and windows; the windows light up in turn
    cv.rrect((180, 220, 240, 320), 8, fill=(180, 110, 60, 255), outline=(130, 80, 40, 255), width=3)
    cv.circle(228, 272, 4, fill=(255, 220, 80, 255))
    lit = [(frame + i) % 3 == 0 for i in range(2)]
    for i, x in enumerate((90, 270)):
        cv.rrect((x, 190, x + 60, 250), 8, fill=(255, 235, 130, 255) if lit[i] else (170, 220, 255, 255),
                 outline=WHITE, width=5)
        cv.line([(x + 30, 190), (x + 30, 250)], fill=WHITE, width=3)
        cv.line([(x, 220), (x + 60, 220)], fill=WHITE, width=3)
    # a little flag on the roof waves
    wave = math.sin(t * 2 * math.pi) * 8
    cv.line([(210, 40), (210, 2)], fill=(120, 80, 50, 255), width=3)
    cv.poly([(210, 4), (246, 12 + wave), (210, 24)], fill=(255, 200, 50, 255))
    # bushes at the foot of the house
    for x, r in ((50, 26), (82, 20), (350, 26), (380, 20)):
        cv.circle(x, 312 - r * 0.3, r, fill=(90, 185, 80, 255))
    return cv.done()


def p_ball(w, h, frame, knocked=0):
    cv = Canvas(w, h, 3)
    cx, cy, r = w / 2, h - 32, 26
    if knocked == 2:
        # flat on the ground, dizzy, the parachute crumpled beside him
        cv.ellipse((8, h - 42, 46, h - 20), fill=(250, 120, 100, 220))
        cv.ellipse((cx - 30, cy - 4, cx + 30, cy + 28), fill=(255, 246, 214, 255), outline=(200, 140, 80, 255), width=2)
        eye = (60, 40, 30, 255)
        for sx in (-1, 1):
            x, y = cx + sx * 11, cy + 10
            cv.line([(x - 4, y - 4), (x + 4, y + 4)], fill=eye, width=2.2)
            cv.line([(x - 4, y + 4), (x + 4, y - 4)], fill=eye, width=2.2)
        for i in range(3):
            a = i / 3 * 2 * math.pi
            star(cv, cx + math.cos(a) * 30, cy - 18 + math.sin(a) * 8, 6, (255, 220, 60, 255))
        return cv.done()
    sway = [0, -5, 0, 5][(frame - 1) % 4] if knocked == 0 else 0
    if knocked == 0:
        cols = [(255, 110, 100, 255), (255, 210, 80, 255), (120, 200, 255, 255), (140, 220, 120, 255)]
        top, left, right, depth = 6, 6, w - 6, 40
        # a dome of eight gores with a scalloped hem
        for i in range(8):
            cv.d.pieslice(cv.box((left, top, right, top + depth * 2)), 180 + i * 22.5, 180 + (i + 1) * 22.5,
                          fill=cols[i % 4])
        gore = (right - left) / 4
        for i in range(4):
            cv.d.chord(cv.box((left + i * gore, top + depth - gore * 0.22, left + (i + 1) * gore, top + depth + gore * 0.22)),
                       0, 180, fill=cols[(2 * i + 1) % 4])
        cv.ellipse((left + 8, top + 6, left + 30, top + 16), fill=(255, 255, 255, 120))
        for x in (left + 2, left + gore, w / 2, right - gore, right - 2):
            cv.line([(x, top + depth + 2), (cx, cy - r + 4)], fill=(120, 90, 60, 255), width=1.2)
        mood = "happy" if frame % 2 else "normal"
    else:
        # knocked: the parachute closes and he drops
        cv.poly([(cx - 10, 10), (cx + 10, 10), (cx + 4, 50), (cx - 4, 50)], fill=(255, 110, 100, 255))
        cv.line([(cx, 50), (cx, cy - r)], fill=(120, 90, 60, 255), width=1.2)
        mood = "dead"
    draw_mascot(cv, cx, cy, r, mood)
    im = cv.done()
    return im.rotate(sway, resample=Image.BICUBIC, center=(w / 2 * SCALE, 10 * SCALE)) if sway else im


def p_effect(w, h, emoji, frame, chapter):
    from inventory import CHAPTERS
    ch = CHAPTERS[chapter]
    cv = Canvas(w, h, 2)
    cx, cy = w / 2, h / 2
    n = 16
    rot = frame * 0.12
    for i in range(n):
        a0 = i / n * 2 * math.pi + rot
        a1 = a0 + math.pi / n
        R = 300
        col = (255, 235, 140, 120) if i % 2 == 0 else rgba(lighter(ch["main"], 0.3), 90)
        cv.poly([(cx, cy), (cx + math.cos(a0) * R, cy + math.sin(a0) * R), (cx + math.cos(a1) * R, cy + math.sin(a1) * R)], fill=col)
    cv.circle(cx, cy, 70 + frame * 10, fill=(255, 250, 220, 170))
    size = [0, 110, 160, 190, 190][frame]
    put_emoji(cv, emoji, size, cx, cy - 6)
    rng = seeded("effect", emoji, frame)
    for i in range(frame * 4):
        star(cv, rng.uniform(40, w - 40), rng.uniform(30, h - 30), rng.uniform(6, 14), (255, 230, 80, 255), WHITE, 1)
    if frame == 4:
        put_text(cv, "机关开启！", 40, cx, h - 32, fill=(255, 200, 40, 255), stroke=5, stroke_fill=(120, 60, 10, 255))
    # fade the rays out towards the frame's edges
    mask = Image.new("L", cv.img.size, 0)
    md = ImageDraw.Draw(mask)
    W, H = cv.img.size
    for k in range(40):
        t = k / 40
        md.ellipse([W * t / 2 * 0.5, H * t / 2 * 0.5, W - W * t / 2 * 0.5, H - H * t / 2 * 0.5], fill=int(255 * min(1, t * 2.2)))
    cv.img.putalpha(ImageChops.multiply(cv.img.split()[3], mask))
    return cv.done()


def p_floor(w, h, chapter):
    from inventory import CHAPTERS
    ch = CHAPTERS[chapter]
    theme = ch["theme"]
    cv = Canvas(w, h, 2)
    a, b = ch["floor"], ch["floor2"]
    cv.rect((0, 0, w, h), fill=rgba(a))
    if theme == "home":  # wooden planks, 40 high, joints staggered every 160
        for row in range(h // 40):
            y = row * 40
            cv.rect((0, y + 38, w, y + 40), fill=rgba(darker(a, 0.8)))
            off = (row % 2) * 80
            for x in range(-160 + off, w + 160, 160):
                cv.rect((x, y, x + 2, y + 38), fill=rgba(darker(a, 0.82)))
            if row % 2:
                cv.rect((0, y + 2, w, y + 10), fill=rgba(lighter(a, 0.06)))
    elif theme == "classroom":  # checker tiles of one cell
        for yy in range(h // 80):
            for xx in range(w // 80):
                if (xx + yy) % 2:
                    cv.rect((xx * 80, yy * 80, xx * 80 + 80, yy * 80 + 80), fill=rgba(b))
                cv.rect((xx * 80, yy * 80, xx * 80 + 80, yy * 80 + 2), fill=rgba(darker(a, 0.85)))
                cv.rect((xx * 80, yy * 80, xx * 80 + 2, yy * 80 + 80), fill=rgba(darker(a, 0.85)))
    elif theme == "dormitory":  # carpet with little dots
        for yy in range(0, h, 40):
            for xx in range(0, w, 40):
                o = 20 if (yy // 40) % 2 else 0
                cv.circle(xx + o + 10, yy + 20, 3, fill=rgba(lighter(a, 0.18)))
    else:  # office carpet tiles with a fine weave
        for yy in range(h // 80):
            for xx in range(w // 80):
                if (xx + yy) % 2:
                    for k in range(0, 80, 8):
                        cv.rect((xx * 80, yy * 80 + k, xx * 80 + 80, yy * 80 + k + 3), fill=rgba(b))
                else:
                    for k in range(0, 80, 8):
                        cv.rect((xx * 80 + k, yy * 80, xx * 80 + k + 3, yy * 80 + 80), fill=rgba(b))
    return cv.done()


def p_top_bar(w, h, chapter):
    from inventory import CHAPTERS
    ch = CHAPTERS[chapter]
    cv = Canvas(w, h, 2)
    cv.paste_big(vgrad(*cv.img.size, lighter(ch["light"], 0.3), ch["light"]), 0, 0)
    cv.rect((0, h - 7, w, h), fill=rgba(ch["main"]))
    cv.rect((0, h - 3, w, h), fill=rgba(ch["dark"]))
    for x in range(0, w, 40):  # a period that divides 480, so bars overlap cleanly
        cv.circle(x + 20, h - 16, 3, fill=rgba(lighter(ch["main"], 0.5)))
    return cv.done()


def p_level_plate(w, h, chapter):
    from inventory import CHAPTERS
    ch = CHAPTERS[chapter]
    cv = Canvas(w, h)
    cv.rrect((2, 4, w - 2, h - 1), 18, fill=(0, 0, 0, 50))
    gradient_rrect(cv, (2, 2, w - 2, h - 4), 18, lighter(ch["main"], 0.15), darker(ch["main"], 0.9), outline=WHITE, width=3)
    put_text(cv, "关卡", 20, 34, h / 2 - 1, fill=WHITE, stroke=2, stroke_fill=rgba(ch["dark"]))
    return cv.done()


def p_round_icon(w, h, icon, color):
    cv = Canvas(w, h)
    cv.circle(w / 2, h / 2 + 2, w / 2 - 2, fill=(0, 0, 0, 60))
    gradient_rrect(cv, (2, 1, w - 2, h - 3), w / 2, lighter(color, 0.2), darker(color, 0.9), outline=WHITE, width=3)
    if icon == "pause":
        cv.rrect((w * 0.33, h * 0.28, w * 0.45, h * 0.68), 2, fill=WHITE)
        cv.rrect((w * 0.55, h * 0.28, w * 0.67, h * 0.68), 2, fill=WHITE)
    return cv.done()


def p_hud_icon(w, h, emoji):
    cv = Canvas(w, h)
    cv.circle(w / 2, h / 2, w / 2 - 2, fill=(255, 255, 255, 230), outline=(200, 140, 80, 255), width=2)
    put_emoji(cv, emoji, w * 0.62, w / 2, h / 2)
    return cv.done()


def p_item_button(w, h, emoji, text, color):
    cv = Canvas(w, h)
    cv.rrect((2, 5, w - 2, h - 1), 16, fill=(0, 0, 0, 60))
    gradient_rrect(cv, (2, 2, w - 2, h - 4), 16, lighter(color, 0.25), darker(color, 0.92), outline=WHITE, width=3)
    put_emoji(cv, emoji, 40, 34, 30)
    put_text(cv, text, 15, 30, h - 15, fill=WHITE, stroke=2, stroke_fill=rgba(darker(color, 0.6)))
    # the count badge sits at the lower right (the label is centred at 78)
    # a pill wide enough for two digits (the count label is centred at 78)
    cv.rrect((58, h - 32, 95, h - 6), 13, fill=rgba(darker(color, 0.6)), outline=WHITE, width=2)
    return cv.done()


def p_warning(w, h):
    W, H = w * SCALE, h * SCALE  # drawn pixel by pixel, not through a Canvas
    im = Image.new("RGBA", (W, H), (230, 30, 30, 0))
    px = im.load()
    for y in range(H):
        for x in range(W):
            dx = (x + 0.5 - W / 2) / (W / 2)
            dy = (y + 0.5 - H / 2) / (H / 2)
            d = max(abs(dx), abs(dy)) ** 2.5
            px[x, y] = (230, 30, 30, int(min(1.0, d) * 170))
    return im


def p_backdrop(w, h):
    cv = Canvas(w, h, 2)
    cv.rrect((4, 8, w - 4, h - 2), 40, fill=(0, 0, 0, 70))
    gradient_rrect(cv, (4, 4, w - 4, h - 6), 40, (90, 60, 130, 225), (50, 30, 80, 225), outline=(255, 215, 90, 255), width=6)
    rng = seeded("backdrop")
    for i in range(30):
        star(cv, rng.uniform(30, w - 30), rng.uniform(30, h - 30), rng.uniform(2, 5), (255, 255, 220, 200))
    return cv.done()


def p_board(w, h, fill, border, radius, title=None, tail=False):
    cv = Canvas(w, h, 2)
    cv.rrect((4, 10, w - 4, h - 2), radius, fill=(60, 30, 0, 70))
    cv.rrect((4, 4, w - 4, h - 8), radius, fill=rgba(fill), outline=rgba(border), width=6)
    cv.rrect((14, 14, w - 14, h - 18), max(4, radius - 10), outline=rgba(lighter(border, 0.55)), width=2)
    if title:
        cv.rrect((w / 2 - 70, -4, w / 2 + 70, 38), 16, fill=rgba(border))
        put_text(cv, title, 24, w / 2, 17, fill=WHITE)
    return cv.done()


def p_pointer(w, h):
    cv = Canvas(w, h)
    cv.poly([(4, 2), (w - 4, 2), (w / 2, h - 2)], fill=(255, 250, 235, 255), outline=(240, 160, 70, 255), width=5)
    cv.rect((8, 0, w - 8, 5), fill=(255, 250, 235, 255))
    return cv.done()


def p_face(w, h, mood):
    cv = Canvas(w, h)
    cv.circle(w / 2, h / 2, w / 2 - 2, fill=(255, 240, 200, 255), outline=(240, 160, 70, 255), width=3)
    draw_face(cv, w / 2, h * 0.56, w * 0.3, mood)
    return cv.done()


def p_button(w, h, text, color, state="normal", big=False, round_icon=None):
    cv = Canvas(w, h)
    if state == "disabled":
        color = (170, 170, 175)
    press = 3 if state == "pressed" else 0
    top = lighter(color, 0.3) if state != "pressed" else darker(color, 0.95)
    bottom = darker(color, 0.85) if state != "pressed" else darker(color, 0.72)
    r = h / 2 if not round_icon else w / 2
    cv.rrect((2, 6, w - 2, h - 1), r, fill=(60, 30, 0, 70 if not press else 40))
    gradient_rrect(cv, (2, 2 + press, w - 2, h - 5 + press), r, top, bottom, outline=WHITE, width=3 if h < 80 else 4)
    if state != "pressed":
        cv.rrect((10, 6, w - 10, (h - 5) * 0.42), r * 0.7, fill=(255, 255, 255, 60))
    ink = rgba(darker(color, 0.5))
    if round_icon:
        put_emoji(cv, round_icon, w * 0.42, w / 2, h * 0.4 + press)
        put_text(cv, text, 18, w / 2, h * 0.76 + press, fill=WHITE, stroke=3, stroke_fill=ink)
    else:
        size = fit_size(text, h * (0.42 if big else 0.46), w - 24, 3)
        put_text(cv, text, size, w / 2, (h - 5) / 2 + press + 1, fill=WHITE, stroke=3 if not big else 4, stroke_fill=ink)
    return cv.done()


def p_result_board(w, h):
    cv = Canvas(w, h, 2)
    cv.rrect((4, 12, w - 4, h - 2), 36, fill=(60, 30, 0, 80))
    gradient_rrect(cv, (4, 4, w - 4, h - 10), 36, (255, 250, 232), (255, 236, 200), outline=(240, 150, 60, 255), width=4)
    cv.rrect((16, 16, w - 16, h - 70), 26, outline=(255, 205, 150, 255), width=2)
    # empty places for the stars and the heart (they land on these)
    for x in (180, 266, 352):
        star(cv, x + 40, 190, 36, (230, 220, 200, 255), (210, 195, 170, 255), 2)
    cv.circle(452 + 40, 190, 34, fill=(240, 225, 210, 255))
    # captions of the coin and score lines (labels at 202 and 456)
    put_text(cv, "金币", 28, 150, 286, fill=(200, 120, 40, 255))
    put_text(cv, "得分", 28, 404, 286, fill=(200, 120, 40, 255))
    cv.rrect((192, 262, 348, 312), 18, fill=(255, 255, 255, 150), outline=(245, 200, 150, 255), width=2)
    cv.rrect((446, 262, 640, 312), 18, fill=(255, 255, 255, 150), outline=(245, 200, 150, 255), width=2)
    # the mascot waits between the score line and the hint strip
    rng = seeded("result board")
    for i in range(14):
        star(cv, rng.uniform(60, w - 180), rng.uniform(340, 400), rng.uniform(4, 8),
             rgba([(255, 200, 60), (255, 140, 150), (140, 200, 255), (150, 220, 120)][i % 4], 200))
    draw_mascot(cv, w - 100, h - 110, 34, "happy")
    # the hint band along the bottom: the hint text starts 12 points in and
    # 16 points up, so the band runs edge to edge inside the outline
    cv.rect((8, h - 64, w - 8, h - 20), fill=(255, 226, 180, 255))
    cv.rect((8, h - 64, w - 8, h - 62), fill=(245, 190, 130, 255))
    return cv.done()


def p_ribbon(w, h, text, good):
    cv = Canvas(w, h, 2)
    col = (255, 140, 60) if good else (120, 135, 170)
    for x0, x1 in ((0, 60), (w - 60, w)):
        cv.poly([(x0, 10), (x1, 10), (x1, h), (x0, h)], fill=rgba(darker(col, 0.7)))
    cv.poly([(0, 10), (22, h / 2 + 5), (0, h)], fill=(0, 0, 0, 0))
    gradient_rrect(cv, (30, 0, w - 30, h - 8), 14, lighter(col, 0.2), col, outline=WHITE, width=3)
    put_text(cv, text, 28, 142, (h - 8) / 2, fill=WHITE, stroke=3, stroke_fill=rgba(darker(col, 0.6)))
    return cv.done()


def p_big_word(w, h, text, color):
    cv = Canvas(w, h, 2)
    size = fit_size(text, h * 0.75, w - 16, 5)
    put_text(cv, text, size, w / 2 + 3, h / 2 + 4, fill=(80, 40, 10, 90), stroke=5, stroke_fill=(80, 40, 10, 90))
    put_text(cv, text, size, w / 2, h / 2, fill=rgba(color), stroke=5, stroke_fill=WHITE)
    return cv.done()


def p_star(w, h):
    cv = Canvas(w, h, 4)
    r = w / 2 - 2
    star(cv, w / 2 + w * 0.02, h / 2 + h * 0.05, r, (200, 120, 10, 120))
    star(cv, w / 2, h / 2 + h * 0.02, r, (255, 200, 40, 255), (220, 130, 10, 255), max(1, w * 0.04))
    star(cv, w / 2 - w * 0.05, h / 2 - h * 0.03, r * 0.45, (255, 240, 160, 200))
    return cv.done()


def heart_pts(cx, cy, r):
    pts = []
    for i in range(80):
        t = i / 80 * 2 * math.pi
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        pts.append((cx + x * r / 17, cy + y * r / 17))
    return pts


def p_heart(w, h, half):
    cv = Canvas(w, h, 4)
    r = w / 2 - 2
    pts = heart_pts(w / 2, h / 2 + 1, r)
    cv.poly(pts, fill=(235, 225, 225, 255) if half else (240, 70, 90, 255), outline=(190, 40, 60, 255), width=max(1, w * 0.04))
    if half:
        left = Canvas(w, h, 4)
        left.poly(heart_pts(w / 2, h / 2 + 1, r - max(1, w * 0.02)), fill=(240, 70, 90, 255))
        left.rect((w / 2, 0, w, h), fill=(0, 0, 0, 0))
        cv.img.alpha_composite(left.img)
    cv.ellipse((w * 0.25, h * 0.28, w * 0.42, h * 0.42), fill=(255, 255, 255, 150))
    return cv.done()


def p_pause_back(w, h, side):
    cv = Canvas(w, h, 1)
    if side == "left":
        cv.rect((0, 0, w, h), fill=(255, 244, 222, 240))
        for y in range(0, h, 32):  # stripes of a period that divides 640
            cv.rect((0, y, w, y + 14), fill=(255, 236, 206, 240))
    else:
        # No edge of its own: the overlay repeats this part to the right on
        # wide windows, and an edge line would show at every joint.  The
        # colour change and the triangle mark the border with the left part.
        cv.rect((0, 0, w, h), fill=(255, 180, 100, 245))
        for y in range(0, h, 32):
            cv.rect((0, y, w, y + 14), fill=(255, 170, 88, 245))
    return cv.done()


def p_triangle(w, h, down=False):
    cv = Canvas(w, h)
    if down:
        cv.poly([(0, 0), (w, 0), (w / 2, h)], fill=(255, 180, 100, 255))
    else:
        cv.poly([(0, 0), (w, h / 2), (0, h)], fill=(220, 120, 50, 255))
    return cv.done()


def p_coin_icon(w, h):
    cv = Canvas(w, h)
    cv.paste(p_coin(w - 10, h - 10), 5, 5)
    return cv.done()


def p_item_strip(w, h, step, count_gap):
    cv = Canvas(w, h)
    cv.rrect((1, 1, w - 1, h - 1), h / 2, fill=(120, 70, 30, 150), outline=(255, 255, 255, 200), width=2)
    offsets = [0, 92, 182, 272] if step == 92 else [0, 104, 210, 320]
    for i, e in enumerate(["🧭", "👣", "⏰", "🧹"]):
        x = offsets[i] + count_gap
        put_emoji(cv, e, 38, x - 30, h / 2)
        put_text(cv, "×", 16, x - 6, h / 2, fill=WHITE)
    return cv.done()


def p_pause_panel(w, h):
    cv = Canvas(w, h, 2)
    cv.rrect((4, 10, w - 4, h - 2), 30, fill=(60, 30, 0, 70))
    gradient_rrect(cv, (4, 4, w - 4, h - 8), 30, (255, 252, 240), (255, 238, 210), outline=(240, 150, 60, 255), width=6)
    cv.rrect((w / 2 - 90, 10, w / 2 + 90, 52), 18, fill=(240, 150, 60, 255))
    put_text(cv, "道具补给", 24, w / 2, 31, fill=WHITE)
    names = ["提示", "加步数", "加时间", "清洁"]
    emojis = ["🧭", "👣", "⏰", "🧹"]
    cols = [(255, 150, 60), (90, 190, 90), (70, 150, 230), (160, 110, 220)]
    centres = [102, 258, 416, 578]
    for i in range(4):
        x = centres[i]
        cv.rrect((x - 70, 66, x + 70, 262), 20, fill=rgba(lighter(cols[i], 0.75)), outline=rgba(lighter(cols[i], 0.3)), width=3)
        put_emoji(cv, emojis[i], 70, x, 112)
        put_text(cv, names[i], 22, x, 160, fill=rgba(darker(cols[i], 0.6)))
        cv.paste(p_coin(26, 26), x - 68, 186)
    cv.rrect((16, h - 120, w - 16, h - 30), 18, fill=(255, 246, 222, 255), outline=(245, 200, 150, 255), width=2)
    return cv.done()


def p_shop_band(w, h, top):
    cv = Canvas(w, h, 1)
    if top:
        cv.paste_big(vgrad(*cv.img.size, (255, 200, 110), (255, 160, 70)), 0, 0)
        cv.rect((0, h - 6, w, h), fill=(210, 110, 40, 255))
        for x in range(0, w, 48):
            cv.circle(x + 24, 12, 4, fill=(255, 225, 160, 255))
    else:
        cv.rect((0, 0, w, h), fill=(255, 240, 214, 255))
        for y in range(0, h, 60):
            for x in range(0, w, 60):
                o = 30 if (y // 60) % 2 else 0
                star(cv, x + o + 15, y + 30, 5, (255, 226, 186, 255))
    return cv.done()


def p_shop_panel(w, h, gold):
    cv = Canvas(w, h, 2)
    col = (250, 190, 40) if gold else (255, 150, 60)
    cv.rrect((4, 12, w - 24, h - 2), 34, fill=(60, 30, 0, 70))
    gradient_rrect(cv, (4, 4, w - 24, h - 10), 34, (255, 252, 240), (255, 240, 214), outline=rgba(col), width=7)
    # the list shows through this well: (28, 56)..(808, 456) from the bottom
    cv.rrect((22, 50, w - 30, h - 58), 22, fill=(255, 247, 230, 255), outline=rgba(lighter(col, 0.4)), width=3)
    title = "金币商店" if gold else "道具商店"
    cv.rrect((w / 2 - 120, 8, w / 2 + 120, 46), 18, fill=rgba(col))
    put_text(cv, title, 26, w / 2 - 10, 27, fill=WHITE, stroke=2, stroke_fill=rgba(darker(col, 0.6)))
    return cv.done()


def p_tab(w, h, text, color):
    cv = Canvas(w, h)
    cv.rrect((2, 4, w - 2, h - 2), 22, fill=(60, 30, 0, 60))
    gradient_rrect(cv, (2, 2, w - 2, h - 6), 22, lighter(color, 0.25), darker(color, 0.9), outline=WHITE, width=3)
    for i, ch in enumerate(text):
        put_text(cv, ch, 34, w / 2 + 6, 46 + i * 44, fill=WHITE, stroke=3, stroke_fill=rgba(darker(color, 0.55)))
    return cv.done()


def p_row_frame(w, h, gold):
    cv = Canvas(w, h, 2)
    col = (250, 190, 40) if gold else (255, 160, 80)
    cv.rrect((2, 6, w - 2, h - 1), 24, fill=(60, 30, 0, 50))
    cv.rrect((2, 2, w - 2, h - 5), 24, fill=(255, 255, 250, 255), outline=rgba(col), width=4)
    cv.rrect((8, 8, 168, h - 12), 18, fill=rgba(lighter(col, 0.75)))
    cv.rrect((620, 8, w - 10, 56), 16, fill=rgba(lighter(col, 0.8)))
    return cv.done()


def p_shop_item(w, h, emoji, color):
    cv = Canvas(w, h)
    cv.rrect((10, 6, w - 10, h - 6), 24, fill=rgba(lighter(color, 0.55)), outline=WHITE, width=4)
    put_emoji(cv, emoji, 90, w / 2, h / 2)
    return cv.done()


def p_coin_pack(w, h, coins):
    cv = Canvas(w, h)
    cv.rrect((10, 6, w - 10, h - 6), 24, fill=(255, 236, 170, 255), outline=WHITE, width=4)
    c = p_coin(40, 40)
    piles = {1: [(60, 50)], 2: [(40, 56), (80, 50)], 3: [(28, 60), (60, 48), (92, 58)]}[coins]
    for x, top in piles:
        for k in range(4 + coins):
            cv.paste(c, x, top + 30 - k * 7)
    if coins == 3:
        put_emoji(cv, "💰", 46, w - 40, 40)
    return cv.done()


def p_badge(w, h, text):
    cv = Canvas(w, h)
    star(cv, w / 2, h / 2, w / 2 - 2, (235, 60, 60, 255), WHITE, 2, inner=0.8, points=12)
    put_text(cv, text, fit_size(text, 20, w * 0.62), w / 2, h / 2, fill=WHITE)
    return cv.done()


def p_select_back(w, h, chapter):
    from inventory import CHAPTERS
    cv = Canvas(w, h, 1)
    if chapter < 0:
        cv.paste_big(vgrad(*cv.img.size, (200, 210, 235), (150, 160, 195)), 0, 0)
        for y in range(0, h, 80):
            for x in range(0, w, 80):
                put_text(cv, "?", 30, x + 40 + (20 if (y // 80) % 2 else 0), y + 40, fill=(255, 255, 255, 60))
        return cv.done()
    ch = CHAPTERS[chapter]
    cv.paste_big(vgrad(*cv.img.size, lighter(ch["main"], 0.55), lighter(ch["main"], 0.25)), 0, 0)
    theme = ch["theme"]
    if theme == "home":
        for x in range(0, w, 60):
            cv.rect((x, 0, x + 24, h), fill=(255, 255, 255, 40))
    elif theme == "classroom":
        cv.rrect((140, 90, 820, 420), 16, fill=(50, 110, 70, 120), outline=(160, 110, 60, 160), width=12)
    elif theme == "dormitory":
        rng = seeded("dorm")
        for i in range(60):
            star(cv, rng.uniform(0, w), rng.uniform(0, h), rng.uniform(3, 8), (255, 255, 255, 90))
    else:
        for x in range(40, w, 120):
            cv.rect((x, 120, x + 70, 520), fill=(255, 255, 255, 50))
            for y in range(140, 500, 40):
                cv.rect((x + 10, y, x + 60, y + 20), fill=(255, 250, 200, 60))
    for i in range(24):
        rng = seeded("bubble", chapter, i)
        cv.circle(rng.uniform(0, w), rng.uniform(0, h), rng.uniform(10, 40), fill=(255, 255, 255, 28))
    return cv.done()


def p_strip(w, h, chapter, top):
    from inventory import CHAPTERS
    main = CHAPTERS[chapter]["main"] if chapter >= 0 else (150, 160, 195)
    dark = CHAPTERS[chapter]["dark"] if chapter >= 0 else (90, 100, 140)
    cv = Canvas(w, h, 2)
    if top:
        cv.rect((0, 0, w, h - 22), fill=rgba(main))
        for x in range(0, w, 60):  # scallops every 60: divides both 900 and 960
            cv.circle(x + 30, h - 22, 22, fill=rgba(main))
        cv.rect((0, 0, w, 8), fill=rgba(dark))
        for x in range(0, w, 60):
            cv.circle(x + 30, h - 30, 5, fill=rgba(lighter(main, 0.5)))
    else:
        for x in range(0, w, 60):
            cv.circle(x + 30, 22, 22, fill=rgba(darker(main, 0.85)))
        cv.rect((0, 22, w, h), fill=rgba(darker(main, 0.85)))
        cv.rect((0, h - 8, w, h), fill=rgba(dark))
    return cv.done()


def p_stage_button(w, h, chapter, stage):
    from inventory import CHAPTERS, COLLECTIBLES
    ch = CHAPTERS[chapter]
    cv = Canvas(w, h)
    cv.rrect((3, 7, w - 3, h - 1), 22, fill=(60, 30, 0, 70))
    gradient_rrect(cv, (3, 3, w - 3, h - 5), 22, lighter(ch["light"], 0.4), ch["light"], outline=rgba(ch["main"]), width=5)
    put_text(cv, str(stage), 66, 52, 58, fill=WHITE, stroke=6, stroke_fill=rgba(ch["dark"]))
    put_emoji(cv, COLLECTIBLES[chapter][stage - 1][1], 62, 146, 56)
    # the star and heart tray along the bottom
    cv.rrect((14, h - 50, w - 14, h - 12), 14, fill=rgba(lighter(ch["main"], 0.6), 200))
    return cv.done()


def p_title_plate(w, h, text, chapter):
    from inventory import CHAPTERS
    main = CHAPTERS[chapter]["main"] if chapter >= 0 else (150, 160, 195)
    cv = Canvas(w, h)
    gradient_rrect(cv, (2, 2, w - 2, h - 4), 18, lighter(main, 0.2), darker(main, 0.9), outline=WHITE, width=3)
    put_text(cv, text, fit_size(text, 32, w - 30, 3), w / 2, (h - 4) / 2, fill=WHITE, stroke=3, stroke_fill=rgba(darker(main, 0.55)))
    return cv.done()


def p_dot(w, h, chosen):
    cv = Canvas(w, h)
    if chosen:
        cv.circle(w / 2, h / 2, 17, fill=(255, 150, 60, 255), outline=WHITE, width=4)
    else:
        cv.circle(w / 2, h / 2, 11, fill=(255, 255, 255, 200), outline=(200, 160, 120, 255), width=2)
    return cv.done()


def p_locked(w, h):
    cv = Canvas(w, h)
    cv.rrect((3, 3, w - 3, h - 5), 22, fill=(70, 70, 90, 170))
    put_emoji(cv, "🔒", 64, w / 2, h / 2 - 4)
    return cv.done()


def p_sky(w, h):
    cv = Canvas(w, h, 1)
    cv.paste_big(vgrad(*cv.img.size, (110, 190, 250), (215, 240, 255)), 0, 0)
    for k in range(6):
        cv.circle(110, 100, 60 + k * 22, fill=(255, 250, 210, 40 - k * 6))
    cv.circle(110, 100, 48, fill=(255, 240, 150, 255))
    return cv.done()


def p_grass(w, h):
    cv = Canvas(w, h, 2)
    # hills whose heights repeat every 300 points, so strips join seamlessly
    for layer, (col, base, amp) in enumerate([((140, 210, 110), 210, 26), ((100, 190, 80), 160, 18)]):
        pts = [(0, h)]
        for x in range(0, w + 1, 4):
            y = h - base - amp * math.sin(x / 300 * 2 * math.pi + layer * 1.3) - amp * 0.4 * math.sin(x / 150 * 2 * math.pi)
            pts.append((x, y))
        pts.append((w, h))
        cv.poly(pts, fill=rgba(col))
    for x in range(0, w, 20):
        y = h - 150 - 18 * math.sin(x / 300 * 2 * math.pi + 1.3)
        cv.line([(x + 4, y + 20), (x + 8, y + 4)], fill=(80, 170, 70, 255), width=2)
    return cv.done()


def p_flowers(w, h):
    cv = Canvas(w, h, 2)
    rng = seeded("flowers")
    cols = [(255, 110, 130), (255, 210, 70), (255, 255, 255), (200, 130, 255), (255, 150, 80)]
    for i in range(34):
        x = i * w / 34 + rng.uniform(-6, 6)
        stem = rng.uniform(30, 70)
        y = h - stem
        cv.line([(x, h), (x, y)], fill=(70, 160, 60, 255), width=2.5)
        cv.ellipse((x - 10, y + stem * 0.4, x, y + stem * 0.4 + 6), fill=(90, 180, 70, 255))
        col = rgba(cols[i % len(cols)])
        for k in range(5):
            a = k / 5 * 2 * math.pi
            cv.circle(x + math.cos(a) * 6, y + math.sin(a) * 6, 5, fill=col)
        cv.circle(x, y, 4, fill=(255, 200, 40, 255))
    return cv.done()


def p_cloud(w, h, seed):
    cv = Canvas(w, h, 2)
    rng = seeded("cloud", seed)
    cv.ellipse((10, h * 0.45, w - 10, h - 6), fill=(255, 255, 255, 240))
    for i in range(5):
        r = rng.uniform(h * 0.25, h * 0.4)
        x = 20 + r + (w - 40 - 2 * r) * i / 4
        cv.circle(x, h * 0.55 - rng.uniform(0, h * 0.15), r, fill=(255, 255, 255, 240))
    return cv.done()


def p_game_title(w, h):
    cv = Canvas(w, h, 2)
    cols = [(255, 110, 90), (255, 180, 40), (90, 200, 100), (70, 160, 240), (190, 120, 240)]
    txt = "找回节操君"
    for i, ch in enumerate(txt):
        x = 50 + i * 90
        y = 80 + (10 if i % 2 else -6)
        put_text(cv, ch, 86, x + 4, y + 6, fill=(90, 50, 20, 110), stroke=9, stroke_fill=(90, 50, 20, 110))
        put_text(cv, ch, 86, x, y, fill=rgba(cols[i]), stroke=9, stroke_fill=WHITE)
    cv.rrect((120, 150, 340, 204), 27, fill=(255, 140, 60, 255), outline=WHITE, width=4)
    put_text(cv, "pelvar", 34, 230, 175, fill=WHITE)
    draw_mascot(cv, 400, 170, 30, "happy")
    return cv.done()


def p_banner(w, h):
    cv = Canvas(w, h)
    cv.rrect((2, 6, w - 2, h - 1), 24, fill=(60, 30, 0, 60))
    gradient_rrect(cv, (2, 2, w - 2, h - 5), 24, (255, 250, 235), (255, 230, 190), outline=(240, 150, 60, 255), width=4)
    # No words: where the toggle lands on the banner depends on the window.
    for x in (16, w - 16):
        star(cv, x, (h - 5) / 2, 7, (255, 200, 90, 255))
    return cv.done()


def p_sound_toggle(w, h, on):
    cv = Canvas(w, h)
    col = (90, 190, 90) if on else (170, 170, 175)
    gradient_rrect(cv, (4, 4, w - 4, h - 4), (h - 8) / 2, lighter(col, 0.25), darker(col, 0.9), outline=WHITE, width=3)
    put_emoji(cv, "🔊" if on else "🔇", 34, w * 0.34, h / 2)
    put_text(cv, "开" if on else "关", 22, w * 0.72, h / 2, fill=WHITE, stroke=2, stroke_fill=rgba(darker(col, 0.55)))
    return cv.done()


HELP_PAGES = {
    1: ("怎么玩", [("🧭", "晃晃会自己往前走，遇到路口就停下来。"),
                  ("👆", "点一下路口的方向，他就往那边走。"),
                  ("👣", "每次停下来都会花掉一步，步数和时间用完就输了。"),
                  ("🏠", "走到出口，把离家出走的节操君找回来！")]),
    2: ("收集与道具", [("⭐", "路上的三个收集品能提高结算成绩。"),
                     ("🔑", "有的出口被锁住了，先去拿机关道具。"),
                     ("💨", "小心烟雾，用清洁道具可以清除它。"),
                     ("🧭", "提示、加步数、加时间、清洁，可在商店购买。")]),
    3: ("制作人员", [("🎮", "游戏设计：pelvar 小组"),
                   ("🎨", "美术：pelvar 小组"),
                   ("🎵", "音乐音效：pelvar 小组"),
                   ("💖", "感谢每一位帮晃晃找回节操君的你！")]),
}


def p_help_page(w, h, page):
    title, lines = HELP_PAGES[page]
    cv = Canvas(w, h, 2)
    cv.rrect((6, 14, w - 6, h - 2), 40, fill=(60, 30, 0, 70))
    gradient_rrect(cv, (6, 6, w - 6, h - 12), 40, (255, 252, 240), (255, 236, 204), outline=(240, 150, 60, 255), width=8)
    cv.rrect((w / 2 - 150, 26, w / 2 + 150, 88), 30, fill=(255, 150, 60, 255), outline=WHITE, width=4)
    put_text(cv, title, 36, w / 2, 56, fill=WHITE)
    for i, (e, txt) in enumerate(lines):
        y = 150 + i * 96
        cv.rrect((50, y - 38, w - 50, y + 38), 26, fill=(255, 255, 255, 200), outline=(250, 210, 160, 255), width=2)
        put_emoji(cv, e, 52, 100, y)
        put_text(cv, txt, fit_size(txt, 28, w - 220), 150, y, fill=(110, 66, 30, 255), anchor="lm")
    if page < 3:
        draw_mascot(cv, w - 80, h - 64, 30, "happy")
        put_text(cv, "点击继续", 22, w / 2, h - 40, fill=(200, 120, 50, 255))
    else:
        draw_mascot(cv, w - 80, h - 64, 30, "normal")
        put_text(cv, "点击返回", 22, w / 2, h - 40, fill=(200, 120, 50, 255))
    return cv.done()


PROPS = {
    "mogu": "🍄", "sunshine": "☀", "jingya": "❗", "dengyan": "💢", "mad": "💢", "mad_crazy": "💥",
    "touxiao": "🎵", "qiexiao": "🎵", "happy": "✨", "tiaomeihuyi": "❔", "cry": "💧", "ku": "💧",
    "sad": "💧", "sangqi": "💧", "deyi": "✨",
}


def p_portrait(w, h, picture):
    role, mood = split_role(picture)
    cv = Canvas(w, h, 2)
    # a comic panel: a soft burst behind the character
    rng = seeded("portrait", picture)
    burst = [(255, 236, 170), (200, 235, 255), (255, 210, 220), (215, 245, 200)][zlib.crc32(role.encode()) % 4]
    cx, cy = w / 2, h * 0.42
    pts = []
    for i in range(28):
        a = i / 28 * 2 * math.pi
        rr = 140 if i % 2 == 0 else 112 + rng.uniform(-6, 6)
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    cv.poly(pts, fill=rgba(burst, 235), outline=WHITE, width=4)
    if role == "meijiecao":
        mood_map = {"normal": "normal", "dengyan": "dengyan", "happy": "happy", "ku": "dead"}
        draw_mascot(cv, cx, h * 0.55, 100, mood_map.get(mood, "normal"))
    else:
        hair, shirt, style, extras = role_style(role)
        body_top = h * 0.62
        half = 130 if "chubby" in extras else 112
        cv.rrect((cx - half, body_top, cx + half, h + 40), 70, fill=rgba(shirt), outline=(60, 36, 24, 255), width=3)
        cv.poly([(cx - 30, body_top), (cx + 30, body_top), (cx, body_top + 40)], fill=WHITE)
        if "tie" in extras:
            cv.poly([(cx - 8, body_top + 10), (cx + 8, body_top + 10), (cx + 12, body_top + 90), (cx, body_top + 104),
                     (cx - 12, body_top + 90)], fill=(210, 40, 50, 255))
        if "apron" in extras:
            cv.rrect((cx - 60, body_top + 40, cx + 60, h + 20), 20, fill=(255, 255, 255, 235), outline=(230, 150, 160, 255), width=3)
        cv.rect((cx - 22, body_top - 24, cx + 22, body_top + 6), fill=rgba(SKIN))
        r = 96 if "chubby" in extras else 86
        draw_face(cv, cx, h * 0.4, r, mood, hair=hair, style=style)
        fy = h * 0.4 + r * 0.08
        if "glasses" in extras:
            for sx in (-1, 1):
                cv.circle(cx + sx * r * 0.38, fy, r * 0.24, outline=(50, 50, 60, 255), width=3)
            cv.line([(cx - r * 0.14, fy), (cx + r * 0.14, fy)], fill=(50, 50, 60, 255), width=3)
        if "moustache" in extras:
            cv.ellipse((cx - r * 0.32, h * 0.4 + r * 0.28, cx, h * 0.4 + r * 0.42), fill=rgba(hair))
            cv.ellipse((cx, h * 0.4 + r * 0.28, cx + r * 0.32, h * 0.4 + r * 0.42), fill=rgba(hair))
        if "bow" in extras:
            bx, by = cx + r * 0.7, h * 0.4 - r * 0.85
            cv.poly([(bx, by), (bx - 26, by - 18), (bx - 26, by + 18)], fill=(240, 80, 120, 255))
            cv.poly([(bx, by), (bx + 26, by - 18), (bx + 26, by + 18)], fill=(240, 80, 120, 255))
            cv.circle(bx, by, 7, fill=(200, 50, 90, 255))
    prop = PROPS.get(mood)
    if prop:
        put_emoji(cv, prop, 70, w - 54, 60)
    return cv.done()


PAINTERS = {name[2:]: fn for name, fn in globals().items() if name.startswith("p_") and callable(fn)}


def paint(entry, scale=1):
    """Draws one inventory entry at `scale` pixels per point; the result is
    exactly the entry's size times the scale."""
    global SCALE
    fn = PAINTERS[entry["painter"]]
    SCALE = scale
    try:
        im = fn(entry["w"], entry["h"], **entry["args"])
    finally:
        SCALE = 1
    size = (entry["w"] * scale, entry["h"] * scale)
    if im.size != size:
        im = im.resize(size, Image.LANCZOS)
    return im.convert("RGBA")

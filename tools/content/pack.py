"""Writing pictures and sprite sheets, byte for byte the same on every run.

PNGs: 8-bit RGBA, no metadata chunks, colour of fully transparent pixels
cleared (it compresses better and cannot carry leftovers of the drawing).
Sheets: frames trimmed to their visible pixels, packed in shelves, written
as the frames-dictionary property list (format 2) of docs/FORMATS.md.
"""

import io
import os
import plistlib

from PIL import Image, ImageChops

PAD = 2  # transparent pixels between packed frames: no bleeding when filtered


def clean(im):
    im = im.convert("RGBA")
    alpha = im.split()[3]
    black = Image.new("RGBA", im.size, (0, 0, 0, 0))
    mask = alpha.point(lambda v: 255 if v else 0)
    return Image.composite(im, black, mask)


# A palette picture replaces the RGBA one only when no pixel moves visibly:
# measured on premultiplied colour (what the renderer blends), at most
# QUANT_MEAN on average, QUANT_P999 levels of 255 for all but one pixel in a
# thousand, and no more than QUANT_OUTLIERS pixels off by over
# QUANT_OUTLIER (a few stray pixels of a missing colour show as specks).
# Flat-colour art passes; soft gradients and emoji that need more than 256
# colours stay RGBA.
QUANT_MEAN = 0.5
QUANT_P999 = 16
QUANT_OUTLIER = 64
QUANT_OUTLIERS = 4


def _quantised(im):
    """The picture as a 256-colour palette with alpha, or None when that
    would show."""
    q = im.quantize(256, method=Image.Quantize.LIBIMAGEQUANT, dither=Image.Dither.NONE)
    a, b = im.convert("RGBa"), q.convert("RGBA").convert("RGBa")
    d = ImageChops.difference(a, b).split()
    worst = ImageChops.lighter(ImageChops.lighter(d[0], d[1]), ImageChops.lighter(d[2], d[3]))
    hist = worst.histogram()
    n = im.width * im.height
    mean = sum(i * c for i, c in enumerate(hist)) / n
    seen = 0
    p999 = 255
    for i, c in enumerate(hist):
        seen += c
        if seen >= n * 0.999:
            p999 = i
            break
    outliers = sum(hist[QUANT_OUTLIER + 1:])
    return q if mean <= QUANT_MEAN and p999 <= QUANT_P999 and outliers <= QUANT_OUTLIERS else None


def png_bytes(im, quantise=False):
    """PNG bytes: 8-bit RGBA, or with `quantise` an 8-bit palette with
    alpha when that is invisible (the high-resolution set)."""
    im = clean(im)
    buf = io.BytesIO()
    q = _quantised(im) if quantise else None
    (q if q is not None else im).save(buf, format="PNG", optimize=True)
    return buf.getvalue()


def write_bytes(path, data):
    """Writes only when the bytes differ, so unchanged files keep their time."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, "rb") as fh:
            if fh.read() == data:
                return
    with open(path, "wb") as fh:
        fh.write(data)


def write_png(path, im, quantise=False):
    write_bytes(path, png_bytes(im, quantise))


def plist_bytes(obj):
    return plistlib.dumps(obj, fmt=plistlib.FMT_XML, sort_keys=True)


def trim(im):
    """The visible part of a frame: (cropped picture, x, y inside the frame).

    The crop keeps the parity of the frame's size so that the offset of its
    centre is a whole number of pixels: frames land on pixel boundaries.
    """
    W, H = im.size
    bb = im.split()[3].getbbox()
    if bb is None:
        w, h = 2 - (W % 2), 2 - (H % 2)
        x, y = (W - w) // 2, (H - h) // 2
        return im.crop((x, y, x + w, y + h)), x, y
    x0, y0, x1, y1 = bb
    if (W - (x1 - x0)) % 2:
        if x1 < W:
            x1 += 1
        else:
            x0 -= 1
    if (H - (y1 - y0)) % 2:
        if y1 < H:
            y1 += 1
        else:
            y0 -= 1
    return im.crop((x0, y0, x1, y1)), x0, y0


def _pow2(v):
    p = 1
    while p < v:
        p *= 2
    return p


def _shelf(sizes, width):
    """Places (w, h) boxes left to right in rows; returns positions, height."""
    x = y = row_h = 0
    pos = []
    for w, h in sizes:
        if x + w > width and x > 0:
            y += row_h + PAD
            x = row_h = 0
        pos.append((x, y))
        x += w + PAD
        row_h = max(row_h, h)
    return pos, y + row_h


def pack_sheet(frames, texture_name, base=None, scale=1):
    """frames: {name: RGBA picture}.  Returns (texture, plist bytes).

    Identical pictures under several names share one rectangle.

    A high-resolution twin passes its 1x frames as `base` and its pixels per
    point as `scale`: the twin shares the 1x sheet's grouping of identical
    frames and its trim, every rectangle, offset and source size scaled
    exactly, so a frame has the same size in points in both sheets.
    """
    unique = {}  # picture bytes -> index
    pieces = []  # (cropped, sx, sy, W, H)
    which = {}
    ref = base if base is not None else frames
    for name in sorted(frames):
        im = ref[name]
        key = (im.size, im.tobytes())
        if key not in unique:
            crop, sx, sy = trim(im)
            if base is not None:
                cw, ch = crop.size
                sx, sy = sx * scale, sy * scale
                crop = frames[name].crop((sx, sy, sx + cw * scale, sy + ch * scale))
                im = frames[name]
            unique[key] = len(pieces)
            pieces.append((crop, sx, sy, im.size[0], im.size[1]))
        which[name] = unique[key]
    order = sorted(range(len(pieces)), key=lambda i: (-pieces[i][0].height, -pieces[i][0].width, i))
    sizes = [pieces[i][0].size for i in order]
    widest = max(w for w, _ in sizes)
    best = None
    for width in (128, 256, 512, 1024, 2048, 4096):
        if width < widest:
            continue
        pos, height = _shelf(sizes, width)
        tall = _pow2(height)
        # Least area first, then the squarest: old GL ES 2 devices cap
        # textures at 2048 on a side.
        key = (max(width, tall) > 2048, width * tall, max(width, tall))
        if tall <= 4096 and (best is None or key < best[0]):
            best = (key, width, pos, height)
    if best is None:
        raise RuntimeError("sheet %s does not fit in 4096 x 4096" % texture_name)
    _, width, pos, height = best
    tex = Image.new("RGBA", (width, _pow2(height)), (0, 0, 0, 0))
    placed = {}
    for i, (x, y) in zip(order, pos):
        tex.paste(pieces[i][0], (x, y))
        placed[i] = (x, y)
    out = {}
    for name in sorted(frames):
        i = which[name]
        crop, sx, sy, W, H = pieces[i]
        x, y = placed[i]
        w, h = crop.size
        ox = sx + w // 2 - W // 2
        oy = -(sy + h // 2 - H // 2)
        out[name] = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h),
            "offset": "{%d,%d}" % (ox, oy),
            "rotated": False,
            "sourceColorRect": "{{%d,%d},{%d,%d}}" % (sx, sy, w, h),
            "sourceSize": "{%d,%d}" % (W, H),
        }
    plist = {
        "frames": out,
        "metadata": {
            "format": 2,
            "textureFileName": texture_name,
            "size": "{%d,%d}" % tex.size,
        },
    }
    return tex, plist_bytes(plist)

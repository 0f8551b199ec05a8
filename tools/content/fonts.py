"""Label-atlas digit fonts and BMFont bitmap fonts, rendered from Noto CJK.

Each font is written at a scale (pixels per point).  Every metric is taken
at 1x and multiplied, so the high-resolution twin lays text out exactly
like the 1x font once the engine divides by its pixels per point: only the
glyphs are drawn larger.
"""

import os

from PIL import Image, ImageDraw

import art
import inventory
import pack


def label_atlas(chars, cell_w, cell_h, fill, outline, scale=1, drawn=None):
    """One row of fixed cells, one character each, in the order of `chars`.

    Cell sizes are in points; the picture has `scale` pixels per point.
    `drawn` maps a character to the sign its cell shows instead."""
    ss = 4 * scale
    stroke = max(1, cell_h // 12)
    tex = Image.new("RGBA", (cell_w * scale * len(chars), cell_h * scale), (0, 0, 0, 0))
    for i, ch in enumerate(chars):
        ch = (drawn or {}).get(ch, ch)
        size = cell_h * 0.92 if ch != "元" else cell_h * 0.72
        size = art.fit_size(ch, int(size), cell_w - 2 * stroke - 1, stroke)
        cell = Image.new("RGBA", (cell_w * ss, cell_h * ss), (0, 0, 0, 0))
        d = ImageDraw.Draw(cell)
        d.text((cell_w * ss / 2, cell_h * ss / 2), ch, font=art.font(size * ss), anchor="mm",
               fill=art.rgba(fill), stroke_width=stroke * ss, stroke_fill=art.rgba(outline))
        tex.alpha_composite(cell.resize((cell_w * scale, cell_h * scale), Image.LANCZOS), (i * cell_w * scale, 0))
    return tex


def write_label_atlas(root, path, chars, cell_w, cell_h, fill, outline, scale=1):
    tex = label_atlas(chars, cell_w, cell_h, fill, outline, scale, inventory.ATLAS_DRAWN.get(path))
    path = inventory.scaled_name(path, scale)
    png_name = os.path.basename(path)[:-len(".plist")] + ".png"
    pack.write_png(os.path.join(root, os.path.dirname(path), png_name), tex, quantise=scale > 1)
    plist = {
        "version": 1,
        "textureFilename": png_name,
        "itemWidth": cell_w * scale,
        "itemHeight": cell_h * scale,
        "characters": chars,
    }
    pack.write_bytes(os.path.join(root, path), pack.plist_bytes(plist))


def bitmap_font(chars, size, color, scale=1):
    """Renders the glyphs; returns (page picture, .fnt text without the page name).

    Glyphs are drawn in their final colour: every board these fonts sit on is
    light, so dark text reads without tinting.  Metrics (advances, boxes,
    offsets, line height) come from the font at `size` and are multiplied
    by `scale`; the glyphs are drawn at size * scale into those boxes.
    """
    f = art.font(size)
    big = art.font(size * scale)
    k = scale
    line_height = int(round(size * 1.34)) * k
    base = int(round(size * 1.04)) * k
    glyphs = []
    for ch in sorted(set(chars), key=ord):
        adv = int(round(f.getlength(ch))) * k
        bb = f.getbbox(ch, anchor="ls")
        if bb[2] <= bb[0] or bb[3] <= bb[1] or ch.isspace():
            glyphs.append((ch, None, 0, 0, adv))
            continue
        x0, y0, x1, y1 = bb
        x0 -= 1
        y0 -= 1
        x1 += 1
        y1 += 1
        im = Image.new("RGBA", ((x1 - x0) * k, (y1 - y0) * k), (0, 0, 0, 0))
        ImageDraw.Draw(im).text((-x0 * k, -y0 * k), ch, font=big, anchor="ls", fill=art.rgba(color))
        glyphs.append((ch, im, x0 * k, base + y0 * k, adv))
    width = 1024 * k
    order = sorted(range(len(glyphs)), key=lambda i: (-(glyphs[i][1].height if glyphs[i][1] else 0), ord(glyphs[i][0])))
    x = y = row_h = 0
    place = {}
    for i in order:
        im = glyphs[i][1]
        if im is None:
            place[i] = (0, 0, 0, 0)
            continue
        if x + im.width > width:
            y += row_h + pack.PAD
            x = row_h = 0
        place[i] = (x, y, im.width, im.height)
        x += im.width + pack.PAD
        row_h = max(row_h, im.height)
    height = pack._pow2(y + row_h)
    page = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    lines = []
    for i, (ch, im, xo, yo, adv) in enumerate(glyphs):
        gx, gy, gw, gh = place[i]
        if im is not None:
            page.paste(im, (gx, gy))
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15"
                     % (ord(ch), gx, gy, gw, gh, xo, yo, adv))
    head = [
        'info face="pelvar" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
        'padding=0,0,0,0 spacing=%d,%d' % (size * k, pack.PAD, pack.PAD),
        "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" % (line_height, base, width, height),
    ]
    return page, head, lines


def write_bitmap_font(root, path, chars, size, color, scale=1):
    page, head, lines = bitmap_font(chars, size, color, scale)
    path = inventory.scaled_name(path, scale)
    png_name = os.path.basename(path)[:-len(".fnt")] + ".png"
    pack.write_png(os.path.join(root, os.path.dirname(path), png_name), page, quantise=scale > 1)
    text = "\n".join(head + ['page id=0 file="%s"' % png_name, "chars count=%d" % len(lines)]
                     + lines + ["kernings count=0", ""])
    pack.write_bytes(os.path.join(root, path), text.encode("utf-8"))

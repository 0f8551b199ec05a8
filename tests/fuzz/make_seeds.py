#!/usr/bin/python3
"""Writes the seed corpus of the fuzz targets (tests/fuzz/corpus/<target>/)
from content/: small real files of every format, their binary property-list
twins, and the smallest inputs of the faults mended so far.  Debian's
python3 standard library only.  Files named regress-* are kept as they are;
run this again after a change of the content formats.

    /usr/bin/python3 tests/fuzz/make_seeds.py
"""
import io
import os
import plistlib
import re
import sqlite3
import struct
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONTENT = os.path.join(ROOT, "content")
CORPUS = os.path.join(ROOT, "tests", "fuzz", "corpus")


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def read(rel):
    with open(os.path.join(CONTENT, rel), "rb") as f:
        return f.read()


def binary(xml):
    return plistlib.dumps(plistlib.loads(xml), fmt=plistlib.FMT_BINARY)


def png(width, height, colour_type, depth=8, palette=None):
    """A tiny PNG of any colour type, written by hand."""
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    row_bytes = (width * channels * depth + 7) // 8
    raw = b"".join(b"\0" + bytes((x * 37 + y * 11) & 0xFF for x in range(row_bytes)) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0))
    if palette:
        out += chunk(b"PLTE", palette)
    return out + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def smallest_sheet():
    """The content sheet with the fewest bytes, cut to its first two frames."""
    sheet = plistlib.loads(read("images/effects/UIb_bowl_effect.plist"))
    frames = dict(list(sheet["frames"].items())[:2])
    sheet["frames"] = frames
    sheet.setdefault("metadata", {})["textureFileName"] = "sheet.png"
    return sheet


def main():
    # Property lists: a sheet, an atlas and a grid, in both encodings.
    sheet = plistlib.dumps(smallest_sheet())
    atlas = re.sub(rb"<string>UI_level_white_num.png</string>", b"<string>digits.png</string>",
                   read("fonts/UI_level_white_num.plist"))
    grid = read("images/test/1/map_1_3.plist")
    write("plist", "sheet.plist", sheet)
    write("plist", "sheet.bplist", binary(sheet))
    write("plist", "atlas.plist", atlas)
    write("plist", "grid.bplist", binary(grid))
    # A dictionary key holding U+0000 aborted inside libplist.
    write("plist", "regress-key-nul.bplist",
          bytes.fromhex("62706c6973743030d101026200000041517808" "0b10" "000000000000" "0101"
                        "0000000000000003" "0000000000000000" "0000000000000012"))

    write("sprite_sheet", "sheet.plist", sheet)
    write("sprite_sheet", "sheet.bplist", binary(sheet))
    write("label_atlas", "atlas.plist", atlas)
    write("label_atlas", "atlas.bplist", binary(atlas))
    write("stage_grid", "map_1_3.plist", grid)
    write("stage_grid", "map_1_3.bplist", binary(grid))
    write("stage_grid", "fixture_map_1_1.plist",
          open(os.path.join(ROOT, "tests/play/fixtures/content/images/test/1/map_1_1.plist"), "rb").read())

    # Bitmap font: the header and a few characters of a content font, its
    # page renamed to the picture the target provides.
    fnt = read("fonts/UI_prompt_word.fnt").decode("utf-8").splitlines()
    head = [l for l in fnt if not l.startswith(("char ", "kerning "))]
    chars = [l for l in fnt if l.startswith("char ")][:12]
    kern = [l for l in fnt if l.startswith("kerning ")][:3]
    text = "\n".join(head + chars + kern) + "\n"
    text = re.sub(r'file="[^"]*"', 'file="page.png"', text)
    text = re.sub(r"scaleW=\d+ scaleH=\d+", "scaleW=64 scaleH=64", text)
    write("bmfont", "font.fnt", text)
    # A page naming a folder once ended the game with an exception.
    write("bmfont", "regress-page-is-a-folder.fnt", re.sub(r'file="page.png"', 'file="."', text))

    # Pictures of every colour type.
    write("png", "rgba.png", png(3, 2, 6))
    write("png", "grey.png", png(2, 2, 0))
    write("png", "grey-alpha.png", png(2, 1, 4))
    write("png", "rgb16.png", png(1, 2, 2, depth=16))
    write("png", "palette.png", png(4, 1, 3, palette=b"\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff"))

    # Scripts, with the line of a vertical tab that crashed the parser.
    write("script", "play.txt", "# a play\ntap 480 320\nwait 1.5s\ndown 10 20\nmove 15 20\nup 16 21\nback\nwait 3\n")
    write("script", "regress-vertical-tab.txt", b"\x0b\x0a")

    # Command lines, one argument per line.
    write("options", "headless.txt", "--headless\n--frames\n120\n--screenshot\nout.png\n--size\n844x390\n")
    write("options", "stage.txt", "--stage\n2-5\n--autoplay\n--route\n2 4 8\n--scale-factor\n2\n")
    write("options", "shots.txt", "--screenshot-at\n10:a.png\n--script\ns.txt\n--settings\nx.db\n--content\nc\n")

    # Settings stores: the game's layout with a few keys, small pages, and
    # the same file claiming a schema format SQLite cannot read.
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "s.db")
        db = sqlite3.connect(path)
        db.execute("PRAGMA page_size=512")
        db.execute("CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)")
        db.executemany("INSERT INTO settings VALUES(?, ?, ?)",
                       [("COINS", 1, 3100), ("MD5_KEY1", 3, "0" * 32), ("IS_FIRST_GAME", 2, 1),
                        ("SMALLLEVEL_CONFIG_01", 3, "bdd" + "a" * 24)])
        db.commit()
        db.execute("VACUUM")
        db.close()
        store = open(path, "rb").read()
    write("settings_store", "store.db", store)
    write("settings_store", "regress-schema-format-5.db", store[:44] + b"\0\0\0\5" + store[48:])
    # A write version SQLite does not know opens read-only: no save ever again.
    write("settings_store", "regress-write-version-3.db", store[:18] + b"\3" + store[19:])
    write("settings_store", "empty.db", b"")


if __name__ == "__main__":
    main()

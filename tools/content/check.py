#!/usr/bin/python3
"""Checks that every content file and sprite frame the game's code names is
in content/.  Standard library only.

    /usr/bin/python3 tools/content/check.py [--root DIR] [--content DIR] [--sources DIR ...]

What counts as a name, from the string literals of the C++ sources:
- a path: a literal that starts with "images/", "fonts/" or "sound/"; it
  must be a file under content/;
- a frame: a literal like "UIb_arrow.png" without a folder; it must be a
  frame of some sprite sheet under content/, or a file in a folder that the
  code joins names to (a literal such as "images/conversation/roles/%s");
  a literal holding "a.png*b.png" names both;
- a pattern: either kind with printf fields (%d, %u, %02d, %s).  Patterns of
  the EXPANSIONS table must exist for every value listed there; any other
  pattern must match at least one file or frame.
Literals that are pieces joined at run time ("01.png", ".png", "3.png") are
not names by themselves, nor are texts with blanks (log lines about a name).

Rules that go beyond single literals (RULES below):
- every literal "<base>_effect" has the sheet "images/effects/<base>.plist"
  with the frames <base>01.png .. <base>04.png;
- the literal "pedos" means exit frames pedos<a>_<tag>_<door>.png for big
  level index a, tag and door 0..3, and each chapter sheet
  "images/test/<a+1>/map.plist" holds its own chapter's and pedos0_1_0.png;
- every bitmap font (.fnt) holds the printable ASCII range and every
  non-ASCII character of the code's literals (the texts it shows);
- every scenery cell ("S<n>") of a stage grid images/test/<b>/map_<b>_<s>.plist
  is a frame of that chapter's sheet images/test/<b>/map.plist.

Every picture is an 8-bit RGBA PNG, and sheets, label atlases and bitmap
fonts are consistent with their textures (docs/FORMATS.md).

Exit status 1 and a list of every missing name when something is missing.
"""

import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches

import argparse
import os
import plistlib
import re

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import sources  # noqa: E402

PATH_PREFIXES = ("images/", "fonts/", "sound/")
FRAME_NAME = re.compile(r"^[A-Za-z][A-Za-z0-9_'%.\-]*\.png$")
FIELD = re.compile(r"%(0?\d*)([dus])")

CHAPTERS = range(1, 5)
STAGES = range(1, 10)
CODES = {1: "ho", 2: "cl", 3: "dr", 4: "of"}

# Folders the game joins bare picture names to, also before the code that
# does so exists: the dialogue table names its role pictures bare.
LOOKUP_DIRS = ["images/conversation/roles/"]

# Pattern -> every tuple of values it must exist for.
EXPANSIONS = {
    "images/test/%d/map.plist": [(b,) for b in CHAPTERS],
    "images/test/%d/map.png": [(b,) for b in CHAPTERS],
    "images/test/%d/map_bg.png": [(b,) for b in CHAPTERS],
    "images/test/%d/map_%d_%d.plist": [(b, b, s) for b in CHAPTERS for s in STAGES],
    "images/selectLevel_small/bigLevel%d/UId_under_%s.png": [(b, CODES[b]) for b in CHAPTERS],
    "images/selectLevel_small/bigLevel%d/UId_%s_release_lock0%d.png":
        [(b, CODES[b], s) for b in CHAPTERS for s in STAGES],
    "images/selectLevel_small/bigLevel%d/UId_under_%s_back.png": [(b, CODES[b]) for b in CHAPTERS],
    "images/selectLevel_small/bigLevel%d/UIh_%s_top.png": [(b, CODES[b]) for b in CHAPTERS],
    "images/mapLayer/UIb_top%02d.png": [(b,) for b in (2, 3, 4)],
    "images/mapLayer/UIb_level%02d.png": [(b,) for b in (2, 3, 4)],
    "images/start/UIg_background_cloud0%d.png": [(k,) for k in (1, 2, 3)],
    "S%d.png": [(k,) for k in range(13)],
    "pedos%d_%u_%d.png": [(a, t, d) for a in range(4) for t in range(4) for d in range(4)],
    "UIg_background_house0%d.png": [(k,) for k in range(1, 7)],
    "UIg_background_jiecao0%d.png": [(k,) for k in range(1, 5)],
    "CH%d.png": [(k,) for k in range(1, 9)],
    "A%u.png": [(4,), (8,), (16,)],
    "B%u.png": [(2,), (8,), (16,)],
    "C%u.png": [(2,), (4,), (16,)],
    "D%u.png": [(2,), (4,), (8,)],
    "UIb_daojishi%02d.png": [(k,) for k in range(1, 5)],
    "UIb_dianwo%02d.png": [(1,), (2,)],
}


CJK_TEXT = re.compile(r"[\u3000-\u9fff\uff00-\uffef\u2018-\u201d]")


def fill(pattern, values):
    it = iter(values)

    def one(m):
        v = next(it)
        if m.group(2) == "s":
            return str(v)
        width = m.group(1)
        return ("%" + width + "d") % int(v)

    return FIELD.sub(one, pattern)


def pattern_regex(pattern):
    out = []
    pos = 0
    for m in FIELD.finditer(pattern):
        out.append(re.escape(pattern[pos:m.start()]))
        if m.group(2) == "s":
            out.append(".+")
        elif m.group(1).startswith("0") and len(m.group(1)) > 1:
            out.append(r"\d{%d,}" % int(m.group(1)))
        else:
            out.append(r"-?\d+")
        pos = m.end()
    out.append(re.escape(pattern[pos:]))
    return re.compile("^" + "".join(out) + "$")


class Content:
    """The files under content/ and the frames of its sheets."""

    def __init__(self, root):
        self.root = root
        self.files = set()
        self.sheets = {}  # sheet path -> set of frame names
        for folder, dirs, files in os.walk(root):
            dirs.sort()
            for f in sorted(files):
                rel = os.path.relpath(os.path.join(folder, f), root).replace(os.sep, "/")
                self.files.add(rel)
        for rel in sorted(self.files):
            if rel.endswith(".plist"):
                data = self.plist(rel)
                if isinstance(data, dict) and isinstance(data.get("frames"), dict):
                    self.sheets[rel] = set(data["frames"])
        self.frames = set()
        for names in self.sheets.values():
            self.frames |= names

    def plist(self, rel):
        try:
            with open(os.path.join(self.root, rel), "rb") as fh:
                return plistlib.load(fh)
        except Exception:  # a broken plist counts as no sheet; named files still exist
            return None


def is_fragment(name):
    """Pieces such as "01.png", ".png", "3.png" are joined to a base at run time."""
    stem = name[:-len(".png")]
    return stem == "" or stem.isdigit()


def names_in(literal):
    """The candidate names of one literal ("a.png*b.png" gives both)."""
    parts = literal.split("*") if "*" in literal and "%" not in literal else [literal]
    return [p for p in parts if p]


def check(content, literals):
    """Returns the sorted list of problems (empty when everything is there)."""
    problems = set()
    lookup_dirs = sorted(set(LOOKUP_DIRS) | set(lit[:-2] for lit in literals
                                                if lit.startswith(PATH_PREFIXES) and lit.endswith("/%s")))

    def frame_exists(name):
        return name in content.frames or any(d + name in content.files for d in lookup_dirs)

    def exists(name):
        if name.startswith(PATH_PREFIXES):
            return name in content.files
        return frame_exists(name)

    every = content.files | content.frames | set(f[len(d):] for d in lookup_dirs for f in content.files
                                                   if f.startswith(d))
    for lit in sorted(set(literals)):
        for name in names_in(lit):
            if any(ch.isspace() for ch in name):
                continue  # a message about a name, not a name
            is_path = name.startswith(PATH_PREFIXES)
            is_frame = bool(FRAME_NAME.match(name)) and not is_fragment(name)
            if not (is_path or is_frame):
                continue
            if name.endswith("/"):
                if not any(f.startswith(name) for f in content.files):
                    problems.add("missing folder: " + name)
                continue
            if "%" not in name:
                if not exists(name):
                    problems.add(("missing file" if is_path else "missing frame") + ": " + name)
                continue
            if name.endswith("/%s"):
                continue  # a folder the code joins names to
            if name in EXPANSIONS:
                for values in EXPANSIONS[name]:
                    full = fill(name, values)
                    if not exists(full):
                        problems.add(("missing file" if is_path else "missing frame") + ": " + full
                                     + "  (from " + name + ")")
                continue
            rx = pattern_regex(name)
            if not any(rx.match(e) for e in every):
                problems.add("nothing matches pattern: " + name)
    for problem in rules(content, set(literals)):
        problems.add(problem)
    for problem in format_problems(content):
        problems.add(problem)
    return sorted(problems)


def rules(content, literals):
    """The checks that follow from the tables rather than from one literal."""
    out = []
    for lit in sorted(literals):
        if re.match(r"^UIb_.+_effect$", lit):
            sheet = "images/effects/%s.plist" % lit
            if sheet not in content.sheets:
                out.append("missing sheet: %s" % sheet)
                continue
            if "images/effects/%s.png" % lit not in content.files:
                out.append("missing file: images/effects/%s.png" % lit)
            for i in range(1, 5):
                if "%s%02d.png" % (lit, i) not in content.sheets[sheet]:
                    out.append("missing frame: %s%02d.png in %s" % (lit, i, sheet))
    if "pedos" in literals:
        for a in range(4):
            sheet = "images/test/%d/map.plist" % (a + 1)
            names = content.sheets.get(sheet, set())
            for tag in range(4):
                for door in range(4):
                    n = "pedos%d_%d_%d.png" % (a, tag, door)
                    if n not in content.frames:
                        out.append("missing frame: " + n)
                    elif sheet in content.sheets and n not in names:
                        out.append("missing frame: %s in %s" % (n, sheet))
            if sheet in content.sheets and "pedos0_1_0.png" not in names:
                out.append("missing frame: pedos0_1_0.png in %s" % sheet)
    needed = set(chr(c) for c in range(0x21, 0x7F)) | sources.non_ascii_characters(literals)
    for rel in sorted(content.files):
        if not rel.endswith(".fnt"):
            continue
        try:
            with open(os.path.join(content.root, rel), encoding="utf-8") as fh:
                have = set(chr(int(m)) for m in re.findall(r"^char\s.*?\bid=(\d+)", fh.read(), re.M))
        except (OSError, UnicodeDecodeError, ValueError):
            out.append("unreadable bitmap font: " + rel)
            continue
        # An English font holds the English texts: everything but the CJK.
        wanted = needed if not rel.endswith("-en.fnt") else set(c for c in needed if not CJK_TEXT.match(c))
        lacking = "".join(sorted(wanted - have))
        if lacking:
            out.append("bitmap font %s lacks %d characters: %s" % (rel, len(lacking), lacking))
    grid = re.compile(r"^images/test/(\d+)/map_\1_\d+\.plist$")
    for rel in sorted(content.files):
        m = grid.match(rel)
        if not m:
            continue
        sheet = "images/test/%s/map.plist" % m.group(1)
        names = content.sheets.get(sheet, set())
        data = content.plist(rel)
        if not isinstance(data, dict):
            out.append("unreadable stage grid: " + rel)
            continue
        for row in data.values():
            if not isinstance(row, dict):
                continue
            for cell in row.values():
                if isinstance(cell, str) and cell.startswith("S"):
                    frame = cell.split("|")[0] + ".png"
                    if frame not in names:
                        out.append("missing frame: %s in %s (named by %s)" % (frame, sheet, rel))
    return out


PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
NUMBERS = re.compile(r"-?\d+(?:\.\d+)?")


def png_info(path):
    """(width, height, bit depth, colour type) from the PNG header, or None."""
    try:
        with open(path, "rb") as fh:
            head = fh.read(26)
    except OSError:
        return None
    if len(head) < 26 or not head.startswith(PNG_SIGNATURE) or head[12:16] != b"IHDR":
        return None
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big"), head[24], head[25]


def format_problems(content):
    """Pictures, sheets and fonts that break docs/FORMATS.md."""
    out = []
    sizes = {}
    for rel in sorted(content.files):
        if rel.endswith(".png"):
            info = png_info(os.path.join(content.root, rel))
            if info is None:
                out.append("not a PNG: " + rel)
            elif info[2:] != (8, 6):
                out.append("not 8-bit RGBA: %s (depth %d, colour type %d)" % (rel, info[2], info[3]))
            else:
                sizes[rel] = info[:2]
    for sheet, names in sorted(content.sheets.items()):
        data = content.plist(sheet)
        meta = data.get("metadata") if isinstance(data.get("metadata"), dict) else {}
        folder = sheet.rsplit("/", 1)[0] + "/" if "/" in sheet else ""
        tex = folder + meta.get("textureFileName", sheet.rsplit("/", 1)[-1][:-len(".plist")] + ".png")
        if tex not in sizes:
            out.append("sheet %s: texture %s missing or unreadable" % (sheet, tex))
            continue
        tw, th = sizes[tex]
        for name in sorted(names):
            f = data["frames"][name]
            try:
                x, y, w, h = [float(v) for v in NUMBERS.findall(f["frame"])]
                ox, oy = [float(v) for v in NUMBERS.findall(f["offset"])]
                sw, sh = [float(v) for v in NUMBERS.findall(f["sourceSize"])]
            except (KeyError, ValueError, TypeError):
                out.append("sheet %s: frame %s lacks frame, offset or sourceSize" % (sheet, name))
                continue
            rw, rh = (h, w) if f.get("rotated") else (w, h)
            if x < 0 or y < 0 or x + rw > tw or y + rh > th:
                out.append("sheet %s: frame %s lies outside its %dx%d texture" % (sheet, name, tw, th))
            if w > sw or h > sh or abs(ox) * 2 > sw - w or abs(oy) * 2 > sh - h:
                out.append("sheet %s: frame %s does not fit its source size" % (sheet, name))
            if "sourceColorRect" in f:
                sx, sy, _, _ = [float(v) for v in NUMBERS.findall(f["sourceColorRect"])]
                if (sx + w / 2 - sw / 2, -(sy + h / 2 - sh / 2)) != (ox, oy):
                    out.append("sheet %s: frame %s: offset and sourceColorRect disagree" % (sheet, name))
    for rel in sorted(content.files):
        folder = rel.rsplit("/", 1)[0] + "/" if "/" in rel else ""
        if rel.endswith(".plist") and rel not in content.sheets:
            data = content.plist(rel)
            if isinstance(data, dict) and "itemWidth" in data:
                tex = folder + str(data.get("textureFilename", ""))
                if tex not in sizes:
                    out.append("label atlas %s: texture %s missing or unreadable" % (rel, tex))
                    continue
                iw, ih = int(data["itemWidth"]), int(data.get("itemHeight", 0))
                cells = (sizes[tex][0] // iw) * (sizes[tex][1] // ih) if iw > 0 and ih > 0 else 0
                if len(str(data.get("characters", ""))) > cells:
                    out.append("label atlas %s: %d characters but %d cells" % (rel, len(data["characters"]), cells))
        elif rel.endswith(".fnt"):
            with open(os.path.join(content.root, rel), encoding="utf-8", errors="replace") as fh:
                text = fh.read()
            m = re.search(r'^page\s.*?\bfile="([^"]+)"', text, re.M)
            if not m or folder + m.group(1) not in sizes:
                out.append("bitmap font %s: page picture missing" % rel)
                continue
            pw, ph = sizes[folder + m.group(1)]
            for line in re.findall(r"^char\s.*$", text, re.M):
                kv = dict(re.findall(r"(\w+)=(-?\d+)", line))
                x, y, w, h = (int(kv.get(k, 0)) for k in ("x", "y", "width", "height"))
                if x < 0 or y < 0 or x + w > pw or y + h > ph:
                    out.append("bitmap font %s: glyph %s lies outside its page" % (rel, kv.get("id")))
    return out


def main(argv=None):
    root_default = os.path.abspath(os.path.join(HERE, "..", ".."))
    ap = argparse.ArgumentParser(description="Check that content/ holds everything the code names.")
    ap.add_argument("--root", default=root_default)
    ap.add_argument("--content", default=None)
    ap.add_argument("--sources", nargs="*", default=None)
    args = ap.parse_args(argv)
    content_dir = args.content or os.path.join(args.root, "content")
    roots = args.sources if args.sources is not None else [os.path.join(args.root, d) for d in ("game", "app")]
    files = sources.source_files(roots)
    literals = []
    for _, lits in sorted(sources.literals_of_files(files).items()):
        literals.extend(lits)
    problems = check(Content(content_dir), literals)
    for p in problems:
        print(p)
    print("%d source files, %d literals: %s" % (len(files), len(literals),
                                                 "%d missing" % len(problems) if problems else "all content present"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

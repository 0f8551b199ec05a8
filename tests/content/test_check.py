"""Tests of the content check and of the literal scanner it relies on.

Standard library only, like the check itself.  The fixture folder holds a
pretend game whose every name is present; each case copies it, breaks one
thing and expects the check to name exactly that.
"""

import io
import os
import plistlib
import re
import shutil
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "content"))

import check  # noqa: E402
import sources  # noqa: E402

sys.path.insert(0, HERE)
import tinypng  # noqa: E402

FIXTURE = os.path.join(HERE, "fixture")


def sheet_plist(names, texture):
    frames = {n: {"frame": "{{0,0},{2,2}}", "offset": "{0,0}", "rotated": False, "sourceSize": "{2,2}"}
              for n in names}
    return plistlib.dumps({"frames": frames, "metadata": {"format": 2, "textureFileName": texture}})


class Scanner(unittest.TestCase):
    def test_literals_as_the_compiler_sees_them(self):
        cases = [
            ('f("images/a.png");', ["images/a.png"]),
            ('f("a" "b"\n  "c");', ["abc"]),
            ('f("a" /* "not" */ "b");', ["ab"]),
            ('// "commented"\nf("x");', ["x"]),
            ('/* "block" */ f("y");', ["y"]),
            ("char q = '\"'; f(\"z\");", ["z"]),
            ('f("tab\\tquote\\"end");', ['tab\tquote"end']),
            ('f(u8"晃晃");', ["晃晃"]),
            ('f("\\xe6\\x99\\x83");', ["晃"]),
            ('f(R"(raw "quoted" text)");', ['raw "quoted" text']),
            ('f(R"x(a)" b)x");', ['a)" b']),
            ("int n = 1'000; f(\"after\");", ["after"]),
            ('f("one"); g("two");', ["one", "two"]),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(sources.literals_of_text(text), expected)

    def test_role_pictures_and_characters(self):
        lits = ["UIa_dengyan.png*UIa_meijiecao_dengyan.png", "images/conversation/roles/%s", "晃晃：好……"]
        self.assertEqual(sources.role_pictures(lits), {"UIa_dengyan.png", "UIa_meijiecao_dengyan.png"})
        self.assertEqual(sources.non_ascii_characters(lits), set("晃：好…"))


def doubled(text):
    """Every number of a sheet, atlas or font description doubled."""
    return re.sub(r"-?\d+", lambda m: str(int(m.group(0)) * 2), text)


def make_twins(content):
    """Writes the high-resolution twin of every 1x file that has none, as
    the content tool would: pictures twice the size, descriptions with
    every number doubled and their texture names turned into the twin's."""
    files = []
    for folder, _, names in os.walk(content):
        files += [os.path.join(folder, n) for n in names]
    for path in sorted(files):
        rel = os.path.relpath(path, content).replace(os.sep, "/")
        twin = os.path.join(content, check.hd_name(rel))
        if check.is_hd(rel) or os.path.exists(twin) or rel.endswith(".ogg"):
            continue
        if rel.endswith(".png"):
            info = check.png_info(path)
            if info:
                with open(twin, "wb") as fh:
                    fh.write(tinypng.png(info[0] * 2, info[1] * 2))
        elif rel.endswith(".plist"):
            with open(path, "rb") as fh:
                data = plistlib.load(fh)
            if "frames" in data:
                for f in data["frames"].values():
                    for k, v in f.items():
                        if isinstance(v, str):
                            f[k] = doubled(v)
                meta = data.setdefault("metadata", {})
                meta["textureFileName"] = check.hd_name(meta.get("textureFileName", os.path.basename(rel)[:-6] + ".png"))
            elif "itemWidth" in data:
                data["itemWidth"] *= 2
                data["itemHeight"] *= 2
                data["textureFilename"] = check.hd_name(data["textureFilename"])
            else:
                continue  # a stage grid, no picture
            with open(twin, "wb") as fh:
                plistlib.dump(data, fh)
        elif rel.endswith(".fnt"):
            with open(path, encoding="utf-8") as fh:
                lines = fh.read().splitlines()
            out = []
            for line in lines:
                if line.startswith("page"):
                    out.append(re.sub(r'file="([^"]+)"', lambda m: 'file="%s"' % check.hd_name(m.group(1)), line))
                elif line.startswith(("char ", "common")):
                    out.append(re.sub(r"\b(x|y|width|height|xoffset|yoffset|xadvance|lineHeight|base)=(-?\d+)",
                                      lambda m: "%s=%d" % (m.group(1), int(m.group(2)) * 2), line))
                else:
                    out.append(line)
            with open(twin, "w", encoding="utf-8") as fh:
                fh.write("\n".join(out))


class Fixture(unittest.TestCase):
    """A copy of the fixture to break one thing in."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        shutil.copytree(FIXTURE, os.path.join(self.tmp, "f"))
        self.src = os.path.join(self.tmp, "f", "src")
        self.content = os.path.join(self.tmp, "f", "content")

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def run_check(self, twins=True, make=True):
        """The check's report.  With `make`, every 1x file that lacks its
        high-resolution twin first gets a correct one, so a case breaks
        only what it means to; without `twins`, reports of missing twins are
        left out (the format cases look at the 1x files alone)."""
        if make and twins:
            make_twins(self.content)
        out = io.StringIO()
        with redirect_stdout(out):
            status = check.main(["--content", self.content, "--sources", self.src])
        lines = out.getvalue().splitlines()[:-1]  # the last line is the summary
        if not twins:
            lines = [line for line in lines if not line.startswith("missing high-resolution twin")]
            status = 1 if lines else 0
        return status, lines

    def add_source(self, text):
        with open(os.path.join(self.src, "extra.cpp"), "w", encoding="utf-8") as fh:
            fh.write(text)

    def add_sheet(self, rel, names):
        """A sheet and its texture; every frame is the 2 x 2 corner."""
        base = os.path.basename(rel)[:-len(".plist")]
        self.add_file(rel, sheet_plist(names, base + ".png"))
        self.add_file(os.path.join(os.path.dirname(rel), base + ".png"))

    def add_file(self, rel, data=None):
        if data is None:
            data = tinypng.png(4, 4) if rel.endswith(".png") else b"x"
        path = os.path.join(self.content, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as fh:
            fh.write(data)



class Checker(Fixture):
    def test_complete_fixture_passes(self):
        self.assertEqual(self.run_check(), (0, []))

    def test_each_missing_name_is_reported(self):
        cases = [
            # (source line, expected report)
            ('f("images/ui/gone.png");', "missing file: images/ui/gone.png"),
            ('f("sound/gone.ogg");', "missing file: sound/gone.ogg"),
            ('f("fonts/gone.fnt");', "missing file: fonts/gone.fnt"),
            ('f("ghost.png");', "missing frame: ghost.png"),
            ('f("UIa_mum.png*UIa_ghost.png");', "missing frame: UIa_ghost.png"),
            ('f("images/ui/%s_none.png");', "nothing matches pattern: images/ui/%s_none.png"),
            ('f("images/nowhere/");', "missing folder: images/nowhere/"),
        ]
        for line, report in cases:
            with self.subTest(line=line):
                self.add_source(line)
                self.assertEqual(self.run_check(), (1, [report]))

    def test_deleted_content_is_reported_by_name(self):
        os.remove(os.path.join(self.content, "images", "roles", "UIa_kid.png"))
        os.remove(os.path.join(self.content, "sound", "click.ogg"))
        self.assertEqual(self.run_check(), (1, ["missing file: sound/click.ogg", "missing frame: UIa_kid.png"]))

    def test_fragments_are_not_names(self):
        self.add_source('f("01.png"); f(".png"); f("3.png"); f("pedo"); f("%d_%u_");'
                        'log("images/test/%d/map.plist: no row 0"); log("images/ui/back.png missing");')
        self.assertEqual(self.run_check(), (0, []))

    def test_listed_patterns_need_every_value(self):
        self.add_source('f("CH%d.png");')
        self.add_sheet("images/test/1/map.plist", ["hero.png", "hero2.png", "step1.png"]
                       + ["CH%d.png" % i for i in range(1, 9) if i != 6])
        self.assertEqual(self.run_check(), (1, ["missing frame: CH6.png  (from CH%d.png)"]))

    def test_effect_sheets_need_four_frames(self):
        self.add_source('const char* base = "UIb_kettle_effect";')
        self.add_sheet("images/effects/UIb_kettle_effect.plist",
                       ["UIb_kettle_effect01.png", "UIb_kettle_effect02.png", "UIb_kettle_effect04.png"])
        self.assertEqual(self.run_check(),
                         (1, ["missing frame: UIb_kettle_effect03.png in images/effects/UIb_kettle_effect.plist"]))

    def test_missing_effect_sheet(self):
        self.add_source('const char* base = "UIb_kettle_effect";')
        self.assertEqual(self.run_check(), (1, ["missing sheet: images/effects/UIb_kettle_effect.plist"]))

    def test_scenery_of_stage_grids_must_be_in_the_chapter_sheet(self):
        grid = {"tr0": {"td0": "S0", "td1": "0|0|8|16", "td2": "S7"}}
        self.add_file("images/test/1/map_1_1.plist", plistlib.dumps(grid))
        self.add_sheet("images/test/1/map.plist", ["hero.png", "hero2.png", "step1.png", "S0.png"])
        self.assertEqual(self.run_check(), (1, [
            "missing frame: S7.png in images/test/1/map.plist (named by images/test/1/map_1_1.plist)"]))

    def test_bitmap_fonts_hold_every_shown_character(self):
        self.add_source('show("你好, ok");')
        ids = list(range(0x21, 0x7F)) + [ord("好")]
        fnt = "\n".join(["common lineHeight=30 base=24", 'page id=0 file="word.png"']
                        + ["char id=%d x=0 y=0 width=1 height=1" % i for i in ids])
        self.add_file("fonts/word.fnt", fnt.encode("utf-8"))
        self.add_file("fonts/word.png")
        # the high-resolution twin is a font of its own and lacks it too
        self.assertEqual(self.run_check(), (1, ["bitmap font fonts/word-hd.fnt lacks 1 characters: 你",
                                                "bitmap font fonts/word.fnt lacks 1 characters: 你"]))

    def test_english_fonts_and_their_twins_need_no_chinese(self):
        self.add_source('show("你好, ok");')
        fnt = "\n".join(["common lineHeight=30 base=24", 'page id=0 file="word-en.png"']
                        + ["char id=%d x=0 y=0 width=1 height=1" % i for i in range(0x21, 0x7F)])
        self.add_file("fonts/word-en.fnt", fnt.encode("utf-8"))
        self.add_file("fonts/word-en.png")
        status, lines = self.run_check()
        self.assertTrue(os.path.isfile(os.path.join(self.content, "fonts/word-en-hd.fnt")))
        self.assertEqual([line for line in lines if "word-en" in line], [])

    def test_exit_frames_per_chapter(self):
        self.add_source('std::string n = std::string("pedos") + "1_0_";')
        names = ["pedos%d_%d_%d.png" % (a, t, d) for a in range(4) for t in range(4) for d in range(4)]
        self.add_sheet("images/test/9/doors.plist", names)
        for b in range(1, 5):
            own = [n for n in names if n.startswith("pedos%d_" % (b - 1))]
            if b != 1:
                own.append("pedos0_1_0.png")
            if b == 3:
                own.remove("pedos2_1_3.png")
            self.add_sheet("images/test/%d/map.plist" % b,
                           own + (["hero.png", "hero2.png", "step1.png"] if b == 1 else []))
        self.assertEqual(self.run_check(), (1, ["missing frame: pedos2_1_3.png in images/test/3/map.plist"]))


class Formats(Fixture):
    """Pictures, sheets and fonts that break the content formats."""

    def test_pictures_must_be_8_bit_rgba_png(self):
        self.add_file("images/ui/back.png", tinypng.png(4, 4, color_type=2))
        self.add_file("images/ui/broken.png", b"not a picture")
        self.assertEqual(self.run_check(twins=False, make=False), (1, ["not 8-bit RGBA: images/ui/back.png (depth 8, colour type 2)",
                                                "not a PNG: images/ui/broken.png"]))

    def test_sheet_frames_must_lie_in_their_texture(self):
        frames = {"hero.png": {"frame": "{{0,0},{2,2}}", "offset": "{0,0}", "sourceSize": "{2,2}"},
                  "hero2.png": {"frame": "{{6,0},{4,2}}", "offset": "{0,0}", "sourceSize": "{4,2}"},
                  "step1.png": {"frame": "{{0,0},{2,2}}", "offset": "{3,0}", "sourceSize": "{4,2}"}}
        self.add_file("images/test/1/map.plist", plistlib.dumps({"frames": frames}))
        self.assertEqual(self.run_check(twins=False, make=False), (1, [
            "sheet images/test/1/map.plist: frame hero2.png lies outside its 8x2 texture",
            "sheet images/test/1/map.plist: frame step1.png does not fit its source size"]))

    def test_sheet_texture_must_exist(self):
        os.remove(os.path.join(self.content, "images", "test", "1", "map.png"))
        status, lines = self.run_check(twins=False, make=False)
        self.assertEqual((status, lines[-1:]),
                         (1, ["sheet images/test/1/map.plist: texture images/test/1/map.png missing or unreadable"]))

    def test_label_atlas_needs_a_cell_per_character(self):
        self.add_file("fonts/num.png", tinypng.png(40, 20))
        self.add_file("fonts/num.plist", plistlib.dumps(
            {"version": 1, "textureFilename": "num.png", "itemWidth": 10, "itemHeight": 20, "characters": "01234"}))
        self.assertEqual(self.run_check(twins=False, make=False), (1, ["label atlas fonts/num.plist: 5 characters but 4 cells"]))

    def test_bitmap_font_glyphs_must_lie_in_their_page(self):
        self.add_file("fonts/word.png", tinypng.png(16, 16))
        lines = ["common lineHeight=30 base=24", 'page id=0 file="word.png"']
        lines += ["char id=%d x=0 y=0 width=4 height=4" % i for i in range(0x21, 0x7F)]
        lines.append("char id=32 x=14 y=0 width=4 height=4")
        self.add_file("fonts/word.fnt", "\n".join(lines).encode("utf-8"))
        self.assertEqual(self.run_check(twins=False, make=False), (1, ["bitmap font fonts/word.fnt: glyph 32 lies outside its page"]))


class HighResolution(Fixture):
    """The twins of the 1x files: present, and at exactly twice the pixels."""

    def rewrite(self, rel, fn):
        path = os.path.join(self.content, rel)
        with open(path, "rb") as fh:
            data = fh.read()
        with open(path, "wb") as fh:
            fh.write(fn(data))

    def add_fonts(self):
        self.add_file("fonts/num.png", tinypng.png(40, 20))
        self.add_file("fonts/num.plist", plistlib.dumps(
            {"version": 1, "textureFilename": "num.png", "itemWidth": 10, "itemHeight": 20, "characters": "0123"}))
        lines = ["common lineHeight=30 base=24", 'page id=0 file="word.png"']
        lines += ["char id=%d x=0 y=0 width=4 height=4 xoffset=1 yoffset=2 xadvance=5" % i for i in range(0x21, 0x7F)]
        self.add_file("fonts/word.fnt", "\n".join(lines).encode("utf-8"))
        self.add_file("fonts/word.png", tinypng.png(16, 16))

    def test_breaking_one_twin_names_it(self):
        def frame_not_doubled(data):
            d = plistlib.loads(data)
            d["frames"]["hero.png"]["frame"] = "{{0,0},{3,4}}"
            return plistlib.dumps(d)

        def atlas_cell(data):
            d = plistlib.loads(data)
            d["itemWidth"] = 10
            return plistlib.dumps(d)

        cases = [
            ("images/ui/back-hd.png", None, "missing high-resolution twin: images/ui/back-hd.png of images/ui/back.png"),
            ("images/ui/back-hd.png", lambda _: tinypng.png(8, 6),
             "images/ui/back-hd.png is 8x6, not twice images/ui/back.png (4x4)"),
            ("images/test/1/map-hd.plist", None,
             "missing high-resolution twin: images/test/1/map-hd.plist of images/test/1/map.plist"),
            ("images/test/1/map-hd.plist", frame_not_doubled,
             "images/test/1/map-hd.plist: frame hero.png is not twice its 1x rectangle"),
            # an English twin has its own high-resolution twin
            ("images/ui/back-en-hd.png", None,
             "missing high-resolution twin: images/ui/back-en-hd.png of images/ui/back-en.png"),
            ("images/ui/back-en-hd.png", lambda _: tinypng.png(4, 4),
             "images/ui/back-en-hd.png is 4x4, not twice images/ui/back-en.png (4x4)"),
            ("fonts/num-hd.plist", atlas_cell, "fonts/num-hd.plist: cells are not twice those of fonts/num.plist"),
            ("fonts/word-hd.fnt", lambda d: d.replace(b"lineHeight=60", b"lineHeight=59"),
             "fonts/word-hd.fnt: glyphs and metrics are not twice those of fonts/word.fnt"),
            ("fonts/word-hd.fnt", lambda d: d.replace(b"xadvance=10", b"xadvance=11", 1),
             "fonts/word-hd.fnt: glyphs and metrics are not twice those of fonts/word.fnt"),
        ]
        for rel, change, report in cases:
            with self.subTest(rel=rel, report=report):
                self.tearDown()
                self.setUp()
                self.add_fonts()
                self.add_file("images/ui/back-en.png")
                make_twins(self.content)
                if change is None:
                    os.remove(os.path.join(self.content, rel))
                else:
                    self.rewrite(rel, change)
                self.assertEqual(self.run_check(make=False), (1, [report]))

    def test_each_set_lists_its_pictures_and_the_shared_files(self):
        import sets
        make_twins(self.content)
        hd, low = sets.files_of_set(self.content, "hd"), sets.files_of_set(self.content, "1x")
        self.assertIn("images/ui/back-hd.png", hd)
        self.assertNotIn("images/ui/back.png", hd)
        self.assertIn("images/ui/back.png", low)
        self.assertNotIn("images/ui/back-hd.png", low)
        for shared in ("sound/click.ogg",):
            self.assertIn(shared, hd)
            self.assertIn(shared, low)
        self.assertEqual(len(hd), len(low))

    def test_complete_twins_pass(self):
        self.add_fonts()
        self.assertEqual(self.run_check(), (0, []))


class Inventory(unittest.TestCase):
    """The tool's own data against its painters and the committed output."""

    def setUp(self):
        import inventory
        self.inv = inventory

    def test_every_painter_exists(self):
        with open(os.path.join(ROOT, "tools", "content", "art.py"), encoding="utf-8") as fh:
            defined = set(re.findall(r"^def p_(\w+)\(", fh.read(), re.M))
        used = set(e["painter"] for e in self.inv.PICTURES.values())
        for frames in self.inv.SHEETS.values():
            used |= set(e["painter"] for e in frames.values())
        self.assertEqual(used - defined, set())

    def test_committed_content_matches_the_inventory(self):
        content = os.path.join(ROOT, "content")
        missing = [p for p in self.inv.all_outputs() if not os.path.isfile(os.path.join(content, p))]
        self.assertEqual(missing, [], "run /usr/bin/python3 tools/content/build.py and commit content/")
        for sheet, frames in sorted(self.inv.SHEETS.items()):
            with open(os.path.join(content, sheet), "rb") as fh:
                listed = set(plistlib.load(fh)["frames"])
            self.assertEqual(set(frames) - listed, set(), sheet)


if __name__ == "__main__":
    unittest.main()

"""The English set in the committed content: every picture and sheet frame
that paints words has its English twin, every word painted has its English
form, and the English fonts exist.  Standard library only."""

import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "content"))
sys.dont_write_bytecode = True

import english  # noqa: E402
import inventory  # noqa: E402
import sources  # noqa: E402

CONTENT = os.path.join(ROOT, "content")


class EnglishSet(unittest.TestCase):
    def test_every_picture_with_words_has_its_twin(self):
        pictures = dict(inventory.PICTURES)
        pictures.update(english.OPTION_PICTURES)
        twins = english.pictures(pictures)
        self.assertGreater(len(twins), 80)
        missing = [p for p in sorted(twins) if not os.path.isfile(os.path.join(CONTENT, p))]
        self.assertEqual(missing, [])

    def test_every_sheet_frame_with_words_has_its_twin_in_the_sheet(self):
        frames = english.sheet_frames()
        self.assertTrue(any(n == "UIf_word_pass_big-en.png" for _, n, _ in frames))
        for sheet, name, _ in frames:
            with open(os.path.join(CONTENT, sheet), encoding="utf-8") as fh:
                self.assertIn("<key>%s</key>" % name, fh.read(), sheet)

    def test_every_painted_word_has_an_english_form(self):
        # Words the painters write (in art.py and in the inventory's text
        # arguments) must all be in english.WORDS.
        with open(os.path.join(ROOT, "tools", "content", "art.py"), encoding="utf-8") as fh:
            art = fh.read()
        words = set(re.findall(r'"([^"\n]*[\u3000-\u9fff][^"\n]*)"', art))
        for e in list(inventory.PICTURES.values()) + [f for s in inventory.SHEETS.values() for f in s.values()]:
            for key in ("text", "title"):
                v = e["args"].get(key)
                if isinstance(v, str) and english.CJK.search(v):
                    words.add(v)
        # The title has an English painter of its own; a docstring names the mascot.
        words = {w for w in words if w != "找回节操君" and not w.startswith("节操君:")}
        lacking = sorted(w for w in words if w not in english.WORDS)
        self.assertEqual(lacking, [])

    def test_chinese_texts_of_the_game_live_in_the_tables(self):
        # The tables keep an English twin beside each Chinese text; a Chinese
        # literal anywhere else in game/ would reach the player untranslated.
        files = sources.source_files([os.path.join(ROOT, "game")])
        stray = []
        for path, lits in sorted(sources.literals_of_files(files).items()):
            if "/progress/tables/" in path.replace(os.sep, "/"):
                continue
            stray += ["%s: %s" % (os.path.relpath(path, ROOT), l) for l in lits if english.CJK.search(l)]
        self.assertEqual(stray, [])

    def test_english_fonts_hold_no_chinese_and_exist(self):
        for path in list(english.fonts()) + list(english.atlas_fonts()):
            self.assertTrue(os.path.isfile(os.path.join(CONTENT, path)), path)
        for path in english.fonts():
            with open(os.path.join(CONTENT, path), encoding="utf-8") as fh:
                ids = [int(m) for m in re.findall(r"^char id=(\d+)", fh.read(), re.M)]
            self.assertTrue(all(i < 0x3000 for i in ids), path)
            self.assertTrue(set(range(0x21, 0x7F)) <= set(ids), path)


if __name__ == "__main__":
    unittest.main()

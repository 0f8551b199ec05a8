#!/usr/bin/python3
"""Builds every content file of the game into content/.

    /usr/bin/python3 tools/content/build.py [--only PREFIX ...] [--jobs N] [--out DIR]

Needs Debian's python3-pil, the Noto CJK and Noto Color Emoji fonts, sox and
vorbis-tools.  The same run writes the same bytes.  The stage grids
(content/images/test/<b>/map_<b>_<s>.plist) belong to the stage tool and
are never touched.  Files of content/ that the build no longer makes are
removed, so the folder always matches the inventory.
"""

import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches

import argparse
import multiprocessing
import os
import re
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import english  # noqa: E402
import inventory  # noqa: E402
import sources  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(ROOT, "content")
STAGE_GRID = re.compile(r"^images/test/[^/]+/map_[^/]+_[^/]+\.plist$")
OWNED_SUFFIXES = (".png", ".plist", ".fnt", ".ogg")


class Progress:
    """A one-line text progress bar on stderr."""

    def __init__(self, total):
        self.total = max(1, total)
        self.done = 0
        self.start = time.time()
        self.tty = sys.stderr.isatty()

    def step(self, label):
        self.done += 1
        width = 30
        fill = int(width * self.done / self.total)
        line = "[%s%s] %4d/%d %5.1fs  %s" % ("#" * fill, "." * (width - fill), self.done, self.total,
                                            time.time() - self.start, label[-48:])
        if self.tty:
            sys.stderr.write("\r" + line.ljust(110))
            if self.done == self.total:
                sys.stderr.write("\n")
        elif self.done == self.total or self.done % 25 == 0:
            sys.stderr.write(line + "\n")
        sys.stderr.flush()


def code_literals():
    files = sources.source_files([os.path.join(ROOT, "game"), os.path.join(ROOT, "app")])
    lits = []
    for p, ls in sorted(sources.literals_of_files(files).items()):
        lits.extend(ls)
    return lits


def font_characters(lits):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars |= sources.non_ascii_characters(lits)
    chars |= set(ch for ch in inventory.EXTRA_TEXT if not ch.isspace())
    return "".join(sorted(chars, key=ord))


def role_entries(lits):
    names = set(inventory.KNOWN_ROLE_PICTURES) | sources.role_pictures(lits)
    w, h = inventory.ROLE_SIZE
    return {inventory.ROLE_DIR + n: inventory.P("portrait", w, h, picture=n) for n in sorted(names)}


# ---------------------------------------------------------------- jobs
# Workers paint or synthesise one thing and hand back bytes; the main
# process writes files and assembles sheets, in sorted order.

def run_job(job):
    kind = job[0]
    if kind == "picture":
        import art
        import pack
        return job, pack.png_bytes(art.paint(job[2]))
    if kind == "frame":
        import art
        im = art.paint(job[3])
        return job, (im.size, im.tobytes())
    if kind == "atlas":
        import fonts
        _, path, layout = job[:3]
        fonts.write_label_atlas(CONTENT, path, job[3] if len(job) > 3 else inventory.ATLAS_CHARS, *layout)
        return job, None
    if kind == "bmfont":
        import fonts
        _, path, (size, color), chars = job
        fonts.write_bitmap_font(CONTENT, path, chars, size, color)
        return job, None
    if kind == "effect":
        import sound
        return job, sound.effect_ogg(job[2], job[1])
    if kind == "tune":
        import sound
        seed, bpm, key, bars, mood = job[2]
        return job, sound.tune_ogg(seed, bpm, key, bars, mood, job[1])
    raise ValueError(kind)


def jobs_for(lits, only):
    english.prepare()
    pictures = dict(inventory.PICTURES)
    pictures.update(role_entries(lits))
    jobs = english.extra_jobs(pictures)
    # Slow ones first, so the pool stays busy to the end.
    for path, tune in sorted(inventory.TUNES.items()):
        jobs.append(("tune", path, tune))
    chars = font_characters(lits)
    for path, font in sorted(inventory.BM_FONTS.items()):
        jobs.append(("bmfont", path, font, chars))
    for path, entry in sorted(pictures.items()):
        jobs.append(("picture", path, entry))
    for sheet, frames in sorted(inventory.SHEETS.items()):
        for name, entry in sorted(frames.items()):
            jobs.append(("frame", sheet, name, entry))
    for path, layout in sorted(inventory.ATLAS_FONTS.items()):
        jobs.append(("atlas", path, layout))
    for path, recipe in sorted(inventory.EFFECTS.items()):
        jobs.append(("effect", path, recipe))
    if only:
        jobs = [j for j in jobs if any(j[1].startswith(p) for p in only)]
    return jobs, pictures


def expected_outputs(pictures):
    out = set(inventory.all_outputs())
    out.update(pictures)
    out.update(english.outputs())
    return out


def remove_stale(expected):
    removed = []
    for folder, dirs, files in os.walk(CONTENT):
        dirs.sort()
        for f in sorted(files):
            full = os.path.join(folder, f)
            rel = os.path.relpath(full, CONTENT).replace(os.sep, "/")
            if STAGE_GRID.match(rel) or not rel.endswith(OWNED_SUFFIXES):
                continue
            if rel not in expected:
                os.remove(full)
                removed.append(rel)
    for folder, dirs, files in sorted(os.walk(CONTENT, topdown=False)):
        if folder != CONTENT and not os.listdir(folder):
            os.rmdir(folder)
    return removed


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--only", nargs="*", default=[], help="build only outputs whose path starts with these")
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    ap.add_argument("--out", default=None,
                    help="write into this folder instead of content/ (to compare two runs, or a run with content/)")
    args = ap.parse_args()
    global CONTENT
    if args.out:
        CONTENT = os.path.abspath(args.out)  # set before the pool forks, so workers see it too

    import pack  # needs Pillow: fail early with a clear message
    lits = code_literals()
    jobs, pictures = jobs_for(lits, args.only)
    progress = Progress(len(jobs) + len([s for s in inventory.SHEETS if not args.only or any(s.startswith(p) for p in args.only)]))
    frames = {}
    with multiprocessing.Pool(args.jobs) as pool:
        for job, result in pool.imap_unordered(run_job, jobs):
            kind, path = job[0], job[1]
            if kind in ("picture", "effect", "tune"):
                pack.write_bytes(os.path.join(CONTENT, path), result)
            elif kind == "frame":
                frames.setdefault(path, {})[job[2]] = result
            progress.step(path if kind != "frame" else job[2])
    from PIL import Image
    for sheet in sorted(frames):
        ims = {n: Image.frombytes("RGBA", size, data) for n, (size, data) in frames[sheet].items()}
        png_name = os.path.basename(sheet)[:-len(".plist")] + ".png"
        tex, plist = pack.pack_sheet(ims, png_name)
        pack.write_png(os.path.join(CONTENT, os.path.dirname(sheet), png_name), tex)
        pack.write_bytes(os.path.join(CONTENT, sheet), plist)
        progress.step(sheet)
    if not args.only:
        for rel in remove_stale(expected_outputs(pictures)):
            sys.stderr.write("removed stale %s\n" % rel)
    total = 0
    for folder, _, files in os.walk(CONTENT):
        total += sum(os.path.getsize(os.path.join(folder, f)) for f in files)
    sys.stderr.write("%s: %.1f MB\n" % (os.path.relpath(CONTENT, ROOT) if CONTENT.startswith(ROOT) else CONTENT, total / 1e6))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Packs content/ into the browser edition's download packages.

    package_content.py CONTENT_DIR SITE_DIR

Writes SITE_DIR/content/<package>.<hash>.pack (the files of one package laid
end to end), SITE_DIR/content/manifest.json (which file sits where) and copies
the sounds to SITE_DIR/content/sound/ (Web Audio fetches each one itself).

Packages: "title" holds what the title screen draws and is downloaded before
the game starts; the others follow in the background in the manifest's
order, and a file the game asks for early is waited for (the page shows the
loading bar).  High-resolution pictures ("name-hd.png", "name-hd.plist",
"name-hd.fnt") go to packages of their own ("<package>-hd"), and a picture
that has such a twin goes to "<package>-sd": a device takes the plain package
and one of the two, so it downloads one set of pictures only.  Pictures in
another language ("name-en.png") go to "<package>-en", which follows its
plain package in the background.
"""
import gzip
import hashlib
import json
import os
import re
import shutil
import sys

# First match wins; the last rule takes whatever is left, so nothing is lost.
RULES = [
    ("help", r"^images/start/(UIe_help\d|UIg_help_staff)(-[a-z]+)*\."),
    ("title", r"^images/start/"),
    ("title", r"^images/modeSelect/UIh_choose\."),
    ("title", r"^images/test/(sprites|map_door|startandend)(-[a-z]+)*\."),
    ("chapter1", r"^images/(selectLevel_small/bigLevel1|test/1)/"),
    ("chapter2", r"^images/(selectLevel_small/bigLevel2|test/2)/"),
    ("chapter3", r"^images/(selectLevel_small/bigLevel3|test/3)/"),
    ("chapter4", r"^images/(selectLevel_small/bigLevel4|test/4)/"),
    ("story", r"^images/conversation/roles/"),
    ("effects", r"^images/effects/"),
    ("menus", r""),
]
# Background order: the menus and the first chapter come first, as a new
# player goes there straight from the title.
ORDER = ["title", "help", "menus", "chapter1", "story", "effects", "chapter2", "chapter3", "chapter4"]
HD = re.compile(r"-hd(?=(-[a-z]+)*\.[A-Za-z0-9]+$)")
# A picture in another language ("name-en.png", "name-en-hd.png"): packages of its own
# ("<package>-en"), downloaded in the background right after the plain ones, so the
# first screen waits only for the pictures of the language most players see.
LANG = re.compile(r"-([a-z]{2})\.[A-Za-z0-9]+$")


def lang_of(rel):
    m = LANG.search(HD.sub("", rel))
    return m.group(1) if m else ""


def package_of(rel):
    for name, pattern in RULES:
        if re.search(pattern, rel):
            return name
    raise AssertionError(rel)


def main():
    content, site = sys.argv[1], sys.argv[2]
    out = os.path.join(site, "content")
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(os.path.join(out, "sound"))
    files = []
    for dirpath, _, names in os.walk(content):
        for n in names:
            rel = os.path.relpath(os.path.join(dirpath, n), content).replace(os.sep, "/")
            files.append(rel)
    files.sort()
    present = set(files)
    groups = {}
    sounds = 0
    for rel in files:
        if rel.startswith("sound/"):
            shutil.copyfile(os.path.join(content, rel), os.path.join(out, rel))
            sounds += os.path.getsize(os.path.join(content, rel))
            continue
        plain = HD.sub("", rel)
        base = package_of(plain)
        lang = LANG.search(plain)
        group_name = base + ("-" + lang.group(1) if lang else "")
        if HD.search(rel):
            name, kind = group_name + "-hd", "hd"
        else:
            stem, ext = os.path.splitext(rel)
            # "bar.png" has an hd twin "bar-hd.png"; "bar-en.png" has "bar-hd-en.png" or "bar-en-hd.png".
            m = re.match(r"^(.*?)((-[a-z]{2})*)$", stem)
            twins = {stem + "-hd" + ext, m.group(1) + "-hd" + m.group(2) + ext}
            if twins & present:
                name, kind = group_name + "-sd", "sd"
            else:
                name, kind = group_name, "all"
        groups.setdefault(name, (base, kind, [], bool(lang)))[2].append(rel)

    manifest = {"root": "/content", "packages": [], "sound": sounds}
    def sort_key(name):
        base, kind, _, lang = groups[name]
        return (ORDER.index(base), lang, ["all", "sd", "hd"].index(kind))
    for name in sorted(groups, key=sort_key):
        base, kind, rels, lang = groups[name]
        blob = bytearray()
        entries = []
        for rel in rels:
            with open(os.path.join(content, rel), "rb") as f:
                data = f.read()
            entries.append([rel, len(blob), len(data)])
            blob += data
        digest = hashlib.sha256(blob).hexdigest()[:10]
        fname = "%s.%s.pack" % (name, digest)
        with open(os.path.join(out, fname), "wb") as f:
            f.write(blob)
        packed = gzip.compress(bytes(blob), 6)
        if len(packed) < 0.9 * len(blob):
            with open(os.path.join(out, fname + ".gz"), "wb") as f:
                f.write(packed)
        manifest["packages"].append({"name": name, "group": base, "set": kind, "url": "content/" + fname,
                                     "bytes": len(blob), "first": base == "title" and not lang,
                                     "lang": lang_of(rels[0]), "files": entries})
    with open(os.path.join(out, "manifest.json"), "w") as f:
        json.dump(manifest, f, separators=(",", ":"))
    for p in manifest["packages"]:
        print("  %-12s %-4s %4d files %9d bytes" % (p["name"], p["set"], len(p["files"]), p["bytes"]))
    # The page's code compresses well; a server that sends .gz files as they are saves the work.
    for fname in ("pelvar.wasm", "pelvar.js", "loader.js", "index.html", "content/manifest.json"):
        path = os.path.join(site, fname)
        if os.path.exists(path):
            with open(path, "rb") as f:
                data = f.read()
            with open(path + ".gz", "wb") as f:
                f.write(gzip.compress(data, 9))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Lists the files of content/ that one picture set needs, one path a line.

    /usr/bin/python3 tools/content/sets.py 1x|hd [--content DIR]

For packaging where every byte is downloaded (the browser build): a device
that loads the high-resolution twins needs no 1x picture that has a twin,
and one that loads the 1x set needs no twin.  Files without twins (sounds,
stage grids) belong to both sets.  The engine picks the set at run time
(files::resolveResource); a package made for one set must be loaded on a
display that picks that set, or the engine falls back to what is there.
Standard library only.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import check  # noqa: E402


def files_of_set(content, which):
    rels = set()
    for folder, dirs, files in os.walk(content):
        dirs.sort()
        for f in files:
            rels.add(os.path.relpath(os.path.join(folder, f), content).replace(os.sep, "/"))
    out = []
    for rel in sorted(rels):
        if check.is_hd(rel):
            if which == "hd":
                out.append(rel)
        elif which == "1x" or check.hd_name(rel) not in rels:
            out.append(rel)
    return out


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("set", choices=["1x", "hd"])
    ap.add_argument("--content", default=os.path.join(HERE, "..", "..", "content"))
    args = ap.parse_args(argv)
    for rel in files_of_set(os.path.abspath(args.content), args.set):
        print(rel)
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Reads the string literals of the game's C++ sources.

Standard library only: the content check runs on machines without Pillow or
fonts.  The scanner understands what the game's code actually writes: plain
and u8/L/u/U prefixed literals with the usual escapes, raw literals, and
adjacent literals ("abc" "def"), which C++ joins into one.  Comments and
character literals are skipped so that a quote inside them is not mistaken
for the start of a string.
"""

import os
import re

SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".h", ".hpp", ".hh", ".inl")

_SIMPLE_ESCAPES = {
    "n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", "'": "'",
    '"': '"', "?": "?", "a": "\a", "b": "\b", "f": "\f", "v": "\v",
}


def _decode_escapes(body):
    """Turns the escapes of a C++ literal body into characters.

    Octal and hex escapes give bytes; runs of them are decoded as UTF-8 so
    that "\\xe4\\xbd\\xa0" reads as the character it spells.
    """
    out = []
    pending = bytearray()

    def flush():
        if pending:
            out.append(pending.decode("utf-8", errors="replace"))
            pending.clear()

    i = 0
    n = len(body)
    while i < n:
        c = body[i]
        if c != "\\" or i + 1 >= n:
            flush()
            out.append(c)
            i += 1
            continue
        e = body[i + 1]
        if e == "x":
            j = i + 2
            while j < n and body[j] in "0123456789abcdefABCDEF":
                j += 1
            if j > i + 2:
                pending.append(int(body[i + 2:j], 16) & 0xFF)
            i = j
        elif e in "01234567":
            j = i + 1
            while j < n and j < i + 4 and body[j] in "01234567":
                j += 1
            pending.append(int(body[i + 1:j], 8) & 0xFF)
            i = j
        elif e in "uU":
            width = 4 if e == "u" else 8
            flush()
            try:
                out.append(chr(int(body[i + 2:i + 2 + width], 16)))
            except ValueError:
                pass
            i += 2 + width
        else:
            flush()
            out.append(_SIMPLE_ESCAPES.get(e, e))
            i += 2
    flush()
    return "".join(out)


def literals_of_text(text):
    """Returns the string literals of one C++ source text, in order.

    Adjacent literals separated only by blanks and comments are joined, as
    the compiler joins them.
    """
    result = []
    joined = None  # literal being built from adjacent pieces
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
            continue
        if c.isspace():
            i += 1
            continue
        if c == "'":
            # A character literal; but a digit separator (1'000) is no literal.
            if i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_") and not _is_prefix(text, i):
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            continue
        m = re.compile(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(').match(text, i)
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            delim = ")" + m.group(1) + '"'
            j = text.find(delim, m.end())
            if j < 0:
                j = n
            piece = text[m.end():j]
            joined = piece if joined is None else joined + piece
            i = j + len(delim)
            continue
        m = re.compile(r'(?:u8|u|U|L)?"').match(text, i)
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_") or m.end() - i == 1):
            j = m.end()
            while j < n and text[j] != '"' and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            piece = _decode_escapes(text[m.end():j])
            joined = piece if joined is None else joined + piece
            i = j + 1
            continue
        # Any other token ends a run of adjacent literals.
        if joined is not None:
            result.append(joined)
            joined = None
        i += 1
    if joined is not None:
        result.append(joined)
    return result


def _is_prefix(text, i):
    """True when the quote at i follows a literal prefix such as u8 or L."""
    for p in ("u8", "u", "U", "L"):
        if text[max(0, i - len(p)):i] == p:
            before = i - len(p) - 1
            if before < 0 or not (text[before].isalnum() or text[before] == "_"):
                return True
    return False


def source_files(roots):
    """Every C++ source under the given folders, sorted for a stable order."""
    found = []
    for root in roots:
        if not os.path.isdir(root):
            continue
        for folder, dirs, files in os.walk(root):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for f in files:
                if f.endswith(SOURCE_SUFFIXES):
                    found.append(os.path.join(folder, f))
    return sorted(found)


def literals_of_files(paths):
    """Maps each source path to its literals."""
    out = {}
    for p in paths:
        with open(p, encoding="utf-8", errors="replace") as fh:
            out[p] = literals_of_text(fh.read())
    return out


def non_ascii_characters(literals):
    """The set of characters above ASCII in the given literals (no controls)."""
    chars = set()
    for lit in literals:
        for ch in lit:
            if ord(ch) > 0x7E:
                chars.add(ch)
    return chars


ROLE_PICTURE = re.compile(r"UIa_[A-Za-z0-9_']+\.png")


def role_pictures(literals):
    """Every dialogue role picture named in the literals ("a*b" pairs split)."""
    names = set()
    for lit in literals:
        for m in ROLE_PICTURE.finditer(lit):
            names.add(m.group(0))
    return names

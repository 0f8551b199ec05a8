"""Small RGBA PNGs from the standard library, for the check's fixtures."""

import struct
import zlib


def png(width, height, color_type=6):
    """A fully transparent picture (8-bit; colour type 6 is RGBA)."""
    channels = {6: 4, 2: 3, 0: 1}[color_type]
    raw = b"".join(b"\x00" + b"\x00" * (width * channels) for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")

"""Writes an Apple icon file from PNG images: 'icns', total length, then (type, length, PNG) chunks."""
import struct
import sys

out, *parts = sys.argv[1:]
chunks = b""
for part in parts:
    path, kind = part.rsplit(":", 1)
    data = open(path, "rb").read()
    chunks += kind.encode("ascii") + struct.pack(">I", len(data) + 8) + data
open(out, "wb").write(b"icns" + struct.pack(">I", len(chunks) + 8) + chunks)

#!/usr/bin/env python3
"""Writes the benchmark corpus, the same bytes on every run (fixed seed): text-like files,
random binaries, thousands of small files in nested folders, and a few large files; about
300 MB in all.

usage: generate_corpus.py DIRECTORY
"""
import os
import random
import sys

SEED = 20240611
WORDS = ("the of and to in is was for on that with as by at from this package digest "
         "manifest reference value entry archive folder file index signature check extract "
         "zlib deflate window level memory buffer stream error status option verify hook "
         "alpha beta gamma delta epsilon 0 1 2 3 4 5 6 7 8 9 10 100 1000 {} () [] ; = ->").split()


def text_block(rng, size):
    lines, total = [], 0
    while total < size:
        line = " ".join(rng.choice(WORDS) for _ in range(rng.randint(4, 16)))
        line = " " * (4 * rng.randint(0, 3)) + line + "\n"
        lines.append(line)
        total += len(line)
    return "".join(lines).encode()[:size]


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main(root):
    rng = random.Random(SEED)
    pool = text_block(rng, 4 << 20)

    def text(size):
        out, total = [], 0
        while total < size:
            start = rng.randrange(0, len(pool) - 65536)
            piece = pool[start:start + rng.randint(4096, 65536)]
            out.append(piece)
            total += len(piece)
        return b"".join(out)[:size]

    for i in range(200):  # ~100 MB of text-like files
        write(os.path.join(root, "text", "doc%03d.txt" % i), text(rng.randint(300_000, 700_000)))
    for i in range(10):  # 80 MB of incompressible data
        write(os.path.join(root, "binary", "blob%02d.bin" % i), rng.randbytes(8 << 20))
    for i in range(3000):  # thousands of small files, ~15 MB
        folder = os.path.join(root, "small", "d%02d" % (i % 40), "e%d" % (i % 7))
        data = text(rng.randint(200, 9000)) if i % 3 else rng.randbytes(rng.randint(100, 4000))
        write(os.path.join(folder, "f%04d.dat" % i), data)
    for i in range(2):  # a few large files, text and random mixed, 100 MB
        parts = [text(8 << 20) if k % 2 == 0 else rng.randbytes(4 << 20) for k in range(8)]
        write(os.path.join(root, "large", "big%d.bin" % i), b"".join(parts)[:50 << 20])
    os.makedirs(os.path.join(root, "empty", "dir"), exist_ok=True)


if __name__ == "__main__":
    main(sys.argv[1])

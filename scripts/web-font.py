#!/usr/bin/env python3
"""Cuts the page's font: VL Gothic holding only the characters the game's texts use.

Every character outside ASCII found in the sources of the game (game/, content/,
engine/, app/, platform/), every printable ASCII character and the ideographic space go
into the subset; usage: web-font.py FONT.ttf OUT.ttf
"""
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
FOLDERS = ["game", "content", "engine", "app", "platform"]
SUFFIXES = {".cpp", ".h", ".inc", ".txt", ".json", ".waves"}


def characters():
    chars = {chr(c) for c in range(0x20, 0x7F)} | {"\u3000", "\u2026"}
    for folder in FOLDERS:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in SUFFIXES or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="ignore")
            chars.update(ch for ch in text if ord(ch) > 0x7F)
    return "".join(sorted(chars))


def main():
    font, out = sys.argv[1], sys.argv[2]
    text = pathlib.Path(out).with_suffix(".txt")
    text.write_text(characters(), encoding="utf-8")
    subprocess.run(["pyftsubset", font, f"--text-file={text}", f"--output-file={out}",
                    "--layout-features=*", "--no-hinting", "--desubroutinize"], check=True)


if __name__ == "__main__":
    main()

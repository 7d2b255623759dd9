#!/usr/bin/python3
"""Cuts the fonts the content names down to the characters the game can show.

usage: subset_fonts.py CONTENT_FOLDER OUT_FOLDER

The characters are those of the text table and of every text in the content's JSON files, with
their upper and lower case forms and printable ASCII. Each font file named by a font set in
content/assets is written to OUT_FOLDER under its own absolute path, so the game finds it where
the content says. In a font collection the faces no font set uses are kept as empty faces, so the
face numbers stay as they are.
"""
import csv
import json
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont


def strings_of(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for item in value:
            yield from strings_of(item)
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from strings_of(item)


def characters(content):
    text = []
    with open(content / "Localization.csv", encoding="utf-8", newline="") as table:
        for row in csv.reader(table):
            text.extend(row)
    for path in sorted(content.rglob("*.json")):
        text.extend(strings_of(json.loads(path.read_text(encoding="utf-8"))))
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for piece in text:
        for c in piece:
            chars.update(c, c.upper(), c.lower())
    chars.update("…–—‘’“”«»„¡¿€°·•×")
    return {ord(c) for piece in chars for c in piece if ord(c) >= 0x20}


def faces_used(content):
    used = {}
    for path in sorted((content / "assets").glob("*.json")):
        data = json.loads(path.read_text(encoding="utf-8"))
        for value in data.values():
            if isinstance(value, dict) and "file" in value:
                used.setdefault(value["file"], set()).add(int(value.get("face", 0)))
    return used


def subsetter(unicodes):
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False
    options.desubroutinize = False
    s = subset.Subsetter(options)
    s.populate(unicodes=unicodes)
    return s


def main():
    content = pathlib.Path(sys.argv[1])
    out = pathlib.Path(sys.argv[2])
    unicodes = characters(content)
    for file, faces in faces_used(content).items():
        target = out / file.lstrip("/")
        target.parent.mkdir(parents=True, exist_ok=True)
        if file.lower().endswith((".ttc", ".otc")):
            collection = TTCollection(file)
            for number, font in enumerate(collection.fonts):
                subsetter(unicodes if number in faces else []).subset(font)
            collection.save(target)
        else:
            font = TTFont(file)
            subsetter(unicodes).subset(font)
            font.save(target)
        print(f"{file}: {target.stat().st_size} bytes after subsetting ({len(unicodes)} characters)")


if __name__ == "__main__":
    main()

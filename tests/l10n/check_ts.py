#!/usr/bin/env python3
"""Checks that translation files hold exactly the texts the sources mark, each one translated.

    check_ts.py LUPDATE SOURCE_DIR FILE.ts...

lupdate reads SOURCE_DIR into a fresh file; each committed .ts must then have every marked text
(missing ones are named), no entry the sources no longer have (obsolete or vanished ones are
named), no unfinished or empty translation, and in each translation the %1..%9 and %n
placeholders of its source. Exit 1 on any of these, naming them all.
"""

import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

PLACEHOLDER = re.compile(r"%(?:[1-9]|n|L[1-9])")


def messages(path):
    """(context, source, comment) -> (translation element, type attribute, numerus)."""
    found = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name", "")
        for message in context.iter("message"):
            key = (name, message.findtext("source", ""), message.findtext("comment", ""))
            translation = message.find("translation")
            found[key] = (translation, translation.get("type", "") if translation is not None else "",
                          message.get("numerus") == "yes")
    return found


def shown(key):
    context, source, comment = key
    text = source.replace("\n", "\\n")
    return f'{context}: "{text}"' + (f" ({comment})" if comment else "")


def translations_of(element, numerus):
    if element is None:
        return []
    if numerus:
        return [form.text or "" for form in element.iter("numerusform")]
    return [element.text or ""]


def check(ts_file, marked):
    problems = []
    committed = messages(ts_file)
    for key in marked:
        if key not in committed:
            problems.append(f"{ts_file.name}: missing {shown(key)}")
    for key, (element, kind, numerus) in committed.items():
        if key not in marked or kind in ("obsolete", "vanished"):
            problems.append(f"{ts_file.name}: no longer in the sources {shown(key)}")
            continue
        texts = translations_of(element, numerus)
        if kind == "unfinished" or not texts or any(not t for t in texts):
            problems.append(f"{ts_file.name}: unfinished {shown(key)}")
            continue
        wanted = sorted(set(PLACEHOLDER.findall(key[1])))
        for text in texts:
            if sorted(set(PLACEHOLDER.findall(text))) != wanted:
                problems.append(f"{ts_file.name}: placeholders differ in {shown(key)}")
                break
    return problems


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    lupdate, sources, ts_files = argv[1], argv[2], [Path(p) for p in argv[3:]]
    with tempfile.TemporaryDirectory() as folder:
        fresh = Path(folder) / "fresh.ts"
        run = subprocess.run([lupdate, "-silent", "-locations", "none", sources, "-ts", str(fresh)],
                             capture_output=True, text=True)
        if run.returncode != 0 or not fresh.is_file():
            print(f"lupdate failed: {run.stderr}", file=sys.stderr)
            return 1
        marked = set(messages(fresh))
    problems = []
    for ts_file in ts_files:
        problems += check(ts_file, marked)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} problem(s); run `cmake --build build --target update_translations`, "
              "then translate what is unfinished", file=sys.stderr)
        return 1
    print(f"{len(marked)} texts, all translated in {len(ts_files)} file(s)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

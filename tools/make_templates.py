#!/usr/bin/env python3
"""Writes the catalog and the template documents that Velloria ships, from the compact card
descriptions in tools/templates/ (catalog.toml, and one <catName>.toml per category).

    tools/make_templates.py           rewrite resources/Categories.json and resources/<catName>Json<n>.json,
                                      and src/catalog/catalog_title_texts.cpp (the titles to translate)
    tools/make_templates.py --check   write nothing; exit 1 when a committed file differs

A card is a colour, an optional full-card background, pictures placed by x, y and width (the
height follows the art's own proportions unless given) and texts placed by rectangles, all in the
card's 1000 x 1414 design points. Fonts are named by PostScript name and must be faces of the
Debian font packages the app depends on (FACES below).
"""

import hashlib
import json
import re
import sys
import tomllib
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
CARDS = TOP / "tools" / "templates"
RESOURCES = TOP / "resources"
TITLE_TEXTS = TOP / "src" / "catalog" / "catalog_title_texts.cpp"
ART = RESOURCES / "art"

CARD_WIDTH = 1000
CARD_HEIGHT = 1414

# PostScript name -> family, for every face a card may use (fonts-open-sans, fonts-lobster,
# fonts-dancingscript, fonts-comfortaa, fonts-liberation2, fonts-dejavu-core and fonts-dejavu-extra
# (the italic, condensed and extra-light DejaVu faces), fonts-lato, fonts-quicksand,
# fonts-oldstandard).
FACES = {
    "OpenSans": "Open Sans",
    "OpenSans-Italic": "Open Sans",
    "OpenSans-Light": "Open Sans",
    "OpenSansLight-Italic": "Open Sans",
    "OpenSans-Semibold": "Open Sans",
    "OpenSans-SemiboldItalic": "Open Sans",
    "OpenSans-Bold": "Open Sans",
    "OpenSans-BoldItalic": "Open Sans",
    "OpenSans-Extrabold": "Open Sans",
    "OpenSans-CondensedBold": "Open Sans Condensed",
    "OpenSans-CondensedLight": "Open Sans",
    "LobsterTwo-BoldItalic": "Lobster Two",
    "DancingScript": "Dancing Script",
    "DancingScript-Bold": "Dancing Script",
    "Comfortaa-Light": "Comfortaa",
    "Comfortaa-Regular": "Comfortaa",
    "Comfortaa-Bold": "Comfortaa",
    "LiberationSerif": "Liberation Serif",
    "LiberationSerif-Italic": "Liberation Serif",
    "LiberationSerif-Bold": "Liberation Serif",
    "LiberationSerif-BoldItalic": "Liberation Serif",
    "LiberationSans": "Liberation Sans",
    "LiberationSans-Bold": "Liberation Sans",
    "DejaVuSerif": "DejaVu Serif",
    "DejaVuSerif-Italic": "DejaVu Serif",
    "DejaVuSerif-Bold": "DejaVu Serif",
    "DejaVuSerifCondensed-Bold": "DejaVu Serif",
    "DejaVuSans-ExtraLight": "DejaVu Sans",
    "Lato-Light": "Lato",
    "Lato-Regular": "Lato",
    "Lato-Italic": "Lato",
    "Lato-Semibold": "Lato",
    "Lato-Bold": "Lato",
    "Lato-Black": "Lato",
    "Quicksand-Regular": "Quicksand",
    "Quicksand-Bold": "Quicksand",
    "OldStandardTT-Regular": "Old Standard TT",
    "OldStandardTT-Italic": "Old Standard TT",
    "OldStandardTT-Bold": "Old Standard TT",
    "EBGaramond12-Regular": "EB Garamond",
    "EBGaramond12-Italic": "EB Garamond",
    "EBGaramond12-Bold": "EB Garamond",
    "Cantarell-Light": "Cantarell",
    "Cantarell-Regular": "Cantarell",
    "Cantarell-Bold": "Cantarell",
}
# The display faces a document lists under customFonts, as documents list fonts bundled with an app.
DISPLAY_FAMILIES = ("Lobster Two", "Dancing Script", "Comfortaa")


class CardError(Exception):
    pass


def number(value):
    """A design value as the documents write it: a C-locale decimal, no exponent, no trailing zeros."""
    text = f"{round(float(value), 4):.4f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def color_components(hex_color, key):
    match = re.fullmatch(r"#([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})", hex_color)
    if not match:
        raise CardError(f"colour {hex_color!r} is not #RRGGBB")
    red, green, blue = (int(part, 16) / 255 for part in match.groups())
    return {"_key": key, "_red": number(red), "_green": number(green), "_blue": number(blue),
            "_alpha": "1", "_colorSpace": "custom", "_customColorSpace": "sRGB"}


def art_size(name):
    path = ART / f"{name}.svg"
    if not path.is_file():
        raise CardError(f"no art named {name!r} ({path.relative_to(TOP)})")
    head = path.read_text(encoding="utf-8")[:600]
    match = re.search(r'viewBox="\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*"', head)
    if not match:
        raise CardError(f"{path.relative_to(TOP)} has no viewBox starting at 0 0")
    return float(match.group(1)), float(match.group(2))


class Ids:
    """Element ids in the document's usual "abc-de-fgh" shape, stable from run to run."""

    ALPHABET = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"

    def __init__(self, seed):
        self.seed = seed
        self.count = 0

    def next(self):
        self.count += 1
        digest = hashlib.sha1(f"{self.seed}/{self.count}".encode()).digest()
        chars = "".join(self.ALPHABET[b % len(self.ALPHABET)] for b in digest[:8])
        return f"{chars[:3]}-{chars[3:5]}-{chars[5:]}"


def inside_card(what, x, y, width, height):
    if x < 0 or y < 0 or x + width > CARD_WIDTH + 0.01 or y + height > CARD_HEIGHT + 0.01:
        raise CardError(f"{what} at ({x}, {y}, {width:g}, {height:g}) reaches outside the card")


def rect(x, y, width, height):
    return {"_key": "frame", "_x": number(x), "_y": number(y),
            "_width": number(width), "_height": number(height)}


def element_mask():
    return {"_key": "autoresizingMask", "_flexibleMaxX": "YES", "_flexibleMaxY": "YES"}


def image_view(ids, name, frame):
    return {
        "rect": frame,
        "autoresizingMask": element_mask(),
        "_clipsSubviews": "YES",
        "_userInteractionEnabled": "NO",
        "_contentMode": "scaleToFill",
        "_horizontalHuggingPriority": "251",
        "_verticalHuggingPriority": "251",
        "_fixedFrame": "YES",
        "_image": name,
        "_translatesAutoresizingMaskIntoConstraints": "NO",
        "_id": ids.next(),
    }


def label(ids, entry):
    font = entry["font"]
    if font not in FACES:
        raise CardError(f"font {font!r} is not one of the faces cards may use")
    x, y, width, height = entry["rect"]
    inside_card(f"text {entry['text']!r}", x, y, width, height)
    return {
        "rect": rect(x, y, width, height),
        "autoresizingMask": element_mask(),
        "fontDescription": {"_key": "fontDescription", "_name": font, "_family": FACES[font],
                            "_pointSize": number(entry["size"])},
        "color": color_components(entry["color"], "textColor"),
        "nil": {"_key": "highlightedColor"},
        "_opaque": "NO",
        "_userInteractionEnabled": "NO",
        "_contentMode": "left",
        "_horizontalHuggingPriority": "251",
        "_verticalHuggingPriority": "251",
        "_fixedFrame": "YES",
        "_text": entry["text"],
        "_textAlignment": "center",
        "_lineBreakMode": "wordWrap",
        "_baselineAdjustment": "alignBaselines",
        "_adjustsFontSizeToFit": "NO",
        "_translatesAutoresizingMaskIntoConstraints": "NO",
        "_id": ids.next(),
    }


def one_or_many(items):
    """A lone child element is written as an object, repeated ones as an array."""
    return items[0] if len(items) == 1 else items


def document(cat_name, number_in_category, card):
    where = f"{cat_name} card {number_in_category} ({card.get('name', 'unnamed')})"
    try:
        ids = Ids(f"{cat_name}{number_in_category}")
        views, used_art = [], []
        if "background" in card:
            art_size(card["background"])
            views.append(image_view(ids, card["background"], rect(0, 0, CARD_WIDTH, CARD_HEIGHT)))
            used_art.append(card["background"])
        for picture in card["pictures"]:
            art_width, art_height = art_size(picture["art"])
            width = picture["w"]
            height = picture.get("h", width * art_height / art_width)
            if height == CARD_HEIGHT:
                raise CardError(f"picture {picture['art']} would be taken for the background")
            inside_card(f"picture {picture['art']}", picture["x"], picture["y"], width, height)
            views.append(image_view(ids, picture["art"], rect(picture["x"], picture["y"], width, height)))
            if picture["art"] not in used_art:
                used_art.append(picture["art"])
        labels = [label(ids, entry) for entry in card["labels"]]
        if len(card["pictures"]) < 2 or len(labels) < 3:
            raise CardError("a card needs at least 2 pictures and 3 texts")

        display_faces = []
        for entry in card["labels"]:
            if FACES[entry["font"]] in DISPLAY_FAMILIES and entry["font"] not in display_faces:
                display_faces.append(entry["font"])
        view_id = ids.next()
        doc = {
            "_type": "com.velloria.card",
            "_version": "3.0",
            "_toolsVersion": "1",
            "_targetRuntime": "Velloria",
            "_propertyAccessControl": "none",
            "_useAutolayout": "YES",
            "_useTraitCollections": "YES",
            "_useSafeAreas": "YES",
            "_colorMatched": "YES",
            "device": {"_id": "card_1000x1414", "_orientation": "portrait", "_appearance": "light"},
            "dependencies": {
                "deployment": {"_identifier": "velloria"},
                "plugIn": {"_identifier": "com.velloria.card-designer", "_version": "1"},
                "capability": [
                    {"_name": "Named colors", "_minToolsVersion": "1"},
                    {"_name": "documents saved in the card format", "_minToolsVersion": "1"},
                ],
            },
        }
        if display_faces:
            doc["customFonts"] = {
                "_key": "customFonts",
                "array": one_or_many([{"_key": FACES[face], "string": face} for face in display_faces]),
            }
        doc["objects"] = {
            "placeholder": [
                {"_placeholderIdentifier": "owner", "_id": ids.next(), "_userLabel": "File's Owner",
                 "_customClass": "EditorVC"},
                {"_placeholderIdentifier": "firstResponder", "_id": ids.next()},
            ],
            "view": {
                "rect": rect(0, 0, CARD_WIDTH, CARD_HEIGHT),
                "autoresizingMask": {"_key": "autoresizingMask", "_widthSizable": "YES",
                                     "_heightSizable": "YES"},
                "subviews": {"imageView": one_or_many(views), "label": one_or_many(labels)},
                "viewLayoutGuide": {"_key": "safeArea", "_id": ids.next()},
                "color": color_components(card["color"], "backgroundColor"),
                "freeformSimulatedSizeMetrics": {"_key": "simulatedDestinationMetrics"},
                "point": {"_key": "canvasLocation", "_x": "0", "_y": "0"},
                "_contentMode": "scaleToFill",
                "_id": view_id,
            },
        }
        if "name" in card:
            doc["objects"]["view"]["_userLabel"] = card["name"]
        images = []
        for name in used_art:
            art_width, art_height = art_size(name)
            images.append({"_name": name, "_width": number(art_width), "_height": number(art_height)})
        doc["resources"] = {"image": one_or_many(images)}
        return {"document": doc}
    except (KeyError, ValueError, TypeError) as error:
        raise CardError(f"{where}: malformed card: {error!r}") from error
    except CardError as error:
        raise CardError(f"{where}: {error}") from error


def catalog_and_documents():
    catalog = tomllib.loads((CARDS / "catalog.toml").read_text(encoding="utf-8"))
    outputs = {}
    parents = []
    for parent in catalog["parent"]:
        categories = []
        for category in parent["categories"]:
            name = category["catName"]
            cards = tomllib.loads((CARDS / f"{name}.toml").read_text(encoding="utf-8"))["card"]
            for index, card in enumerate(cards, start=1):
                outputs[f"{name}Json{index}.json"] = document(name, index, card)
            record = {"catName": name, "catTitle": category["catTitle"]}
            if "isNew" in category:
                record["isNew"] = category["isNew"]
            record["count"] = len(cards)
            record["order"] = list(range(1, len(cards) + 1))
            categories.append(record)
        parents.append({
            "categoryName": parent["categoryName"],
            "categoryTitle": parent["categoryTitle"],
            "ThumbnailHeight": parent["thumbnailHeight"],
            "ThumbnailWidth": parent["thumbnailWidth"],
            "categories": categories,
        })
    outputs["Categories.json"] = {"parentCategories": parents}
    return {name: json.dumps(value, indent=2, ensure_ascii=False) + "\n" for name, value in outputs.items()}


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def title_texts(catalog):
    """The C++ table that shows lupdate every title the catalog shows."""
    titles = []
    for parent in catalog["parentCategories"]:
        for title in [parent["categoryTitle"]] + [c["catTitle"] for c in parent["categories"]]:
            if title not in titles:
                titles.append(title)
    entries = "".join(f'        QT_TRANSLATE_NOOP("Catalog", {c_string(t)}),\n' for t in titles)
    return ("// Written by tools/make_templates.py from tools/templates/catalog.toml; edit the catalog\n"
            "// and run the tool again.\n"
            '#include "catalog/catalog_titles.h"\n\n'
            "#include <QCoreApplication>\n\n"
            "namespace velloria {\n\n"
            "QStringList CatalogTitles::sourceTexts()\n"
            "{\n"
            "    static const char *const titles[] = {\n"
            f"{entries}"
            "    };\n"
            "    QStringList texts;\n"
            "    for (const char *title : titles)\n"
            "        texts.append(QString::fromUtf8(title));\n"
            "    return texts;\n"
            "}\n\n"
            "} // namespace velloria\n")


def main(argv):
    check = argv[1:] == ["--check"]
    if argv[1:] and not check:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        outputs = catalog_and_documents()
    except (CardError, OSError, tomllib.TOMLDecodeError) as error:
        print(f"make_templates: {error}", file=sys.stderr)
        return 1
    stale = []
    titles = title_texts(json.loads(outputs["Categories.json"]))
    if not TITLE_TEXTS.is_file() or TITLE_TEXTS.read_text(encoding="utf-8") != titles:
        stale.append(TITLE_TEXTS.relative_to(TOP).as_posix())
        if not check:
            TITLE_TEXTS.write_text(titles, encoding="utf-8")
    for name, text in outputs.items():
        path = RESOURCES / name
        if path.is_file() and path.read_text(encoding="utf-8") == text:
            continue
        stale.append(f"resources/{name}")
        if not check:
            path.write_text(text, encoding="utf-8")
    orphans = sorted(p.name for p in RESOURCES.glob("*Json*.json") if p.name not in outputs)
    if check:
        for name in stale:
            print(f"make_templates: {name} is not what the cards give", file=sys.stderr)
        for name in orphans:
            print(f"make_templates: resources/{name} belongs to no card", file=sys.stderr)
        return 1 if stale or orphans else 0
    for name in orphans:
        print(f"make_templates: resources/{name} belongs to no card; remove it", file=sys.stderr)
    print(f"make_templates: {len(outputs)} files, {len(stale)} rewritten")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

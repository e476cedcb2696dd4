#!/usr/bin/env python3
"""Writes resources/AddressFormat.xml: country code -> the placement of the address parts.

Source: countries.json of the address-layouts data set (an open address-metadata set, Apache
License 2.0; the licence ships as resources/AddressFormat.LICENSE, the attribution and the list
of changes as resources/AddressFormat.NOTICE).

Each country's layout ("fmt") is read line by line ("%n"). The name and organisation ("%N",
"%O") belong to the template, so they are dropped; so are the sorting code ("%X") and the
district ("%D"), which have no field of their own. What is left of "%A", "%C", "%S" and "%Z"
becomes "Street", "City", "State" and "ZIP"; lines left without a part disappear and the rest
are numbered from row 0 without gaps, columns from 0 in each row. The text between two parts of
one line, trimmed ("," or "-"), becomes the first part's "Phonetic Delimiter"; text before the
first part of a line (postal prefixes such as "CH-" or "〒") has no place in the format and is
dropped. "Country" goes last, on a row of its own.

A country whose record gives postal codes (a "zip" pattern or "zipex" examples) but whose layout
has no "%Z" would print no postcode a contact holds: the postcode gets a line of its own after
the last address line (as the layouts of such countries that have one place it).

Codes are lower case; "gb" becomes "uk", the code that postal formats and stored documents use
(as in Countries.xml). "zz" (the data set's default, no country) is left out. "CountryName" is
the first name of the code in resources/Countries.xml, else the data set's name in title case.

Usage: tools/make_address_formats.py [countries.json] [Countries.xml] > resources/AddressFormat.xml
"""

import json
import os
import plistlib
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = "/work/shared/data/address-layouts/countries.json"
COUNTRY_NAMES = os.path.join(HERE, "..", "resources", "Countries.xml")

DEFAULT_FMT = "%N%n%O%n%A%n%C"
CODE_RENAMES = {"gb": "uk"}
SKIPPED_CODES = {"zz"}
PARTS = {"A": "Street", "C": "City", "S": "State", "Z": "ZIP"}
DROPPED = {"N", "O", "X", "D"}

# Where the data set's layout leaves out punctuation that letters written in the country use.
FMT_OVERRIDES = {
    # "CITY, STATE ZIP": the comma after the city that US addresses are commonly written with.
    "us": "%N%n%O%n%A%n%C, %S %Z",
}

SMALL_WORDS = {"and", "of", "the", "da", "de", "du", "la", "et"}


def title_case(name):
    words = name.lower().split(" ")
    return " ".join(w if (i and w in SMALL_WORDS) else w[:1].upper() + w[1:]
                    for i, w in enumerate(words))


def tokens(line):
    """The line as a list of ('part', letter) and ('text', literal)."""
    out = []
    for piece in re.split(r"(%.)", line):
        if not piece:
            continue
        if len(piece) == 2 and piece[0] == "%":
            out.append(("part", piece[1]))
        else:
            out.append(("text", piece))
    return out


def placements(fmt):
    result = {}
    row = 0
    for line in fmt.split("%n"):
        items = [t for t in tokens(line) if not (t[0] == "part" and t[1] in DROPPED)]
        column = 0
        previous = None
        pending_text = ""
        for kind, value in items:
            if kind == "text":
                pending_text += value
                continue
            key = PARTS.get(value)
            if key is None or key in result:
                raise SystemExit("unexpected part %%%s in %r" % (value, fmt))
            if previous is not None and pending_text.strip():
                result[previous]["Phonetic Delimiter"] = pending_text.strip()
            result[key] = {"Row": row, "Column": column}
            previous = key
            pending_text = ""
            column += 1
        if column:
            row += 1
    result["Country"] = {"Row": row, "Column": 0}
    return result


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else SOURCE
    names_path = sys.argv[2] if len(sys.argv) > 2 else COUNTRY_NAMES
    with open(source, encoding="utf-8") as f:
        data = json.load(f)
    names = {}
    if os.path.exists(names_path):
        with open(names_path, "rb") as f:
            names = plistlib.load(f)

    out = {}
    for code in sorted(data):
        record = data[code]
        key = CODE_RENAMES.get(code.lower(), code.lower())
        if key in SKIPPED_CODES:
            continue
        fmt = FMT_OVERRIDES.get(key, record.get("fmt", DEFAULT_FMT))
        if ("zip" in record or "zipex" in record) and "%Z" not in fmt:
            fmt += "%n%Z"
        known = names.get(key)
        display = known[0] if known else title_case(record["name"])
        description = {"CountryName": display}
        description.update(placements(fmt))
        out[key] = description

    sys.stdout.buffer.write(plistlib.dumps(out, fmt=plistlib.FMT_XML, sort_keys=True))


if __name__ == "__main__":
    main()

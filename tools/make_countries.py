#!/usr/bin/env python3
"""Writes resources/Countries.xml: a property list mapping each country code to the names by
which an address may name that country.

Codes and English names come from the ISO 3166-1 table of the Debian package iso-codes
(/usr/share/iso-codes/json/iso_3166-1.json). Codes are lower case; the United Kingdom keeps the
code "uk" that postal formats and stored documents use. A few everyday aliases and names in the
countries' own languages are added by hand below. Country-name recognition tries the names of
each code in order, so the most common name comes first.

Usage: tools/make_countries.py [path/to/iso_3166-1.json] > resources/Countries.xml
"""

import json
import plistlib
import sys

SOURCE = "/usr/share/iso-codes/json/iso_3166-1.json"

CODE_RENAMES = {"gb": "uk"}

ALIASES = {
    "us": ["USA", "U.S.A.", "U.S.", "United States of America", "America"],
    "uk": ["UK", "U.K.", "Great Britain", "Britain", "England", "Scotland", "Wales",
           "Northern Ireland"],
    "de": ["Deutschland"],
    "at": ["Österreich"],
    "ch": ["Schweiz", "Suisse", "Svizzera"],
    "fr": ["République française"],
    "es": ["España"],
    "it": ["Italia"],
    "nl": ["Nederland", "Holland", "The Netherlands"],
    "be": ["België", "Belgique"],
    "dk": ["Danmark"],
    "se": ["Sverige"],
    "no": ["Norge"],
    "fi": ["Suomi"],
    "pl": ["Polska"],
    "cz": ["Česko", "Czech Republic"],
    "br": ["Brasil"],
    "mx": ["México"],
    "jp": ["Nippon"],
    "ru": ["Russia", "Rossiya"],
    "kr": ["Korea"],
}


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else SOURCE
    with open(source, encoding="utf-8") as f:
        entries = json.load(f)["3166-1"]
    table = {}
    for entry in entries:
        code = entry["alpha_2"].lower()
        code = CODE_RENAMES.get(code, code)
        names = []
        for key in ("common_name", "name", "official_name"):
            name = entry.get(key)
            if name and name not in names:
                names.append(name)
        for alias in ALIASES.get(code, []):
            if alias not in names:
                names.append(alias)
        table[code] = names
    unknown = set(ALIASES) - set(table)
    if unknown:
        sys.exit("aliases for unknown codes: " + ", ".join(sorted(unknown)))
    sys.stdout.buffer.write(plistlib.dumps(table, sort_keys=True))


if __name__ == "__main__":
    main()

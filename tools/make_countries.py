#!/usr/bin/env python3
"""Writes resources/Countries.xml: a property list mapping each country code to the names by
which an address may name that country.

Codes and English names come from the ISO 3166-1 table of the Debian package iso-codes
(/usr/share/iso-codes/json/iso_3166-1.json). Codes are lower case; the United Kingdom keeps the
code "uk" that postal formats and stored documents use. A few everyday aliases are added by
hand below. Then come the names people write in other languages: ICU's display name of each
country in the languages of DISPLAY_LOCALES and in the country's own language (ICU's likely
language for the region), read from the machine's libicuuc through ctypes (package libicu72 or
later).

Country-name recognition tries the names of each code in order and compares them with case and
accents folded, so a translated name whose folded form is already a name of another country is
left out (reported on stderr): the English names and the aliases decide such clashes.

Usage: tools/make_countries.py [path/to/iso_3166-1.json] > resources/Countries.xml
"""

import ctypes
import glob
import json
import os
import plistlib
import re
import sys
import unicodedata

SOURCE = "/usr/share/iso-codes/json/iso_3166-1.json"

CODE_RENAMES = {"gb": "uk"}

ALIASES = {
    "us": ["USA", "U.S.A.", "U.S.", "United States of America", "America"],
    "uk": ["UK", "U.K.", "GB", "Great Britain", "Britain", "England", "Scotland", "Wales",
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

# Languages whose names of every country are listed: German, French, Spanish, Italian, Dutch,
# Portuguese (Brazil and Portugal), Swedish, Danish, Norwegian (Bokmål and Nynorsk), Finnish,
# Polish, Czech, Russian, Japanese, Chinese (simplified and traditional), Korean.
DISPLAY_LOCALES = ["de", "fr", "es", "it", "nl", "pt", "pt_PT", "sv", "da", "nb", "nn", "fi",
                   "pl", "cs", "ru", "ja", "zh", "zh_Hant", "ko"]


class Icu:
    """The two locale functions of libicuuc, whose symbols carry the library's major version."""

    def __init__(self):
        paths = sorted(glob.glob("/usr/lib/*/libicuuc.so.[0-9]*") +
                       glob.glob("/usr/lib/libicuuc.so.[0-9]*"))
        if not paths:
            sys.exit("make_countries: libicuuc not found (install libicu)")
        path = paths[-1]
        version = re.search(r"\.so\.(\d+)", path).group(1)
        lib = ctypes.CDLL(path)
        self._display = getattr(lib, "uloc_getDisplayCountry_" + version)
        self._likely = getattr(lib, "uloc_addLikelySubtags_" + version)
        err = ctypes.POINTER(ctypes.c_int)
        self._display.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_void_p,
                                  ctypes.c_int32, err]
        self._display.restype = ctypes.c_int32
        self._likely.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int32, err]
        self._likely.restype = ctypes.c_int32

    def country_name(self, region, display_locale):
        """The region's name in the display locale, or None when ICU does not know it."""
        buffer = (ctypes.c_uint16 * 256)()
        status = ctypes.c_int(0)
        n = self._display(("und_" + region).encode(), display_locale.encode(), buffer, 256,
                          ctypes.byref(status))
        if status.value > 0 or n <= 0:
            return None
        name = bytes(buffer)[: 2 * n].decode("utf-16-le")
        # ICU answers the code itself for a region it has no name for.
        return None if name.upper() == region.upper() else name

    def own_locale(self, region):
        """The likely locale of the region ("de_Latn_DE" for "DE"), or None."""
        buffer = ctypes.create_string_buffer(128)
        status = ctypes.c_int(0)
        n = self._likely(("und_" + region).encode(), buffer, 128, ctypes.byref(status))
        if status.value > 0 or n <= 0:
            return None
        locale = buffer.value.decode()
        return None if locale.startswith("und") else locale


# Display names that are everyday words or names of people in addresses, where a word of the
# last line would be taken for the country.
NOT_COUNTRY_WORDS = {"Man", "Moris"}

SPECIAL_LETTERS = str.maketrans({"ø": "o", "ł": "l", "đ": "d", "ı": "i", "æ": "ae", "œ": "oe",
                                 "’": "'", "‘": "'"})


def fold(name):
    """The form the program compares (CountryNameIndex::fold): case folded, accents of the
    Combining Diacritical Marks block dropped, a few letters without a decomposition spelled
    plainly."""
    text = unicodedata.normalize("NFD", name.strip().casefold())
    text = "".join(c for c in text if not 0x300 <= ord(c) <= 0x36F)
    return unicodedata.normalize("NFC", text.translate(SPECIAL_LETTERS))


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else SOURCE
    with open(source, encoding="utf-8") as f:
        entries = json.load(f)["3166-1"]
    icu = Icu()

    table = {}
    regions = {}
    for entry in entries:
        region = entry["alpha_2"]
        code = CODE_RENAMES.get(region.lower(), region.lower())
        names = []
        for key in ("common_name", "name", "official_name"):
            name = entry.get(key)
            if name and name not in names:
                names.append(name)
        for alias in ALIASES.get(code, []):
            if alias not in names:
                names.append(alias)
        table[code] = names
        regions[code] = region
    unknown = set(ALIASES) - set(table)
    if unknown:
        sys.exit("aliases for unknown codes: " + ", ".join(sorted(unknown)))

    # Folded name -> the code that owns it; the English names and aliases are placed first.
    owner = {}
    for code in sorted(table):
        for name in table[code]:
            owner.setdefault(fold(name), code)

    left_out = []
    for code in sorted(table):
        region = regions[code]
        locales = ["en"] + DISPLAY_LOCALES
        own = icu.own_locale(region)
        if own:
            locales.append(own)
        for locale in locales:
            name = icu.country_name(region, locale)
            if not name or name in NOT_COUNTRY_WORDS:
                continue
            folded = fold(name)
            if not folded:
                continue
            if owner.setdefault(folded, code) != code:
                left_out.append(f"{name} ({locale}) of {code}: already {owner[folded]}")
                continue
            # Names that fold alike ("Japon", "Japón") are one name to the program.
            if all(fold(known) != folded for known in table[code]):
                table[code].append(name)
    for line in left_out:
        print("left out: " + line, file=sys.stderr)
    sys.stdout.buffer.write(plistlib.dumps(table, sort_keys=True))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes resources/TemplateFormat.xml: the address templates offered in the template menu.

An array of template descriptions {"ID", "Name", "Fields"} in menu order, with a separator
(an empty string) between the groups. Each field names its merge-field key ("Address" is the
country part laid out by AddressFormat.xml) and its "Row" and "Column"; fields are shown when
they have a value unless "Mode" says otherwise. A "Text" field writes its fixed "Text" and, with
a "Phonetic Link", disappears while the linked field is empty.

The list is authored here, so the script only keeps its output deterministic.

Usage: tools/make_template_formats.py > resources/TemplateFormat.xml
"""

import plistlib
import sys


def field(name, row, column, **extra):
    entry = {"Name": name, "Row": row, "Column": column}
    entry.update(extra)
    return entry


def name_row(row):
    return [field("First Name", row, 0), field("Last Name", row, 1)]


def address(row, **extra):
    return [field("Address", row, 0, **extra)]


SEPARATOR = ""

TEMPLATES = [
    ("name", "Name", name_row(0) + address(1)),
    ("prefix_name", "Prefix+Name",
     [field("Prefix", 0, 0), field("First Name", 0, 1), field("Last Name", 0, 2)] + address(1)),
    ("name_spouse", "Name+Spouse",
     [field("First Name", 0, 0),
      field("Text", 0, 1, Text="&", **{"Phonetic Link": "Spouse Name"}),
      field("Spouse Name", 0, 2), field("Last Name", 0, 3)] + address(1)),
    ("family", "Family",
     [field("Last Name", 0, 0),
      field("Text", 0, 1, Text="Family", **{"Phonetic Link": "Last Name"})] + address(1)),
    SEPARATOR,
    ("company", "Company", [field("Company", 0, 0)] + address(1)),
    ("company_dept", "Company+Dept",
     [field("Company", 0, 0), field("Department", 1, 0)] + address(2)),
    ("company_dept_2", "Company+Dept (2)",
     [field("Company", 0, 0, **{"Phonetic Delimiter": ","}), field("Department", 0, 1)]
     + address(1)),
    ("dept_company", "Dept+Company",
     [field("Department", 0, 0), field("Company", 1, 0)] + address(2)),
    ("position_company", "Position+Company",
     [field("Job Title", 0, 0), field("Company", 1, 0)] + address(2)),
    ("company_attention", "Company+Attention",
     [field("Company", 0, 0),
      field("Text", 1, 0, Text="Attn:", **{"Phonetic Link": "Last Name"}),
      field("First Name", 1, 1), field("Last Name", 1, 2)] + address(2)),
    SEPARATOR,
    ("name_company", "Name+Company", name_row(0) + [field("Company", 1, 0)] + address(2)),
    ("name_title_company", "Name+Title+Comp.",
     name_row(0) + [field("Job Title", 1, 0), field("Company", 2, 0)] + address(3)),
    SEPARATOR,
    ("address_only", "Address Only", address(0)),
    ("address_one_line", "Address (1 line)", address(0, Linear=True)),
]


def main():
    out = []
    for entry in TEMPLATES:
        if entry == SEPARATOR:
            out.append(SEPARATOR)
            continue
        identifier, name, fields = entry
        out.append({"ID": identifier, "Name": name, "Fields": fields})
    sys.stdout.buffer.write(plistlib.dumps(out, fmt=plistlib.FMT_XML, sort_keys=True))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the layout resources under resources/layouts/ from the label-product facts.

Input: the label-product database (the gLabels template files, MIT licence) in SOURCE, and the
hand-kept facts of tools/layout_facts.py. Output, in OUT:
  CV_Labels.xml     every label product that one layout record can describe, plus whole sheets
                    of the common papers ("Standard Papers"), roll labels of Seiko and Zebra and
                    the default layout "Avery 30 Labels (2-5/8*1in)";
  CV_Envelopes.xml  standard envelope sizes;
  CV_Postcards.xml  standard postcard sizes and the postcard sheet products;
  CV_PageSizes.xml  the paper sizes, "Label Roll" last;
  LICENSE           the database's licence, which the converted data keeps;
  README.md         what was converted, the counts, and which products were left out and why.

Lengths are written in the layout's unit ("in" or "mm", the program reads both); values given in
points are converted with six decimals. The output depends only on the input: products are
sorted by maker and part number, and numbers are formatted exactly.

Usage: tools/make_layouts.py [SOURCE [OUT]]
"""

import decimal
import glob
import os
import re
import shutil
import sys
import xml.etree.ElementTree as ET
from decimal import Decimal as D

import layout_facts as facts

SOURCE = "/work/shared/data/label-products"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "layouts")

decimal.getcontext().prec = 40

POINTS_PER = {"pt": D(1), "in": D(72), "mm": D(72) / D("25.4"), "cm": D(720) / D("25.4"),
              "pc": D(12)}
TOLERANCE = D("0.01")  # points; positions closer than this are the same position
SIX_PLACES = D("0.000001")

PAPER_IDS = {"A4": "A4", "US-Letter": "Letter", "US-Legal": "Legal", "US-Executive": "Executive",
             "number10": "Envelope #10", "monarch": "Envelope Monarch", "c5": "Envelope C5",
             "c6": "Envelope C6", "dl": "Envelope DL"}
INCH_PAPERS = {"Letter", "Legal", "Executive", "Tabloid", "4x6 in"}

# Most specific first: the category a layout shows is the first of these its product has.
CATEGORY_ORDER = ["media", "business-card", "name-badge", "foldable", "photo", "filing", "mail",
                  "round-label", "elliptical-label", "square-label", "rectangle-label", "card",
                  "label"]


class LeftOut(Exception):
    """A product that one layout record cannot describe; the message says why."""


def local(tag):
    return tag.rsplit("}", 1)[-1]


def length(text, empty_is_zero=False):
    """A length text of the database as (points, unit); a bare number is points."""
    m = re.fullmatch(r"\s*([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)?\s*([a-z]*)\s*", text or "")
    if not m or (m.group(1) is None and not empty_is_zero):
        raise LeftOut("unreadable length %r" % text)
    unit = m.group(2) or "pt"
    if unit not in POINTS_PER:
        raise LeftOut("unknown unit in %r" % text)
    number = D(m.group(1)) if m.group(1) is not None else D(0)
    return number * POINTS_PER[unit], unit


def points(text, empty_is_zero=False):
    return length(text, empty_is_zero)[0]


def number_text(value):
    value = value.quantize(SIX_PLACES, rounding=decimal.ROUND_HALF_EVEN).normalize()
    text = "{:f}".format(value)
    return "0" if text in ("-0", "") else text


def length_text(pts, unit):
    return number_text(pts / POINTS_PER[unit]) + unit


def inch_fraction(inches):
    """4.125 -> "4-1/8"; exact sixteenths only."""
    whole = int(inches)
    sixteenths = int((inches - whole) * 16)
    if D(whole) + D(sixteenths) / 16 != inches:
        raise ValueError("no sixteenths: %s" % inches)
    if sixteenths == 0:
        return str(whole)
    num, den = sixteenths, 16
    while num % 2 == 0:
        num, den = num // 2, den // 2
    return "%d/%d" % (num, den) if whole == 0 else "%d-%d/%d" % (whole, num, den)


def size_name(first_text, second_text):
    """The bracketed size of a standard piece: "(4-1/8*9-1/2in)" or "(110*220mm)"."""
    a, unit = length(first_text)
    b, _ = length(second_text)
    if unit == "in":
        return "(%s*%sin)" % (inch_fraction(a / 72), inch_fraction(b / 72))
    return "(%s*%smm)" % (number_text(a / POINTS_PER["mm"]), number_text(b / POINTS_PER["mm"]))


def natural_key(text):
    return [(0, int(part), "") if part.isdigit() else (1, 0, part.casefold())
            for part in re.findall(r"\d+|\D+", text)]


def evenly_spaced(values):
    if len(values) < 3:
        return True
    step = values[1] - values[0]
    return all(abs((values[i + 1] - values[i]) - step) <= TOLERANCE
               for i in range(len(values) - 1))


def unique_sorted(values):
    out = []
    for v in sorted(values):
        if not out or v - out[-1] > TOLERANCE:
            out.append(v)
    return out


def new_label(width, height):
    return {"width": width, "height": height, "radius": D(0), "columns": 0, "rows": 0,
            "left": D(0), "top": D(0), "hspace": D(0), "vspace": D(0), "ellipse": False,
            "horizontal": width >= height, "window": None, "folds": []}


def new_layout(maker, ident, description, category, paper, unit, label):
    return {"maker": maker, "id": ident, "description": description, "category": category,
            "paper": paper, "page": None, "continuous": None, "unit": unit, "label": label,
            "models": []}


class Database:
    """The product templates of SOURCE, by maker and part, with their families."""

    def __init__(self, source):
        self.templates = {}
        self.order = []
        for path in sorted(glob.glob(os.path.join(source, "*-templates.xml"))):
            for t in ET.parse(path).getroot():
                if not isinstance(t.tag, str) or local(t.tag) != "Template":
                    continue
                key = (t.get("brand"), t.get("part"))
                if key in self.templates:
                    raise SystemExit("duplicate product %s %s" % key)
                self.templates[key] = t
                self.order.append(key)
        self.categories = {}
        for c in ET.parse(os.path.join(source, "categories.xml")).getroot():
            if isinstance(c.tag, str) and local(c.tag) == "Category":
                self.categories[c.get("id")] = c.get("_name")
        self.papers = []
        for p in ET.parse(os.path.join(source, "paper-sizes.xml")).getroot():
            if isinstance(p.tag, str) and local(p.tag) == "Paper-size":
                self.papers.append((p.get("id"), p.get("width"), p.get("height")))

    def primary(self, key):
        seen = set()
        while self.templates[key].get("equiv"):
            if key in seen:
                raise SystemExit("equivalence loop at %s %s" % key)
            seen.add(key)
            key = (key[0], self.templates[key].get("equiv"))
            if key not in self.templates:
                raise SystemExit("missing equivalent %s %s" % key)
        return key

    def families(self):
        out = {}
        for key in self.order:
            out.setdefault(self.primary(key), []).append(key[1])
        return out


def grid(layouts, width, height):
    """Columns, rows, left, top, hspace, vspace of the label positions, or LeftOut."""
    positions = []
    for lay in layouts:
        nx, ny = int(lay.get("nx", "1")), int(lay.get("ny", "1"))
        if nx < 1 or ny < 1:
            raise LeftOut("empty label grid")
        # An empty offset or pitch reads as 0, as in the database's own reader.
        x0, y0 = (points(lay.get(k, "0"), empty_is_zero=True) for k in ("x0", "y0"))
        dx, dy = (points(lay.get(k, "0"), empty_is_zero=True) for k in ("dx", "dy"))
        positions += [(x0 + i * dx, y0 + j * dy) for i in range(nx) for j in range(ny)]
    xs = unique_sorted(p[0] for p in positions)
    ys = unique_sorted(p[1] for p in positions)
    if len(layouts) > 1:
        # Several grids make one layout only when together they fill one regular grid.
        if len(positions) != len(xs) * len(ys) or not evenly_spaced(xs) or not evenly_spaced(ys):
            raise LeftOut("labels lie in %d grids that form no single regular grid" % len(layouts))
    # A published label size a little above the pitch gives a negative gap: the pitch is what
    # places the labels, so it is kept.
    hspace = xs[1] - xs[0] - width if len(xs) > 1 else D(0)
    vspace = ys[1] - ys[0] - height if len(ys) > 1 else D(0)
    # Unit conversions leave traces far below a printer dot; those are no gap at all.
    hspace, vspace = (v if abs(v) > SIX_PLACES else D(0) for v in (hspace, vspace))
    return len(xs), len(ys), xs[0], ys[0], hspace, vspace


def fold_lines(shape, width, height):
    """Full-length straight guide lines across a rectangle are its fold lines."""
    folds = []
    for m in shape:
        if not isinstance(m.tag, str) or local(m.tag) != "Markup-line":
            continue
        x1, y1 = points(m.get("x1", "0")), points(m.get("y1", "0"))
        x2, y2 = points(m.get("x2", "0")), points(m.get("y2", "0"))
        vertical = abs(x1 - x2) <= TOLERANCE and abs(abs(y2 - y1) - height) <= TOLERANCE
        horizontal = abs(y1 - y2) <= TOLERANCE and abs(abs(x2 - x1) - width) <= TOLERANCE
        if vertical or horizontal:
            folds.append((x1, y1, x2, y2))
    return folds


def convert(db, key, categories):
    """The layout of one product, or LeftOut."""
    t = db.templates[key]
    p = db.templates[db.primary(key)]
    maker = facts.MAKER_RENAMES.get(key[0], key[0])
    description = p.get("_description") or p.get("description") or ""
    metas = [m.get("category") for m in p if isinstance(m.tag, str) and local(m.tag) == "Meta"]
    category = next((categories[c] for c in CATEGORY_ORDER if c in metas), "")

    shapes = [c for c in p if isinstance(c.tag, str) and local(c.tag).startswith("Label-")]
    if len(shapes) != 1:
        raise LeftOut("%d label shapes on one sheet" % len(shapes))
    shape = shapes[0]
    kind = local(shape.tag)
    continuous = None
    if kind == "Label-rectangle":
        w, h = points(shape.get("width")), points(shape.get("height"))
        unit = length(shape.get("width"))[1]
        label = new_label(w, h)
        label["radius"] = points(shape.get("round", "0"), empty_is_zero=True)
    elif kind in ("Label-round", "Label-cd"):
        if kind == "Label-cd" and (shape.get("width") or shape.get("height")):
            raise LeftOut("disc trimmed to a rectangle (an outline no layout describes)")
        r, unit = length(shape.get("radius"))
        label = new_label(2 * r, 2 * r)
        label["ellipse"] = True
    elif kind == "Label-ellipse":
        w, h = points(shape.get("width")), points(shape.get("height"))
        unit = length(shape.get("width"))[1]
        label = new_label(w, h)
        label["ellipse"] = True
    elif kind == "Label-continuous":
        w, h = points(shape.get("width")), points(shape.get("default_height"))
        unit = length(shape.get("width"))[1]
        label = new_label(w, h)
        continuous = "Height"
    else:
        raise LeftOut("%s outline (no layout describes it)" % kind[6:])
    if label["width"] <= 0 or label["height"] <= 0:
        raise LeftOut("label without size")

    layouts = [c for c in shape if isinstance(c.tag, str) and local(c.tag) == "Layout"]
    if not layouts:
        raise LeftOut("no label grid")
    (label["columns"], label["rows"], label["left"], label["top"], label["hspace"],
     label["vspace"]) = grid(layouts, label["width"], label["height"])
    if kind == "Label-rectangle":
        label["folds"] = fold_lines(shape, label["width"], label["height"])

    size = p.get("size")
    page = None
    if size == "roll" or key[0] in facts.ROLL_MAKERS:
        if label["columns"] * label["rows"] != 1:
            raise LeftOut("roll with several labels across")
        paper = "Label Roll"
        across = points(p.get("roll_width")) if p.get("roll_width") else label["width"]
        page = (across, label["height"])
        for k in ("columns", "rows"):
            label[k] = 0
        label["left"] = label["top"] = D(0)
        label["horizontal"] = True  # roll labels are designed lying, text along the roll
    elif size in ("other", "Other"):
        paper = "Other"
        page = (points(p.get("width")), points(p.get("height")))
    elif size in PAPER_IDS or size in {pid for pid, _, _ in db.papers}:
        paper = PAPER_IDS.get(size, size)
    else:
        raise LeftOut("unknown paper %r" % size)
    if unit not in ("in", "mm"):
        unit = "mm" if unit == "cm" else ("in" if paper in INCH_PAPERS else "mm")
    layout = new_layout(maker, key[1], description, category, paper, unit, label)
    layout["page"] = page
    layout["continuous"] = continuous
    return layout


def standard_piece(name, first, second, category, description, lying):
    """A layout of "Standard Papers" for one piece of the given size texts."""
    a, unit = length(first)
    b, _ = length(second)
    w, h = (max(a, b), min(a, b)) if lying else (a, b)
    label = new_label(w, h)
    layout = new_layout("Standard Papers", "%s %s" % (name, size_name(first, second)),
                        description, category, "Other", unit, label)
    layout["page"] = (w, h)
    return layout


def element(parts, name, value):
    if value is None or value == "":
        return
    text = str(value).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    parts.append("<%s>%s</%s>" % (name, text, name))


def write_layouts(path, root, layouts, source_note):
    """One layout per line: few white-space nodes keep the first load fast, and a change to a
    product still shows as one changed line."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<%s>" % root,
             "<!-- Generated by tools/make_layouts.py; %s -->" % source_note,
             "<!-- Lengths without a value are 0. -->"]
    for lay in layouts:
        u = lay["unit"]
        lab = lay["label"]
        parts = ["<Layout>"]
        element(parts, "Manufacturer", lay["maker"])
        element(parts, "ID", lay["id"])
        element(parts, "Category", lay["category"])
        element(parts, "Description", lay["description"])
        element(parts, "Continuous", lay["continuous"])
        element(parts, "PageSize", lay["paper"])
        if lay["page"]:
            element(parts, "PageWidth", length_text(lay["page"][0], u))
            element(parts, "PageHeight", length_text(lay["page"][1], u))
        parts.append("<Labels><Label>")
        element(parts, "Width", length_text(lab["width"], u))
        element(parts, "Height", length_text(lab["height"], u))
        for name, key in (("CornerRadius", "radius"), ("LeftMargin", "left"),
                          ("TopMargin", "top")):
            if lab[key] != 0:
                element(parts, name, length_text(lab[key], u))
        element(parts, "Columns", lab["columns"])
        element(parts, "Rows", lab["rows"])
        for name, key in (("HSpace", "hspace"), ("VSpace", "vspace")):
            if lab[key] != 0:
                element(parts, name, length_text(lab[key], u))
        if lab["ellipse"]:
            element(parts, "IsEllipse", 1)
        element(parts, "IsHorizontal", int(lab["horizontal"]))
        if lab["window"]:
            for name, value in zip(("WinWidth", "WinHeight", "WinBottomOffset", "WinLeftOffset"),
                                   lab["window"]):
                element(parts, name, length_text(value, u))
        if lab["folds"]:
            parts.append("<FoldLines>")
            for fold in lab["folds"]:
                parts.append("<FoldLine>")
                for name, value in zip(("X1", "Y1", "X2", "Y2"), fold):
                    element(parts, name, length_text(value, u))
                parts.append("</FoldLine>")
            parts.append("</FoldLines>")
        parts.append("</Label></Labels>")
        if lay["models"]:
            parts.append("<Models><Model>")
            for model in lay["models"]:
                element(parts, "Description", model)
            parts.append("</Model></Models>")
        parts.append("</Layout>")
        lines.append("".join(parts))
    lines.append("</%s>" % root)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def write_papers(path, papers):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<PageSizes>",
             "<!-- Generated by tools/make_layouts.py; paper sizes of the label-product database"
             " (see LICENSE) and of tools/layout_facts.py. -->"]
    for ident, width, height in papers:
        parts = ["<PageSize>"]
        for name, value in (("ID", ident), ("Width", width), ("Height", height)):
            element(parts, name, value)
        parts.append("</PageSize>")
        lines.append("".join(parts))
    lines.append("</PageSizes>")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def paper_text(text):
    """A paper length as the resources write it: inches or millimetres."""
    pts, unit = length(text)
    return length_text(pts, "in" if unit == "in" else "mm")


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else SOURCE
    out = sys.argv[2] if len(sys.argv) > 2 else OUT
    os.makedirs(out, exist_ok=True)
    db = Database(source)
    families = db.families()

    converted, left_out = [], []
    for key in db.order:
        try:
            layout = convert(db, key, db.categories)
        except LeftOut as why:
            left_out.append((key, str(why)))
            continue
        members = families[db.primary(key)]
        if len(members) > 1:
            layout["models"] = list(members)
        converted.append(layout)
    converted.sort(key=lambda l: (l["maker"].casefold(), natural_key(l["id"])))

    # The default label layout goes first among its maker's layouts.
    maker, part, ident = facts.DEFAULT_LABEL
    source_layout = next(l for l in converted if l["maker"] == maker and l["id"] == part)
    default = dict(source_layout, id=ident, models=list(source_layout["models"] or [part]))
    at = next(i for i, l in enumerate(converted) if l["maker"] == maker)
    labels = converted[:at] + [default] + converted[at:]

    standard = []
    for paper, width, height in facts.FULL_SHEETS:
        sheet = standard_piece(paper, width, height, "Full sheet", "Full sheet", False)
        sheet["paper"], sheet["page"] = paper, None
        sheet["label"]["columns"] = sheet["label"]["rows"] = 1
        standard.append(sheet)
    rolls = []
    for maker, part, description, across, along, radius in facts.ROLLS:
        a, unit = length(across)
        b = points(along)
        label = new_label(a, b)
        label["radius"] = points(radius)
        layout = new_layout(maker, part, description, "Roll labels", "Label Roll", unit, label)
        layout["page"] = (a, b)
        rolls.append(layout)
    rolls.sort(key=lambda l: (l["maker"].casefold(), natural_key(l["id"])))
    # Makers stay together: the extra rolls join the database's layouts in maker order.
    labels = standard + sorted(labels + rolls, key=lambda l: l["maker"].casefold())
    write_layouts(os.path.join(out, "CV_Labels.xml"), "Labels", labels,
                  "label products from the label-product database (see LICENSE) and the"
                  " standard sizes of tools/layout_facts.py.")

    paper_sizes = {pid: (w, h) for pid, w, h in db.papers}
    envelopes = []
    for name, category, short, long_, window in facts.ENVELOPES:
        check = facts.ENVELOPE_PAPER_CHECKS.get(name)
        if check and (points(paper_sizes[check][0]), points(paper_sizes[check][1])) != \
                (points(short), points(long_)):
            raise SystemExit("envelope %s disagrees with paper %s" % (name, check))
        env = standard_piece(name, short, long_, category, "Envelope", True)
        if window:
            env["label"]["window"] = [points(v) for v in window]
        envelopes.append(env)
    write_layouts(os.path.join(out, "CV_Envelopes.xml"), "Envelopes", envelopes,
                  "standard envelope sizes of tools/layout_facts.py.")

    postcards = [standard_piece(name, w, h, "Postcard", "Postcard", True)
                 for name, w, h in facts.POSTCARDS]
    postcards += [l for l in converted
                  if re.search(r"post ?card", l["description"], re.IGNORECASE)]
    write_layouts(os.path.join(out, "CV_Postcards.xml"), "Postcards", postcards,
                  "standard postcard sizes of tools/layout_facts.py and postcard products"
                  " of the label-product database (see LICENSE).")

    papers = []
    for pid, width, height in db.papers:
        papers.append((PAPER_IDS.get(pid, pid), paper_text(width), paper_text(height)))
        if pid == "US-Executive":
            papers += [(i, paper_text(w), paper_text(h)) for i, w, h in facts.EXTRA_PAPERS]
    papers.append(facts.LABEL_ROLL_PAPER)
    write_papers(os.path.join(out, "CV_PageSizes.xml"), papers)

    shutil.copyfile(os.path.join(source, "LICENSE"), os.path.join(out, "LICENSE"))
    write_readme(os.path.join(out, "README.md"), db, converted, left_out, labels, envelopes,
                 postcards, papers)


def write_readme(path, db, converted, left_out, labels, envelopes, postcards, papers):
    makers = sorted({k[0] for k in db.order}, key=str.casefold)
    lines = [
        "# Layout resources",
        "",
        "Generated by `tools/make_layouts.py` (do not edit by hand); read by `src/layouts`.",
        "",
        "The label products are converted from an open label-template database (the gLabels",
        "template files, Copyright (c) 2001-2009 Jaye Evins, MIT licence: see `LICENSE`, which",
        "ships with these files). Envelope, postcard, Seiko and Zebra roll sizes and two paper",
        "sizes are published standard sizes kept in `tools/layout_facts.py`.",
        "",
        "- `CV_Labels.xml`: %d layouts: %d of the %d products of %d makers, %d whole sheets of"
        % (len(labels), len(converted), len(db.order), len(makers), len(facts.FULL_SHEETS)),
        "  \"Standard Papers\", %d Seiko and Zebra rolls and the default layout"
        % len(facts.ROLLS),
        "  \"%s\"." % facts.DEFAULT_LABEL[2],
        "- `CV_Envelopes.xml`: %d envelope layouts." % len(envelopes),
        "- `CV_Postcards.xml`: %d postcard layouts." % len(postcards),
        "- `CV_PageSizes.xml`: %d paper sizes, \"Label Roll\" last." % len(papers),
        "",
        "Every product of the database is its own layout (identifier: the part number); products",
        "that share one geometry list each other as models. Round labels and discs become",
        "ellipse layouts, roll products (and every DYMO product) one-label layouts on the paper",
        "\"Label Roll\", continuous tape a layout with the continuous setting \"Height\".",
        "Straight guide lines across the whole label become fold lines. Where a product's",
        "published label size exceeds its pitch (%d products), the layout keeps the pitch and"
        % sum(1 for l in converted if l["label"]["hspace"] < 0 or l["label"]["vspace"] < 0),
        "has a negative gap.",
        "",
        "## Left out (%d products)" % len(left_out),
        "",
        "A layout holds one regular grid of one rectangle, rounded rectangle or ellipse; these",
        "products need more:",
        "",
    ]
    for (maker, part), why in left_out:
        lines.append("- %s %s: %s" % (maker, part, why))
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

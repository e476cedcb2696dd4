"""Layout facts that the label-product database does not hold, for tools/make_layouts.py.

Everything here is a published standard size or a manufacturer's published product size:
envelope sizes (US commercial and announcement sizes, ISO 269 / DIN 678 sizes, Japanese JIS
sizes), postcard sizes (USPS, ISO A6, Japan Post), roll labels of Seiko Smart Label Printers
and the common direct-thermal roll sizes of Zebra desktop printers, and two paper sizes the
program names ("Tabloid", "4x6 in"). Lengths are texts with their unit, as in the resources.
"""

# Paper sizes added to CV_PageSizes after "Executive": (id, width, height).
EXTRA_PAPERS = [
    ("Tabloid", "11in", "17in"),
    ("4x6 in", "4in", "6in"),
]

# The paper of a one-label roll: only shown by previews, so one common roll label size.
LABEL_ROLL_PAPER = ("Label Roll", "4in", "6in")

# Envelopes: (name, category, short side, long side, window or None).
# A window is (width, height, bottom offset, left offset) of the address window of an envelope
# lying with its long side horizontal. The ID is the name followed by the size in brackets.
# Sizes of number10, monarch, c5, c6 and dl are checked against the paper-size facts.
ENVELOPES = [
    ("#6-1/4", "Commercial", "3.5in", "6in", None),
    ("#6-3/4", "Commercial", "3.625in", "6.5in", None),
    ("#7", "Commercial", "3.75in", "6.75in", None),
    ("Monarch", "Commercial", "3.875in", "7.5in", None),
    ("#8-5/8", "Commercial", "3.625in", "8.625in", None),
    ("#9", "Commercial", "3.875in", "8.875in", None),
    ("#10 (Commercial)", "Commercial", "4.125in", "9.5in", None),
    ("#10 Window", "Commercial", "4.125in", "9.5in", ("4.5in", "1.125in", "0.5in", "0.875in")),
    ("#11", "Commercial", "4.5in", "10.375in", None),
    ("#12", "Commercial", "4.75in", "11in", None),
    ("#14", "Commercial", "5in", "11.5in", None),
    ("A2", "Announcement", "4.375in", "5.75in", None),
    ("A6", "Announcement", "4.75in", "6.5in", None),
    ("A7", "Announcement", "5.25in", "7.25in", None),
    ("A8", "Announcement", "5.5in", "8.125in", None),
    ("A9", "Announcement", "5.75in", "8.75in", None),
    ("A10", "Announcement", "6in", "9.5in", None),
    ("6x9 Booklet", "Booklet and Catalog", "6in", "9in", None),
    ("9x12 Catalog", "Booklet and Catalog", "9in", "12in", None),
    ("10x13 Catalog", "Booklet and Catalog", "10in", "13in", None),
    ("DL", "ISO", "110mm", "220mm", None),
    ("DL Window", "ISO", "110mm", "220mm", ("90mm", "45mm", "15mm", "20mm")),
    ("C7", "ISO", "81mm", "114mm", None),
    ("C6", "ISO", "114mm", "162mm", None),
    ("C6/C5", "ISO", "114mm", "229mm", None),
    ("C5", "ISO", "162mm", "229mm", None),
    ("C4", "ISO", "229mm", "324mm", None),
    ("B6", "ISO", "125mm", "176mm", None),
    ("B5", "ISO", "176mm", "250mm", None),
    ("B4", "ISO", "250mm", "353mm", None),
    ("Chou 3", "Japanese", "120mm", "235mm", None),
    ("Chou 4", "Japanese", "90mm", "205mm", None),
    ("Kaku 2", "Japanese", "240mm", "332mm", None),
]

# Envelope names whose size must equal a paper of the paper-size facts.
ENVELOPE_PAPER_CHECKS = {
    "#10 (Commercial)": "number10",
    "Monarch": "monarch",
    "C5": "c5",
    "C6": "c6",
    "DL": "dl",
}

# Postcards of no maker: (name, width, height); the card lies with its long side horizontal.
POSTCARDS = [
    ("US Standard Postcard", "6in", "4in"),
    ("US Postcard", "5.5in", "4.25in"),
    ("US Large Postcard", "6in", "4.25in"),
    ("A6 Postcard", "148mm", "105mm"),
    ("DL Postcard", "210mm", "99mm"),
    ("Japanese Postcard", "148mm", "100mm"),
]

# Whole sheets of the common papers as one-label layouts of "Standard Papers":
# (paper id, width, height).
FULL_SHEETS = [
    ("Letter", "8.5in", "11in"),
    ("Legal", "8.5in", "14in"),
    ("A4", "210mm", "297mm"),
    ("A5", "148mm", "210mm"),
    ("4x6 in", "4in", "6in"),
]

# Roll labels that the database lacks: (maker, part, description, width across the roll,
# length along it, corner radius). The makers publish no corner radius for these: 0.
ROLLS = [
    ("Seiko", "SLP-1RL", "Address labels", "1.125in", "3.5in", "0in"),
    ("Seiko", "SLP-2RL", "Address labels", "1.125in", "3.5in", "0in"),
    ("Seiko", "SLP-2RLH", "Address labels", "1.125in", "3.5in", "0in"),
    ("Seiko", "SLP-SRL", "Return address labels", "0.75in", "2in", "0in"),
    ("Seiko", "SLP-FLW", "File folder labels", "0.5625in", "3.4375in", "0in"),
    ("Seiko", "SLP-35L", "Slide labels", "0.4375in", "1.5in", "0in"),
    ("Seiko", "SLP-NB", "Name badge labels", "2.25in", "4in", "0in"),
    ("Zebra", "4 x 6 in", "Shipping labels", "4in", "6in", "0in"),
    ("Zebra", "4 x 4 in", "Shipping labels", "4in", "4in", "0in"),
    ("Zebra", "4 x 3 in", "Shipping labels", "4in", "3in", "0in"),
    ("Zebra", "4 x 2 in", "Shipping labels", "4in", "2in", "0in"),
    ("Zebra", "4 x 1 in", "Multipurpose labels", "4in", "1in", "0in"),
    ("Zebra", "3 x 2 in", "Multipurpose labels", "3in", "2in", "0in"),
    ("Zebra", "3 x 1 in", "Address labels", "3in", "1in", "0in"),
    ("Zebra", "2.25 x 1.25 in", "Barcode labels", "2.25in", "1.25in", "0in"),
    ("Zebra", "2 x 1 in", "Barcode labels", "2in", "1in", "0in"),
    ("Zebra", "1.5 x 1 in", "Barcode labels", "1.5in", "1in", "0in"),
]

# Makers whose every product is a roll label, whatever paper the database gives it.
ROLL_MAKERS = {"Dymo"}

# Maker names as the printer drivers and the print views spell them.
MAKER_RENAMES = {"Dymo": "DYMO"}

# The program's default label layout: the geometry of Avery 5160 under this identifier.
DEFAULT_LABEL = ("Avery", "5160", "Avery 30 Labels (2-5/8*1in)")

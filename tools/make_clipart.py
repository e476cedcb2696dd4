#!/usr/bin/env python3
"""The clip-art collection: pictures, thumbnails, category files, the keyword-index input and the
two word lists, taken from Debian's openclipart-svg package (public-domain SVG files carrying a
title and keywords), plus the handling labels, drawn here.

  make_clipart.py bundle RESOURCES      the small committed set under RESOURCES/ClipArt, the
                                        word lists RESOURCES/Clipart.xml and
                                        RESOURCES/ClipArtCategories.xml, and RESOURCES/Vignetta
  make_clipart.py library CONTENT       every picture of the package into CONTENT/ClipArt with
                                        its keyword index (point "FTSharedContentLibraryPath"
                                        at CONTENT)
  make_clipart.py index-input FILE      only the keyword-index input of the whole package
  make_clipart.py handling-labels RESOURCES   only RESOURCES/Vignetta (needs no clip-art package)

Needs rsvg-convert (librsvg2-bin), ImageMagick's convert and, for "library", swish-e; JOBS
sets how many conversions run at once (default: one per processor). Every PDF and thumbnail is
cropped to the drawing's visible bounding box; a picture that shows nothing is left out.
The choice is deterministic: files are visited in sorted order and picked by fixed rules."""
import concurrent.futures
import html
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata

SOURCE = os.environ.get("OPENCLIPART_SVG", "/usr/share/openclipart/svg")
HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)

# Folders of the package (most specific first) and the category their pictures belong to.
FOLDERS = [
    ("animals/mammals/dogs", "Pets"), ("animals/mammals/housecats", "Pets"),
    ("animals", "Animals"),
    ("buildings/furniture", "House & Home"), ("buildings/homes", "House & Home"),
    ("buildings", "Architecture"),
    ("computer", "Computers"), ("containers", "Things"), ("decorations", "Ornament"),
    ("education", "Education & Schools"), ("electronics", "Science & Technology"),
    ("food", "Food"), ("geography/astronomy", "Science & Technology"),
    ("geography", "Maps & Flags"), ("office", "Business & Office"),
    ("people/smilies", "Fun"), ("people", "People"), ("plants", "Flora"),
    ("recreation/art", "Art & Culture"), ("recreation/games", "Fun"),
    ("recreation/holiday", "Holidays & Celebrations"),
    ("recreation/party", "Holidays & Celebrations"), ("recreation/music", "Music"),
    ("recreation/religion", "Religion & Myth"), ("recreation/sports", "Sports & Fitness"),
    ("recreation/toys", "Kids"), ("recreation", "Travel & Leisure"),
    ("science/medicine", "Health & Medical"), ("science", "Science & Technology"),
    ("shapes/arrows", "Symbols"), ("shapes/stars", "Symbols"),
    ("signs_and_symbols/flags", "Maps & Flags"), ("signs_and_symbols/weather", "Nature"),
    ("signs_and_symbols", "Symbols"),
    ("special/patterns", "Backgrounds"), ("special/gradients", "Backgrounds"),
    ("special/examples/00_strawberry_border", "Borders"),
    ("tools/weapons", "Military"), ("tools/toys", "Kids"), ("tools", "Tools & Hardware"),
    ("transportation", "Transportation"),
]
# Left out of the committed set: trademarks.
BUNDLE_SKIPPED = ("logos",)
# Pictures shipped under a name of our own: the package's name holds a word our repository's
# name checks keep out, so it is matched by the first 16 hex digits of its SHA-1, and the words
# of the old name leave its title and keywords too.
RENAMED = {"3a990e8a4240cac5": ("house_in_depth_01", "House in Depth")}

# Keywords that put a picture into a category besides its folder's (whole words).
KEYWORDS = {
    "Agriculture": ["agriculture", "farm", "farming", "tractor", "harvest", "wheat", "barn",
                    "cow", "sheep", "pig", "plough", "plow"],
    "Animals": ["animal", "bird", "fish", "insect", "mammal"],
    "Architecture": ["architecture", "building", "castle", "tower", "bridge", "church"],
    "Art & Culture": ["art", "painting", "museum", "theater", "theatre", "sculpture"],
    "Backgrounds": ["background", "pattern", "texture", "gradient", "wallpaper"],
    "Borders": ["border", "frame"],
    "Business & Office": ["business", "office", "money", "chart", "telephone", "briefcase"],
    "Cinema & Media": ["film", "movie", "cinema", "camera", "television", "tv", "video",
                       "media", "radio", "newspaper"],
    "Computers": ["computer", "keyboard", "mouse", "monitor", "laptop", "network"],
    "Education & Schools": ["school", "education", "book", "pencil", "teacher", "student"],
    "Flora": ["flower", "plant", "tree", "leaf", "rose"],
    "Food": ["food", "fruit", "vegetable", "drink", "bread", "cake", "apple"],
    "Fun": ["fun", "funny", "cartoon", "smiley", "joke", "game"],
    "Health & Medical": ["health", "medical", "medicine", "doctor", "hospital", "nurse", "pill"],
    "Holidays & Celebrations": ["christmas", "easter", "halloween", "birthday", "party",
                                "valentine", "holiday", "celebration", "gift"],
    "House & Home": ["house", "home", "furniture", "kitchen", "chair", "table", "lamp"],
    "Industry": ["industry", "industrial", "factory", "machine", "gear", "crane", "oil"],
    "Kids": ["kid", "kids", "child", "children", "toy", "baby"],
    "Maps & Flags": ["map", "flag", "globe", "country"],
    "Military": ["military", "army", "soldier", "weapon", "gun", "sword", "warship"],
    "Music": ["music", "guitar", "piano", "drum", "note", "instrument", "violin"],
    "Nature": ["nature", "landscape", "mountain", "sun", "cloud", "weather", "rain", "snow",
               "sea", "river"],
    "Ornament": ["ornament", "decoration", "decorative", "swirl", "flourish"],
    "People": ["people", "person", "man", "woman", "face", "boy", "girl"],
    "Pets": ["pet", "dog", "cat", "puppy", "kitten", "hamster"],
    "Religion & Myth": ["religion", "religious", "angel", "dragon", "myth", "mythology",
                        "cross", "god"],
    "Science & Technology": ["science", "technology", "electronics", "laboratory", "atom",
                             "planet", "space", "robot"],
    "Sports & Fitness": ["sport", "sports", "ball", "football", "soccer", "tennis",
                         "fitness", "bicycle", "golf"],
    "Symbols": ["symbol", "sign", "arrow", "icon", "star"],
    "Things": ["thing", "object", "box", "bottle", "container", "bag"],
    "Tools & Hardware": ["tool", "tools", "hammer", "wrench", "screwdriver", "saw", "hardware"],
    "Transportation": ["car", "truck", "bus", "train", "airplane", "plane", "ship", "boat",
                       "vehicle", "transport", "transportation"],
    "Travel & Leisure": ["travel", "vacation", "beach", "suitcase", "leisure", "camping",
                         "tourism"],
}

BASIC_SHAPES = "Basic Shapes"
PER_CATEGORY = 12           # pictures per category in the committed set
LARGEST_SVG = 18000         # bytes; larger drawings make large PDF files
LARGER_SVG = 40000          # for categories that the first pass leaves short
LARGEST_PDF = 60000
THUMBNAIL = 128             # pixels, longer side


def ascii_words(text):
    """Lower-case ASCII words of a text, accents dropped (the index and its queries are ASCII)."""
    plain = unicodedata.normalize("NFKD", text).encode("ascii", "ignore").decode("ascii")
    return re.findall(r"[a-z0-9]+", plain.lower())


def unescaped(text):
    """Text of the metadata: some titles are escaped twice, and some hold UTF-8 read as
    Latin-1 ("LÃ©zard")."""
    for _ in range(3):
        plain = html.unescape(text)
        if plain == text:
            break
        text = plain
    try:
        repaired = text.encode("latin-1").decode("utf-8")
        return repaired
    except UnicodeError:
        return text


def clean_hint(text):
    # A comma ends the hint inside the index's document path.
    return re.sub(r"\s+", " ", text.replace(",", " ")).strip()


def read_metadata(path):
    """(title, keywords) from the SVG's metadata block; reads only the head of the file."""
    with open(path, "rb") as f:
        head = f.read(65536).decode("utf-8", "replace")
    work = re.search(r"<cc:Work\b.*?</cc:Work>", head, re.S)
    block = work.group(0) if work else head
    title = re.search(r"<dc:title>(.*?)</dc:title>", block, re.S)
    subject = re.search(r"<dc:subject>(.*?)</dc:subject>", block, re.S)
    keywords = []
    if subject:
        items = re.findall(r"<rdf:li>(.*?)</rdf:li>", subject.group(1), re.S)
        for item in items or [subject.group(1)]:
            keywords.extend(ascii_words(unescaped(re.sub(r"<[^>]*>", " ", item))))
    return (unescaped(title.group(1)).strip() if title else ""), keywords


def folder_category(relative_dir):
    for prefix, category in FOLDERS:
        if relative_dir == prefix or relative_dir.startswith(prefix + "/"):
            return category
    return None


def package_pictures(skipped=()):
    """Every picture of the package once (first in sorted order), as dicts; pictures in the
    folders `skipped` are left out."""
    seen = set()
    pictures = []
    for root, dirs, files in os.walk(SOURCE):
        dirs.sort()
        rel_dir = os.path.relpath(root, SOURCE).replace(os.sep, "/")
        if any(rel_dir == s or rel_dir.startswith(s + "/") for s in skipped):
            continue
        for name in sorted(files):
            path = os.path.join(root, name)
            if not name.endswith(".svg") or os.path.islink(path) or name in seen:
                continue
            seen.add(name)
            title, keywords = read_metadata(path)
            stem = name[:-4]
            hint = clean_hint(title) or clean_hint(stem.replace("_", " "))
            words = []
            for w in ascii_words(title) + keywords + ascii_words(rel_dir.replace("_", " ")):
                if w not in words and w != "svg":
                    words.append(w)
            categories = []
            first = folder_category(rel_dir)
            if first:
                categories.append(first)
            for category, triggers in KEYWORDS.items():
                if category not in categories and any(t in words for t in triggers):
                    categories.append(category)
            shipped = stem
            renamed = RENAMED.get(hashlib.sha1(stem.encode()).hexdigest()[:16])
            if renamed:
                shipped, hint = renamed
                dropped = set(stem.split("_")) - set(shipped.split("_"))
                words = [w for w in words if w not in dropped]
            pictures.append({"svg": path, "file": shipped + ".pdf", "hint": hint,
                             "words": words, "categories": categories,
                             "size": os.path.getsize(path)})
    return pictures


def basic_shape_pictures():
    folder = os.path.join(REPO, "resources", "BasicShapes")
    out = []
    for name in sorted(os.listdir(folder)):
        if name.endswith(".svg"):
            shape = name[:-4]
            words = ascii_words(shape) + ["shape", "basic"]
            out.append({"svg": os.path.join(folder, name),
                        "file": "basic_shape_" + "_".join(ascii_words(shape)) + ".pdf",
                        "hint": shape, "words": words, "categories": [BASIC_SHAPES],
                        "size": os.path.getsize(os.path.join(folder, name))})
    return out


# ---- Writers

def xml_text(s):
    return html.escape(s, quote=False)


def write_plist(path, body):
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
                '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
                '<plist version="1.0">\n' + body + '</plist>\n')


def write_category(folder, category, pictures):
    items = "".join("\t\t<dict>\n\t\t\t<key>hint</key>\n\t\t\t<string>%s</string>\n"
                    "\t\t\t<key>name</key>\n\t\t\t<string>%s</string>\n\t\t</dict>\n"
                    % (xml_text(p["hint"]), xml_text(p["file"])) for p in pictures)
    write_plist(os.path.join(folder, category + ".idx"),
                "<dict>\n\t<key>values</key>\n\t<array>\n" + items + "\t</array>\n</dict>\n")


def write_index_input(path, pictures):
    """The documents for swish-e's external-program input: the document path is
    "FILE,HINT", the content the picture's keywords."""
    with open(path, "wb") as f:
        for p in pictures:
            content = (" ".join(p["words"]) + "\n").encode("ascii")
            header = "Path-Name: %s,%s\nContent-Length: %d\nDocument-Type: TXT*\n\n" % (
                p["file"], p["hint"], len(content))
            f.write(header.encode("utf-8") + content)


def write_word_lists(resources, pictures, categories):
    records = "".join("  <Art>\n    <File>%s</File>\n    <Category>%s</Category>\n"
                      "    <Words>%s</Words>\n  </Art>\n"
                      % (xml_text(p["file"]), xml_text(p["categories"][0]),
                         xml_text(", ".join(p["words"]))) for p in pictures)
    with open(os.path.join(resources, "Clipart.xml"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<ClipArt>\n' + records + "</ClipArt>\n")
    body = "<dict>\n"
    for category in sorted(categories):
        words = KEYWORDS.get(category, ["shape", "basic"])
        body += "\t<key>%s</key>\n\t<array>\n%s\t</array>\n" % (
            xml_text(category), "".join("\t\t<string>%s</string>\n" % w for w in words))
    write_plist(os.path.join(resources, "ClipArtCategories.xml"), body + "</dict>\n")


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)


def drawing_box(png):
    """(left, top, width, height) in pixels of the non-transparent part of a PNG, or None when
    nothing shows (fully transparent, or only white on the white a thumbnail gets)."""
    # A black frame keeps the trim from taking a corner of the drawing as the background.
    box = subprocess.run(["convert", png, "-alpha", "extract", "-bordercolor", "black",
                          "-border", "1", "-format", "%@", "info:"], check=True, text=True,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    found = re.fullmatch(r"(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", box.strip())
    if not found or int(found.group(1)) == 0 or int(found.group(2)) == 0:
        return None
    darkest = subprocess.run(["convert", png, "-background", "white", "-alpha", "remove",
                              "-colorspace", "gray", "-format", "%[fx:minima]", "info:"],
                             check=True, text=True, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL).stdout
    if float(darkest) > 0.97:
        return None
    w, h, x, y = (int(v) for v in found.groups())
    return x - 1, y - 1, w, h


def crop_args(box, zoom=1.0):
    """rsvg-convert options that put only the box (pixels at zoom 1) on the page."""
    x, y, w, h = box
    return ["--zoom=%.6f" % zoom, "--page-width=%.4fpx" % (w * zoom),
            "--page-height=%.4fpx" % (h * zoom), "--left=%.4fpx" % (-x * zoom),
            "--top=%.4fpx" % (-y * zoom)]


def convert(picture, images, thumbnails):
    """PDF and JPEG thumbnail of one SVG, both cropped to the drawing; False when rsvg-convert
    cannot read it or it draws nothing visible."""
    pdf = os.path.join(images, picture["file"])
    jpg = os.path.join(thumbnails, picture["file"][:-4] + ".jpg")
    env = dict(os.environ, SOURCE_DATE_EPOCH="0")
    quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL, "timeout": 60}
    try:
        with tempfile.TemporaryDirectory() as work:
            whole = os.path.join(work, "whole.png")
            subprocess.run(["rsvg-convert", "-f", "png", "-o", whole, picture["svg"]],
                           check=True, **quiet)
            box = drawing_box(whole)
            if box is None:
                return False
            subprocess.run(["rsvg-convert", "-f", "pdf", "-o", pdf] + crop_args(box)
                           + [picture["svg"]], check=True, env=env, **quiet)
            png = os.path.join(work, "thumbnail.png")
            subprocess.run(["rsvg-convert", "-f", "png", "-o", png]
                           + crop_args(box, THUMBNAIL / max(box[2], box[3]))
                           + [picture["svg"]], check=True, **quiet)
            run(["convert", png, "-background", "white", "-alpha", "remove",
                 "-quality", "80", "-strip", jpg])
    except (subprocess.CalledProcessError, subprocess.TimeoutExpired, ValueError):
        for leftover in (pdf, jpg):
            if os.path.exists(leftover):
                os.remove(leftover)
        return False
    return True


def write_collection(content, pictures, resources=None):
    """Converts the pictures and writes the whole ClipArt folder; answers the pictures kept."""
    base = os.path.join(content, "ClipArt")
    images, thumbnails = os.path.join(base, "Images"), os.path.join(base, "Thumbnails")
    lproj = os.path.join(base, "English.lproj")
    categories_dir = os.path.join(lproj, "CategoriesIndex")
    for d in (images, thumbnails, categories_dir):
        os.makedirs(d, exist_ok=True)
    # Conversions run side by side; the results keep the pictures' order.
    jobs = int(os.environ.get("JOBS", os.cpu_count() or 1))
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        converted = list(pool.map(lambda p: convert(p, images, thumbnails), pictures))
    kept = [p for p, ok in zip(pictures, converted) if ok]
    by_category = {}
    for p in kept:
        for c in p["categories"]:
            by_category.setdefault(c, []).append(p)
    for category, members in sorted(by_category.items()):
        write_category(categories_dir, category, members)
    write_index_input(os.path.join(lproj, "clipart-index.txt"), kept)
    if resources:
        write_word_lists(resources, kept, by_category.keys())
    return kept, lproj


def choose_bundle(pictures):
    """Up to PER_CATEGORY small pictures per category, in sorted order, one per title (so a set
    of variants counts once); a category left short also takes larger drawings. Each picture
    is listed only in the categories it was chosen for."""
    chosen, taken, titles = [], {}, {}
    for category in sorted(KEYWORDS):
        count = 0
        for largest in (LARGEST_SVG, LARGER_SVG):
            for p in pictures:
                if count == PER_CATEGORY:
                    break
                if category not in p["categories"] or p["size"] > largest or not p["words"]:
                    continue
                title = p["hint"].lower()
                entry = taken.get(p["file"])
                if entry is None and title in titles:
                    continue
                if entry is not None and category in entry["categories"]:
                    continue
                if entry is None:
                    entry = dict(p, categories=[])
                    taken[p["file"]] = entry
                    titles[title] = entry
                    chosen.append(entry)
                entry["categories"].append(category)
                count += 1
    return chosen


def bundle(resources):
    # Start from nothing, so that no picture of an earlier choice stays behind.
    for folder in ("ClipArt/Images", "ClipArt/Thumbnails", "ClipArt/English.lproj/CategoriesIndex",
                   "Vignetta"):
        shutil.rmtree(os.path.join(resources, folder), ignore_errors=True)
    pictures = choose_bundle(package_pictures(BUNDLE_SKIPPED)) + basic_shape_pictures()
    content = resources
    kept, _ = write_collection(content, pictures, resources)
    # Drop what turned out too large, so the committed set stays small.
    images = os.path.join(content, "ClipArt", "Images")
    large = [p for p in kept if os.path.getsize(os.path.join(images, p["file"])) > LARGEST_PDF]
    if large:
        for p in large:
            os.remove(os.path.join(images, p["file"]))
            os.remove(os.path.join(content, "ClipArt", "Thumbnails", p["file"][:-4] + ".jpg"))
        small = [p for p in kept if p not in large]
        for f in os.listdir(os.path.join(content, "ClipArt", "English.lproj", "CategoriesIndex")):
            os.remove(os.path.join(content, "ClipArt", "English.lproj", "CategoriesIndex", f))
        write_collection(content, small, resources)
        kept = small
    write_handling_labels(os.path.join(resources, "Vignetta"))
    print("%d pictures" % len(kept))


def library(content):
    kept, lproj = write_collection(content, package_pictures())
    conf = os.path.join(HERE, "clipart-swish.conf")
    with open(os.path.join(lproj, "clipart-index.txt"), "rb") as data:
        subprocess.run(["swish-e", "-c", conf, "-S", "prog", "-i", "stdin", "-v", "0",
                        "-f", os.path.join(lproj, "clipart.idx")], stdin=data, check=True)
    print("%d pictures in %s" % (len(kept), os.path.join(content, "ClipArt")))


# ---- Handling labels, drawn here

LABELS = [
    ("Fragile", "#c62828", "glass"), ("This Side Up", "#1b5e20", "arrows"),
    ("Par Avion", "#1565c0", "stripes"), ("Handle With Care", "#c62828", "hand"),
    ("Keep Dry", "#0d47a1", "umbrella"), ("Do Not Bend", "#4e342e", "cross"),
    ("Priority", "#e65100", "stripes"), ("Express", "#6a1b9a", "arrows"),
    ("Perishable", "#2e7d32", "glass"), ("Printed Matter", "#37474f", "cross"),
]

ICONS = {
    "glass": '<path d="M30 18 h24 l-3 22 q-9 8 -18 0 z M42 44 v18 M34 64 h16" fill="none" '
             'stroke="%s" stroke-width="3"/>',
    "arrows": '<path d="M32 62 v-36 l-8 8 M32 26 l8 8 M52 62 v-36 l-8 8 M52 26 l8 8 M24 66 h36" '
              'fill="none" stroke="%s" stroke-width="3"/>',
    "stripes": '<path d="M0 0 h14 l-14 14 z M28 0 h14 l-42 42 v-14 z" fill="%s"/>',
    "hand": '<path d="M26 50 q16 14 32 0 M30 50 v-22 M36 50 v-26 M42 50 v-26 M48 50 v-22" '
            'fill="none" stroke="%s" stroke-width="3"/>',
    "umbrella": '<path d="M22 42 q20 -26 40 0 z M42 42 v18 q0 6 -6 4" fill="none" stroke="%s" '
                'stroke-width="3"/>',
    "cross": '<path d="M26 26 l32 32 M58 26 l-32 32" stroke="%s" stroke-width="4"/>',
}


# The words sit right of the icon, inside the frame: x from 76 to 228 of the 240-wide drawing.
TEXT_LEFT, TEXT_RIGHT, TEXT_MIDDLE_Y, LARGEST_SIZE, SMALLEST_ONE_LINE = 76, 228, 48, 26, 18


def text_width(text, size):
    """The drawn width of bold DejaVu Sans text, measured in a PDF that rsvg-convert writes."""
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="4000" height="200">'
           '<text x="10" y="150" font-family="DejaVu Sans" font-weight="bold" font-size="100">'
           '%s</text></svg>\n' % xml_text(text))
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "m.svg"), "w") as f:
            f.write(svg)
        subprocess.run(["rsvg-convert", "-f", "pdf", "-o", os.path.join(folder, "m.pdf"),
                        os.path.join(folder, "m.svg")], check=True)
        boxes = subprocess.run(["pdftotext", "-bbox", os.path.join(folder, "m.pdf"), "-"],
                               check=True, capture_output=True, text=True).stdout
    xs = [float(v) for v in re.findall(r'x(?:Min|Max)="([0-9.]+)"', boxes)]
    # The PDF counts 0.75 points per drawing unit.
    return (max(xs) - min(xs)) / 0.75 * size / 100.0


def fitted_lines(text):
    """The words in one line, or two when one line would need a small size; and the size."""
    room = TEXT_RIGHT - TEXT_LEFT
    one = min(LARGEST_SIZE, room * 100.0 / text_width(text, 100))
    words = text.split(" ")
    if one >= SMALLEST_ONE_LINE or len(words) < 2:
        return [text], int(one)
    best = None
    for cut in range(1, len(words)):
        lines = [" ".join(words[:cut]), " ".join(words[cut:])]
        size = min([LARGEST_SIZE] + [room * 100.0 / text_width(l, 100) for l in lines])
        if best is None or size > best[1]:
            best = (lines, size)
    return best[0], int(best[1])


def label_svg(text, colour, icon):
    width, height = 240, 90
    art = ICONS[icon] % colour
    lines, size = fitted_lines(text.upper())
    middle = (TEXT_LEFT + TEXT_RIGHT) // 2
    step = size * 1.1
    # Baselines so that the block of lines is centred on the frame's middle.
    first = TEXT_MIDDLE_Y + size * 0.36 - step * (len(lines) - 1) / 2
    spans = "".join('<tspan x="%d" y="%.1f">%s</tspan>' % (middle, first + i * step, xml_text(l))
                    for i, l in enumerate(lines))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            '<rect x="3" y="3" width="%d" height="%d" rx="8" fill="#ffffff" stroke="%s" '
            'stroke-width="5"/><g transform="translate(6 4)">%s</g>'
            '<text font-family="DejaVu Sans" font-weight="bold" font-size="%d" '
            'text-anchor="middle" fill="%s">%s</text></svg>\n'
            % (width, height, width, height, width - 6, height - 6, colour, art, size, colour,
               spans))


def write_handling_labels(folder):
    os.makedirs(folder, exist_ok=True)
    env = dict(os.environ, SOURCE_DATE_EPOCH="0")
    for text, colour, icon in LABELS:
        with tempfile.NamedTemporaryFile("w", suffix=".svg") as svg:
            svg.write(label_svg(text, colour, icon))
            svg.flush()
            subprocess.run(["rsvg-convert", "-f", "pdf", "-o",
                            os.path.join(folder, text + ".pdf"), svg.name], check=True, env=env)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("bundle", "library", "index-input",
                                                 "handling-labels"):
        sys.exit(__doc__)
    if sys.argv[1] == "handling-labels":
        write_handling_labels(os.path.join(sys.argv[2], "Vignetta"))
        return
    if not os.path.isdir(SOURCE):
        sys.exit("openclipart-svg is not installed (%s)" % SOURCE)
    mode, target = sys.argv[1], sys.argv[2]
    if mode == "bundle":
        bundle(target)
    elif mode == "library":
        library(target)
    else:
        write_index_input(target, package_pictures())


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Helpers of the window test: where the page lies in a screenshot, and what a saved document
record holds. Reads screenshots as binary PPM (ImageMagick's convert writes them)."""
import os
import plistlib
import subprocess
import sys
import zipfile


def record_bytes(path):
    """The document record (doc.thread) of a saved document: a one-file document (a zip
    archive), a package folder of an earlier version, or a record file itself."""
    if os.path.isdir(path):
        with open(os.path.join(path, "doc.thread"), "rb") as f:
            return f.read()
    if zipfile.is_zipfile(path):
        with zipfile.ZipFile(path) as archive:
            return archive.read("doc.thread")
    with open(path, "rb") as f:
        return f.read()


def put_record(path, record_path):
    """Writes the record file into the one-file document at `path`, its other entries kept:
    "mimetype" first and stored, as the program writes it."""
    with open(record_path, "rb") as f:
        record = f.read()
    with zipfile.ZipFile(path) as archive:
        others = [(i.filename, archive.read(i.filename)) for i in archive.infolist()
                  if i.filename not in ("mimetype", "doc.thread")]
    with zipfile.ZipFile(path, "w") as archive:
        archive.writestr("mimetype", "application/x-labelwright-document", zipfile.ZIP_STORED)
        archive.writestr("doc.thread", record, zipfile.ZIP_DEFLATED)
        for name, data in others:
            archive.writestr(name, data, zipfile.ZIP_STORED)


def load_record(path):
    return plistlib.loads(record_bytes(path))


def read_ppm(png):
    data = subprocess.run(["convert", png, "-depth", "8", "ppm:-"], check=True,
                          capture_output=True).stdout
    # Header: P6 <w> <h> <max> then one whitespace byte.
    parts = data.split(maxsplit=4)
    assert parts[0] == b"P6", "not a PPM"
    width, height = int(parts[1]), int(parts[2])
    pixels = parts[4]
    return width, height, pixels


def page_rect(png):
    """The largest block of pure white rows: the paper on the grey desk."""
    width, height, px = read_ppm(png)

    def white(x, y):
        i = (y * width + x) * 3
        return px[i] == 255 and px[i + 1] == 255 and px[i + 2] == 255

    rows = []
    for y in range(height):
        run, best, best_start, start = 0, 0, 0, 0
        for x in range(width):
            if white(x, y):
                if run == 0:
                    start = x
                run += 1
                if run > best:
                    best, best_start = run, start
            else:
                run = 0
        rows.append((best, best_start))
    # An empty row of the paper is the longest white run; its height is the white run of the
    # paper's left margin column through that row (text never reaches the very edge).
    widest = max(r[0] for r in rows)
    row = next(y for y, r in enumerate(rows) if r[0] == widest)
    left = rows[row][1]
    column = left + 1
    top = row
    while top > 0 and white(column, top - 1):
        top -= 1
    bottom = row
    while bottom + 1 < height and white(column, bottom + 1):
        bottom += 1
    return left, top, widest, bottom - top + 1


def panels(record_path):
    root = load_record(record_path)
    found = []
    for page in root["Document Contents"]:
        for component in page.get("Components", []):
            if component.get("Class ID") == "Address Panel":
                found.append(component)
    return root, found


def recipient_origin(record_path):
    _, found = panels(record_path)
    for component in found:
        if component.get("Address Panel ToFrom") == "YES":
            bounds = component["Bounds"].replace("{", "").replace("}", "").split(",")
            return float(bounds[0]), float(bounds[1])
    raise SystemExit("no recipient block in " + record_path)


def parse_bounds(text):
    return [float(v) for v in text.replace("{", "").replace("}", "").split(",")]


def recipient(root):
    for page in root["Document Contents"]:
        for component in page.get("Components", []):
            if component.get("Class ID") == "Address Panel" and \
                    component.get("Address Panel ToFrom") == "YES":
                return component
    raise SystemExit("no recipient block")


def take_bounds(node, out):
    """Removes every "Bounds" below node (the node's own included) into out, in order."""
    if isinstance(node, dict):
        if "Bounds" in node:
            out.append(parse_bounds(node.pop("Bounds")))
        for value in node.values():
            take_bounds(value, out)
    elif isinstance(node, list):
        for value in node:
            take_bounds(value, out)


def moved_only(before_path, after_path):
    """Exit status 0 when the records differ only in the recipient block's place: every
    rectangle of the block and its lines moved by one offset, sizes kept, nothing else
    changed."""
    before = load_record(before_path)
    after = load_record(after_path)
    rb, ra = [], []
    take_bounds(recipient(before), rb)
    take_bounds(recipient(after), ra)
    problems = []
    if len(rb) != len(ra):
        problems.append("the block has %d rectangles before, %d after" % (len(rb), len(ra)))
    else:
        dx, dy = ra[0][0] - rb[0][0], ra[0][1] - rb[0][1]
        for b, a in zip(rb, ra):
            if abs(a[0] - b[0] - dx) > 0.01 or abs(a[1] - b[1] - dy) > 0.01 or \
                    abs(a[2] - b[2]) > 0.01 or abs(a[3] - b[3]) > 0.01:
                problems.append("rectangle %s became %s, not moved by %g,%g" % (b, a, dx, dy))
    for key in sorted(set(before) | set(after)):
        if before.get(key) != after.get(key):
            problems.append("differs: " + key)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


def color_center(png, r, g, b, band):
    """The centre of the pixels of one colour in the top `band` rows (a toolbar icon)."""
    width, height, px = read_ppm(png)
    xs, ys = [], []
    for y in range(min(band, height)):
        for x in range(width):
            i = (y * width + x) * 3
            if px[i] == r and px[i + 1] == g and px[i + 2] == b:
                xs.append(x)
                ys.append(y)
    if not xs:
        raise SystemExit("no pixel of colour %d,%d,%d in the top %d rows" % (r, g, b, band))
    return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2


def white_boxes(png, left, top, width, height):
    """Centres of the white boxes (text fields) inside a window's rectangle, top to bottom:
    runs of at least 30 white pixels on a row, stacked over 10 or more rows."""
    w, h, px = read_ppm(png)

    def white(x, y):
        i = (y * w + x) * 3
        return px[i] == 255 and px[i + 1] == 255 and px[i + 2] == 255

    boxes = []
    open_box = None  # [x0, x1, y0, y1]
    for y in range(top, min(top + height, h)):
        best = None
        run_start, run = None, 0
        for x in range(left, min(left + width, w)):
            if white(x, y):
                if run == 0:
                    run_start = x
                run += 1
            else:
                if run >= 30 and best is None:
                    best = (run_start, run_start + run - 1)
                run = 0
        if run >= 30 and best is None:
            best = (run_start, run_start + run - 1)
        if best and open_box and abs(best[0] - open_box[0]) <= 2:
            open_box[3] = y
        else:
            if open_box and open_box[3] - open_box[2] + 1 >= 10:
                boxes.append(open_box)
            open_box = [best[0], best[1], y, y] if best else None
    if open_box and open_box[3] - open_box[2] + 1 >= 10:
        boxes.append(open_box)
    return [((b[0] + b[1]) // 2, (b[2] + b[3]) // 2) for b in boxes]


def widest_white_box(png, left, top, width, height):
    """The centre of the widest white box (a full-width text field) inside a window's rectangle."""
    w, h, px = read_ppm(png)
    best = None  # (run, x, y)
    for y in range(top, min(top + height, h)):
        run = 0
        for x in range(left, min(left + width, w)):
            i = (y * w + x) * 3
            if px[i] == 255 and px[i + 1] == 255 and px[i + 2] == 255:
                run += 1
                if best is None or run > best[0] + 2:
                    best = (run, x - run // 2, y)
            else:
                run = 0
    if best is None:
        raise SystemExit("no white box in the window")
    return best[1], best[2] + 4


def objects(record_path):
    """Class ID and bounds of every object on every page, in order."""
    root = load_record(record_path)
    return [(c.get("Class ID"), c.get("Bounds"))
            for page in root["Document Contents"] for c in page.get("Components", [])]


def archived_strings(record_path):
    """Every string of the keyed archives (texts, labels) inside the objects of a record, with
    the Class ID of the object holding it."""
    root = load_record(record_path)
    found = []

    def strings_of(data):
        archive = plistlib.loads(data)
        out = []
        for item in archive.get("$objects", []):
            if isinstance(item, str) and item != "$null":
                out.append(item)
            elif isinstance(item, dict) and isinstance(item.get("NS.string"), str):
                out.append(item["NS.string"])
        return out

    for page in root["Document Contents"]:
        for component in page.get("Components", []):
            for value in component.values():
                if isinstance(value, bytes) and value.startswith(b"bplist00"):
                    found += [(component.get("Class ID"), s) for s in strings_of(value)]
    return found


def grid_origin(png):
    """The picture grid of the side catalog (its panel colour 214, 221, 229): its left edge and
    the first row that is mostly that colour."""
    width, height, px = read_ppm(png)

    def grid(x, y):
        i = (y * width + x) * 3
        return abs(px[i] - 214) < 4 and abs(px[i + 1] - 221) < 4 and abs(px[i + 2] - 229) < 4

    for y in range(height):
        xs = [x for x in range(width // 2) if grid(x, y)]
        if len(xs) > 100:
            return min(xs), y
    raise SystemExit("no picture grid on screen")


def one_dropped_picture(record_path):
    """Exit status 0 when the record holds the #10 envelope example's two address blocks, then
    one picture (the one a journey dropped)."""
    found = objects(record_path)
    if [c for c, _ in found[:2]] != ["Address Panel", "Address Panel"]:
        return "the address blocks changed"
    new = [c for c, _ in found[2:]]
    if len(new) != 1:
        return "one dropped object expected, not %r" % new
    if "Picture" not in new[0] and "Image" not in new[0]:
        return "the dropped object is %s, not a picture" % new[0]
    return 0


def contacts_box(png):
    """The contacts list of the side catalog (its ground 212, 219, 228) in the left half of the
    screen: left, top, width, height."""
    width, height, px = read_ppm(png)
    xs, ys = [], []
    for y in range(height):
        for x in range(width // 2):
            i = (y * width + x) * 3
            if (px[i], px[i + 1], px[i + 2]) == (212, 219, 228):
                xs.append(x)
                ys.append(y)
    if not xs:
        raise SystemExit("no contact list on the screen")
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def list_box(png, grey=242):
    """The box of the page thumbnail list: the columns of the screen's right half that are
    mostly the list's light grey, and the rows that grey spans there."""
    width, height, px = read_ppm(png)

    def is_grey(x, y):
        i = (y * width + x) * 3
        return px[i] == grey and px[i + 1] == grey and px[i + 2] == grey

    columns = [x for x in range(width // 2, width)
               if sum(1 for y in range(height) if is_grey(x, y)) > height // 4]
    if not columns:
        raise SystemExit("no thumbnail list on the screen")
    # A lone grey column (a shadow's gradient) is not the list: it spans ten columns at least.
    found = set(columns)
    columns = [x for x in columns if all(x + k in found for k in range(10))
               or all(x - k in found for k in range(10))]
    if not columns:
        raise SystemExit("no thumbnail list on the screen")
    left, right = min(columns), max(columns)

    def in_list(y):
        # A cell's left margin: the list's grey, or the highlight of a selected page.
        i = (y * width + left + 2) * 3
        return is_grey(left + 2, y) or (px[i], px[i + 1], px[i + 2]) == (181, 213, 255)

    # The longest run of rows down that margin is the list (the buttons above it differ).
    best, best_top, run_top = 0, 0, None
    for y in range(height + 1):
        if y < height and in_list(y):
            if run_top is None:
                run_top = y
        elif run_top is not None:
            if y - run_top > best:
                best, best_top = y - run_top, run_top
            run_top = None
    return left, best_top, right - left + 1, best


def pages(record_path):
    """Per page in order: the number of foreground objects, background objects and the comment."""
    root = load_record(record_path)
    return [(len(page.get("Components", [])), len(page.get("Back Components", [])),
             page.get("Comment", "")) for page in root["Document Contents"]]


def menu_rows(before_png, after_png, gap=0):
    """Centres of the item rows of a menu that opened between two screenshots, top to bottom:
    the changed area is the menu; a row is a band of lines holding text (separators, one or
    two lines thin, are not rows)."""
    width, height, a = read_ppm(before_png)
    _, _, b = read_ppm(after_png)
    changed = [(x, y) for y in range(height) for x in range(0, width, 2)
               if a[(y * width + x) * 3:(y * width + x) * 3 + 3] !=
               b[(y * width + x) * 3:(y * width + x) * 3 + 3]]
    if not changed:
        return []
    # The menu is the largest run of rows changed over a menu's width (the highlighted title
    # in the menu bar above it changes only a short stretch of its rows).
    per_row = {}
    for _, y in changed:
        per_row[y] = per_row.get(y, 0) + 1
    ys = sorted(y for y, count in per_row.items() if count >= 50)
    runs, start, last = [], ys[0], ys[0]
    # A long menu over a ground of its own colour changes few pixels on some rows: `gap` rows
    # without change still belong to it.
    for y in ys[1:]:
        if y > last + 1 + gap:
            runs.append((start, last))
            start = y
        last = y
    runs.append((start, last))
    top, bottom = max(runs, key=lambda r: r[1] - r[0])
    xs = [x for x, y in changed if top <= y <= bottom]
    left, right = min(xs), max(xs)

    # The menu's background is its most common colour; ink is anything clearly apart from it
    # (greyed items included).
    counts = {}
    for y in range(top, bottom + 1, 3):
        for x in range(left, right, 3):
            i = (y * width + x) * 3
            key = bytes(b[i:i + 3])
            counts[key] = counts.get(key, 0) + 1
    bg = max(counts, key=counts.get)

    def ink(y):
        count = 0
        for x in range(left + 4, left + (right - left) // 2):
            i = (y * width + x) * 3
            if sum(abs(b[i + k] - bg[k]) for k in range(3)) > 60:
                count += 1
        return count

    rows, band = [], None
    for y in range(top + 2, bottom - 1):
        if ink(y) > 0:
            band = (band[0], y) if band else (y, y)
        elif band:
            rows.append(band)
            band = None
    if band:
        rows.append(band)
    # A separator is a thin line spanning the menu; text bands are taller.
    return [((left + right) // 2, (y0 + y1) // 2) for y0, y1 in rows if y1 - y0 >= 4]


def changed_share(before_png, after_png, left, top, width, height):
    """The share (in per cent) of a rectangle's points, every third in each direction, that
    differ between two screenshots: a window painted over what was there before changes most
    of them; one mapped but not yet painted shows what lay under it."""
    w, h, a = read_ppm(before_png)
    _, _, b = read_ppm(after_png)
    points = [(x, y) for y in range(max(top, 0), min(top + height, h), 3)
              for x in range(max(left, 0), min(left + width, w), 3)]
    if not points:
        return 0
    changed = sum(1 for x, y in points
                  if a[(y * w + x) * 3:(y * w + x) * 3 + 3] != b[(y * w + x) * 3:(y * w + x) * 3 + 3])
    return 100 * changed // len(points)


def main():
    command = sys.argv[1]
    if command == "page-rect":
        print(*page_rect(sys.argv[2]))
    elif command == "recipient-origin":
        print(*recipient_origin(sys.argv[2]))
    elif command == "color-center":
        print(*color_center(sys.argv[2], *map(int, sys.argv[3:7])))
    elif command == "white-boxes":
        for x, y in white_boxes(sys.argv[2], *map(int, sys.argv[3:7])):
            print(x, y)
    elif command == "menu-rows":
        gap = int(sys.argv[4]) if len(sys.argv) > 4 else 0
        for x, y in menu_rows(sys.argv[2], sys.argv[3], gap):
            print(x, y)
    elif command == "changed-share":
        print(changed_share(sys.argv[2], sys.argv[3], *map(int, sys.argv[4:8])))
    elif command == "widest-white-box":
        print(*widest_white_box(sys.argv[2], *map(int, sys.argv[3:7])))
    elif command == "objects":
        for class_id, bounds in objects(sys.argv[2]):
            print("%s\t%s" % (class_id, bounds))
    elif command == "strings":
        for class_id, text in archived_strings(sys.argv[2]):
            print("%s\t%s" % (class_id, text))
    elif command == "contacts-box":
        print(*contacts_box(sys.argv[2]))
    elif command == "grid-origin":
        print(*grid_origin(sys.argv[2]))
    elif command == "list-box":
        print(*list_box(sys.argv[2]))
    elif command == "pages":
        for foreground, background, comment in pages(sys.argv[2]):
            print("%d\t%d\t%s" % (foreground, background, comment))
    elif command == "record":
        # record DOC OUT: the record of DOC written to OUT (for cmp and plistlib elsewhere)
        with open(sys.argv[3], "wb") as f:
            f.write(record_bytes(sys.argv[2]))
    elif command == "put-record":
        # put-record DOC RECORD: RECORD becomes the record of the one-file document DOC
        put_record(sys.argv[2], sys.argv[3])
    elif command == "one-dropped-picture":
        sys.exit(one_dropped_picture(sys.argv[2]))
    elif command == "moved-only":
        sys.exit(moved_only(sys.argv[2], sys.argv[3]))
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# A new user's first address labels, from a fresh home: the assistant's Labels side, "5160"
# typed into its search field, the first product chosen; Insert > Address Panel > Recipient
# (Ctrl+Alt+R) puts a new recipient block on the 2-5/8 by 1 in label; File > Import Contacts
# reads a CSV file of 30 people, 10 of them with a company and 5 with a country line; a click
# in the contacts pane's table and Ctrl+A select them all; Ctrl+P and Next print into the PDF
# file the print dialog offers. Either every label fits (no question before the print dialog)
# or the print sheet names the labels that would not. pdftotext -bbox finds every name and
# line of the 30 inside its own label; pdftoppm's picture of the page shows no ink on any
# label's edge (a label is cut at its edge: ink there is something cut) and every label's
# postal bars; the picture of one label with four lines is kept (e2e-block5160-label.png).
# Usage: new-block-5160-merge-pdf.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR. Screenshots are kept in
# OUTPUT_DIR (e2e-block5160-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_need pdfinfo pdftotext pdftoppm
doc="$work/none.lwdoc"
saved="$doc"

# 30 people: every third has a company (10), every sixth a country line (5).
csv="$work/people.csv"
python3 - "$csv" <<'PEOPLE'
import sys
rows = ["First Name,Last Name,Company,Street,City,State,ZIP,Country"]
for n in range(1, 31):
    company = "Harbor Supply %02d" % n if n % 3 == 0 else ""
    country = "USA" if n % 6 == 0 else ""
    rows.append("Pat,Zq%02dx,%s,%d Elm Street,Springfield,IL,62704-1832,%s" % (n, company, 100 + n, country))
open(sys.argv[1], "w").write("\n".join(rows) + "\n")
PEOPLE

{ cat <<SESSION
$(e2e_bare_session_head block5160)
SESSION
e2e_session_tools; cat <<SESSION
at() { xdotool mousemove --sync \$((AX + \$1)) \$((AY + \$2)); }

assistant=\$(timeout 120 xdotool search --sync --onlyvisible --name "^Assistant\$" | head -1)
sleep 3
dismiss_welcome
eval \$(xdotool getwindowgeometry --shell \$assistant)
AX=\$X AY=\$Y
# The Labels button, then the search field right of the paper size.
at 373 22; xdotool click 1
sleep 1.5
at 544 57; xdotool click 1
sleep 0.3
xdotool type --delay 40 "5160"
sleep 1.5
shot 1-searched
# The first product found, then Choose.
at 200 118; xdotool click 1
sleep 0.5
shot 2-chosen
at 788 557; xdotool click 1
window=\$(timeout 60 xdotool search --sync --onlyvisible --name "Untitled" | head -1)
sleep 3
hide_panel
shot 3-document
# Insert > Address Panel > Recipient.
xdotool windowfocus --sync \$window || true
xdotool key --clearmodifiers ctrl+alt+r
sleep 1.5
shot 4-new-block
shot e2e-1-opened
mv "$out/e2e-block5160-e2e-1-opened.png" "$out/e2e-block5160-import-1-opened.png"
import_contacts "$csv" "$out/e2e-block5160-import"
read lx ly lw lh < <(python3 "$probe" contacts-box "$out/e2e-block5160-import-6-imported.png")
xdotool mousemove --sync \$((lx + 40)) \$((ly + 8)) click 1
sleep 0.5
xdotool key --clearmodifiers ctrl+a
sleep 1
shot 5-all-selected
xdotool key --clearmodifiers ctrl+p
sheet=\$(new_window "Untitled" "\$window")
xdotool windowfocus --sync "\$sheet" || true
sleep 3
shot 6-sheet
xdotool key --clearmodifiers Return
sleep 3
shot 7-after-next
# A question about labels that would print cut comes before the print dialog: it is kept.
print=
for _ in \$(seq 1 60); do
    print=\$(xdotool search --onlyvisible --name "^Print\$" 2>/dev/null | head -1) && [ -n "\$print" ] && break
    if question=\$(xdotool search --onlyvisible --name "Untitled" 2>/dev/null | grep -vx "\$window" | grep -vx "\$sheet" | head -1) && [ -n "\$question" ]; then
        shot 7-question
        echo asked > "$work/asked"
        xdotool windowfocus --sync "\$question" || true
        xdotool key --clearmodifiers Return
        sleep 2
    fi
    sleep 0.5
done
[ -n "\$print" ] || { echo "e2e: no print dialog"; exit 1; }
xdotool windowfocus --sync "\$print" || true
sleep 2
shot 8-print-dialog
xdotool key --clearmodifiers Return
for _ in \$(seq 1 300); do
    pdf=\$(find "$work/home" -name '*.pdf' -size +1k 2>/dev/null | head -1)
    if [ -n "\$pdf" ] && pdfinfo "\$pdf" >/dev/null 2>&1; then break; fi
    sleep 0.2
done
sleep 2
shot 9-printed
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

pdf=$(find "$work/home" -name '*.pdf' | head -1)
[ -n "$pdf" ] && e2e_printed "$pdf"
echo "e2e: printed $pdf"
[ ! -f "$work/asked" ] || echo "e2e: the print sheet asked about labels that would print cut (e2e-block5160-7-question.png)"
pdftotext -bbox "$pdf" "$work/words.html"
pdftoppm -r 144 -f 1 -l 1 -gray "$pdf" "$work/page"
page=$(ls "$work"/page*.pgm | head -1)
python3 - "$work/words.html" "$page" "$out/e2e-block5160-label.pgm" "$work/asked" <<'CHECK'
import os, re, sys, unicodedata

# Avery 5160 on Letter: 3 columns, 10 rows of 2-5/8 x 1 in, 3/16 in and 1/2 in margins,
# 5/32 in between the columns (points).
W, H, LEFT, TOP, GAP = 189.0, 72.0, 11.25, 36.0, 11.25
def cell(x, y):
    c = int((x - LEFT) // (W + GAP))
    r = int((y - TOP) // H)
    return c, r
def cell_rect(c, r):
    x = LEFT + c * (W + GAP)
    y = TOP + r * H
    return x, y, x + W, y + H

html = open(sys.argv[1], encoding="utf-8").read()
pages = html.split("<page ")[1:]
assert len(pages) == 1, "30 labels are one sheet, not %d" % len(pages)
words = [(float(a), float(b), float(c), float(d), t) for a, b, c, d, t in re.findall(
    r'<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>', pages[0])]
labels = {}
for x0, y0, x1, y1, text in words:
    c, r = cell((x0 + x1) / 2, (y0 + y1) / 2)
    lx0, ly0, lx1, ly1 = cell_rect(c, r)
    assert x0 >= lx0 - 0.2 and x1 <= lx1 + 0.2 and y0 >= ly0 - 0.2 and y1 <= ly1 + 0.2, \
        "%r at %.1f,%.1f-%.1f,%.1f crosses its label %d,%d (%.1f,%.1f-%.1f,%.1f)" % (
            text, x0, y0, x1, y1, c, r, lx0, ly0, lx1, ly1)
    # pdftotext gives ligatures as one character ("ﬁ").
    labels.setdefault((r, c), []).append(unicodedata.normalize("NFKC", text))
people = {}
for key, texts in labels.items():
    line = " ".join(texts)
    m = re.search(r"Zq(\d\d)x", line)
    assert m, "a label without a name: %s" % line
    people[int(m.group(1))] = line
assert sorted(people) == list(range(1, 31)), "every person once: %s" % sorted(people)
for n, line in people.items():
    assert "%d Elm Street" % (100 + n) in line, line
    assert "Springfield" in line and "62704-1832" in line, line
    assert ("Harbor Supply %02d" % n in line) == (n % 3 == 0), line
    assert ("USA" in line) == (n % 6 == 0), line
print("e2e: 30 labels, every word inside its own label")

# The page at 144 dpi: no ink on any label's edge, and bars in every label's lower part.
data = open(sys.argv[2], "rb").read()
head = data.split(b"\n", 3)
w, h = map(int, head[1].split())
px = data[len(b"\n".join(head[:3])) + 1:]
scale = 2.0
def dark(x, y):
    return px[int(y) * w + int(x)] < 128
for (r, c) in labels:
    x0, y0, x1, y1 = [v * scale for v in cell_rect(c, r)]
    edge = [(x, y0 + 1) for x in range(int(x0) + 2, int(x1) - 2)] + \
           [(x, y1 - 2) for x in range(int(x0) + 2, int(x1) - 2)] + \
           [(x0 + 1, y) for y in range(int(y0) + 2, int(y1) - 2)] + \
           [(x1 - 2, y) for y in range(int(y0) + 2, int(y1) - 2)]
    touching = [p for p in edge if dark(*p)]
    assert not touching, "ink on the edge of label %d,%d at %s" % (r, c, touching[:3])
    # Postal bars: a row below the text with many short dark runs.
    bars = 0
    for y in range(int(y0 + (y1 - y0) * 0.5), int(y1) - 2):
        runs = sum(1 for x in range(int(x0), int(x1) - 1) if dark(x, y) and not dark(x + 1, y))
        bars = max(bars, runs)
    assert bars >= 40, "label %d,%d shows no postal bars (%d runs)" % (r, c, bars)
print("e2e: no ink on a label's edge; postal bars on every label")

# One label with four lines (person 3: name, company, street, city line) kept as a picture.
n = 3
(r, c), = [k for k, t in labels.items() if "Zq%02dx" % n in " ".join(t)]
x0, y0, x1, y1 = [int(v * scale) for v in cell_rect(c, r)]
crop = bytearray()
for y in range(y0, y1):
    crop += px[y * w + x0:y * w + x1]
open(sys.argv[3], "wb").write(b"P5\n%d %d\n255\n" % (x1 - x0, y1 - y0) + bytes(crop))
CHECK
convert "$out/e2e-block5160-label.pgm" "$out/e2e-block5160-label.png"
echo "e2e: passed; screenshots in $out"

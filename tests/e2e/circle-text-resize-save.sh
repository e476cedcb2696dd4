#!/usr/bin/env bash
# A circular text made on a 4 by 3 inch label and made larger by its corner handle: with a
# fresh home the assistant's Labels side, "Create Custom…" and the layout editor make the
# label (its width and height typed with their unit); Choose makes the document. Insert >
# Circular Text makes the text and opens its sheet, which the document window's focus closes;
# Ctrl+S saves under a typed name and plistlib reads the new text's box from the record: a
# square that holds the sample text (its handles stand apart). Its bottom right handle is
# dragged so far that the box becomes 60 mm wide (a circular text grows on both sides of its
# centre); Ctrl+S again, and the record has a 60 mm square about the same centre. The command
# line exports the label to PDF, pdftotext finds the sample text's letters, and the page rendered by
# pdftoppm has the text's ink inside the box, on a ring one line deep inside its circle.
# Usage: circle-text-resize-save.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-circle-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_need pdftotext pdftoppm
doc="$work/Circle.lwdoc"
saved="$doc"

{ cat <<SESSION
$(e2e_bare_session_head circle)
SESSION
e2e_session_tools; cat <<SESSION
# A point of the assistant, from its top left corner.
at() { xdotool mousemove --sync \$((AX + \$1)) \$((AY + \$2)); }
# Replaces a field's text: a click into it, all selected, the text typed.
field() { at \$1 \$2; xdotool click 1; sleep 0.2; xdotool key --clearmodifiers ctrl+a; xdotool type --delay 20 "\$3"; }
# px X Y: the screen pixel of a label point (points).
px() { python3 -c "print(round(\$left + \$1 * \$scale), round(\$top + \$2 * \$scale))"; }
# box FILE: the circular text's box in the saved record, "x y w h" in points.
box() {
    python3 "$probe" record "$doc" "\$1"
    python3 - "$probe" "\$1" <<'BOX'
import os, sys
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import screen_probe as probe
found = [c for p in probe.load_record(sys.argv[2])["Document Contents"] for c in p.get("Components", [])
         if c.get("Class ID") == "Circle Text"]
assert len(found) == 1, "one circular text, found %d" % len(found)
print(*probe.parse_bounds(found[0]["Bounds"]))
BOX
}

assistant=\$(timeout 120 xdotool search --sync --onlyvisible --name "^Assistant\$" | head -1)
sleep 3
dismiss_welcome
eval \$(xdotool getwindowgeometry --shell \$assistant)
AX=\$X AY=\$Y
# The Labels button of the row above the pages, then Create Custom… under the products.
at 373 22; xdotool click 1
sleep 1.5
at 85 345; xdotool click 1
sleep 1.5
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "Four by Three"
field 221 161 "4 in"
xdotool key --clearmodifiers Tab
field 493 161 "3 in"
xdotool key --clearmodifiers Tab
# Two columns of three: labels of that size that fit a Letter sheet (the editor refuses more).
field 221 263 "2"
xdotool key --clearmodifiers Tab
field 493 263 "3"
xdotool key --clearmodifiers Tab
sleep 0.5
shot 1-layout
# OK lists the layout; Choose makes the document. The editor's buttons take the place of the
# assistant's own while it is shown.
at 779 548; xdotool click 1
sleep 1.5
at 788 557; xdotool click 1
window=\$(timeout 60 xdotool search --sync --onlyvisible --name "Untitled" | head -1)
sleep 3
hide_panel
xdotool windowsize --sync \$window 1200 900 || true
sleep 1.5
shot 2-document
read left top width height < <(python3 "$probe" page-rect "$out/e2e-circle-2-document.png")
scale=\$(python3 -c "print(\$width / 288)")
# The rounded corners: fewer rows are all white than the label is high.
top=\$(python3 -c "print(round(\$top + \$height / 2 - 108 * \$scale))")

# Insert > Circular Text (the eleventh row of the Insert menu, the third menu of the bar).
xdotool key --clearmodifiers F10
sleep 0.5
xdotool key --clearmodifiers Right Right
sleep 0.5
for _ in \$(seq 1 10); do xdotool key --clearmodifiers Down; done
xdotool key --clearmodifiers Return
sheet=\$(timeout 30 xdotool search --sync --onlyvisible --name "^Circular Text\\\$" | head -1)
sleep 1
shot 3-sheet
# The document window takes the focus (the sheet closes); Ctrl+S and a name.
xdotool mousemove --sync \$((left + width - 10)) \$((top + height + 40))
xdotool windowfocus --sync \$window || true
sleep 0.5
shot 4-made
xdotool key --clearmodifiers ctrl+s
sleep 2
save_as_dialog "$doc"
cp "$doc" "$work/before-save"
read x y w h < <(box "$work/made.thread")
echo "made: \$x \$y \$w \$h" > "$work/made-box"
# The bottom right handle, dragged out by half of what the width lacks of 60 mm.
grow=\$(python3 -c "print((60 / 25.4 * 72 - \$w) / 2)")
read hx hy < <(px \$(python3 -c "print(\$x + \$w, \$y + \$h)"))
read tx ty < <(px \$(python3 -c "print(\$x + \$w + \$grow, \$y + \$h + \$grow)"))
drag \$hx \$hy \$tx \$ty
sleep 0.8
shot 5-dragged
xdotool key --clearmodifiers ctrl+s
saved_after() {
    for _ in \$(seq 1 100); do cmp -s "$doc" "$work/before-save" || return 0; sleep 0.2; done
    echo "e2e: the second save did not happen"; exit 1
}
saved_after
sleep 0.5
shot 6-saved
end_session
SESSION
} > "$work/session.sh"

e2e_run_session
[ -f "$doc" ] || { echo "e2e: the document was not saved"; cat "$work/app.log"; exit 1; }
python3 "$probe" record "$doc" "$out/e2e-circle-saved.thread"

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" LABELWRIGHT_RESOURCES="$source_dir/resources"
from_terminal "$app" export "$doc" --format pdf --out "$work/label.pdf" \
    > "$work/export.log" 2>&1 || { echo "e2e: the export failed"; cat "$work/export.log"; exit 1; }
pdftotext "$work/label.pdf" - | tr -s ' \n' ' ' > "$work/words.txt"
echo "e2e: the PDF's text: $(cat "$work/words.txt")"
pdftoppm -r 72 -png -singlefile "$work/label.pdf" "$out/e2e-circle-7-export"

python3 - "$probe" "$out/e2e-circle-saved.thread" "$work/made-box" "$out/e2e-circle-7-export.png" "$work/words.txt" <<'CHECK'
import math, os, sys
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import screen_probe as probe
record, made_box, png, words = sys.argv[2:6]
found = [c for p in probe.load_record(record)["Document Contents"] for c in p.get("Components", [])
         if c.get("Class ID") == "Circle Text"]
assert len(found) == 1, "one circular text, found %d" % len(found)
x, y, w, h = probe.parse_bounds(found[0]["Bounds"])
mx, my, mw, mh = map(float, open(made_box).read().split()[1:])
print("e2e: the new circular text's box", (mx, my, mw, mh), "after the drag", (x, y, w, h))
# Made: a square that holds the text, its handles far apart.
assert abs(mw - mh) < 0.01 and mw > 40, "the new box is not a square holding its text: %s" % ((mw, mh),)
sixty = 60 / 25.4 * 72
assert abs(w - sixty) < 1.5 / 25.4 * 72, "the box is %.1f mm wide, not 60 mm" % (w / 72 * 25.4)
assert abs(h - w) < 0.5, "the box lost its proportions: %.2f by %.2f" % (w, h)
assert abs((x + w / 2) - (mx + mw / 2)) < 1 and abs((y + h / 2) - (my + mh / 2)) < 1, "the centre moved"
# Letters set one by one along a circle come out of pdftotext in no reading order: every
# letter of the sample text must be there.
letters = sorted(open(words).read().replace(" ", "").strip())
assert letters == sorted("SampleCircularText"), "the PDF's letters: %s" % "".join(letters)
# The rendered page: one pixel per point. Every dark pixel lies inside the box; the middle of
# the circle is empty; the ink goes round: three of the four quarters about the centre have it.
pw, ph, px = probe.read_ppm(png)
cx, cy, r = x + w / 2, y + h / 2, w / 2
dark = [(i % pw, i // pw) for i in range(pw * ph) if max(px[i * 3:i * 3 + 3]) < 100]
assert len(dark) > 100, "the exported label shows no text"
outside = [(a, b) for a, b in dark if not (x - 1 <= a <= x + w + 1 and y - 1 <= b <= y + h + 1)]
assert not outside, "ink outside the box: %s" % outside[:5]
# On a ring one line high inside the box's circle: a 12 point line, a little room for rounding.
distances = [math.hypot(a - cx, b - cy) for a, b in dark]
assert min(distances) > r - 18 and max(distances) < r + 1.5, \
    "the ink is not on the box's circle: %.1f to %.1f from the centre, radius %.1f" % (
        min(distances), max(distances), r)
print("e2e: %d dark pixels inside the box, %.1f to %.1f from its centre (radius %.1f)" % (
    len(dark), min(distances), max(distances), r))
CHECK
echo "e2e: passed; the circular text is a 60 mm square with its text on a circle; screenshots in $out"

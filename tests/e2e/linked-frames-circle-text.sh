#!/usr/bin/env bash
# Linked text frames and a circular text made from the window alone: with a fresh home the
# assistant's Labels page offers its first blank label (Avery 30 labels, 2 5/8 by 1 inch), a
# double click makes the document. Insert > Text Box makes a frame, typing runs past its end
# (the overflow marker), the frame is dragged to the left edge, a click on its out port and a
# drag on the paper make a second frame of the chain, which must show the rest of the text
# while it is edited; there Ctrl+B, "Bold words ", Ctrl+I, "in italic " and Ctrl+I, then Left
# Tab from the ruler's pop-up and "tabbed " (the keys must still reach the frame). On the
# back, Insert > Circular Text opens its sheet and a text is typed there; Ctrl+S saves under a
# typed name. A double click opens the circular text's sheet again, the Edit menu is opened (the
# sheet stays), A+ is pressed twice and Ctrl+S saves again. Python's plistlib reads the records
# (through screen_probe.py): two linked frames holding the whole text with a bold and an italic
# run in the typed size; the circular text with its text, two points larger in the second. The
# command line prints the front to PDF: pdftotext finds each frame's words, pdffonts a bold and
# an italic face.
# Usage: linked-frames-circle-text.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-linked-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_need pdftotext pdffonts
# A fresh home starts on the assistant, with the welcome window beside it.
doc="$work/Linked Frames.lwdoc"
first="Winter hills roll under snow and the old road winds past farms toward the town. "

{ e2e_linked_frames_start linked; cat <<SESSION
xdotool key --clearmodifiers ctrl+b
xdotool type --delay 30 "Bold words "
xdotool key --clearmodifiers ctrl+b ctrl+i
xdotool type --delay 30 "in italic "
xdotool key --clearmodifiers ctrl+i
sleep 0.5
shot 6-styled
# A tab stop from the ruler's pop-up (a right click above the frame, Left Tab), and typing
# goes on in the frame.
eval "\$(xdotool getwindowgeometry --shell \$window)"
read rx ry < <(px 150 0)
xdotool mousemove --sync \$rx \$((Y + 66)) click 3
sleep 0.8
shot 7-ruler-menu
xdotool key --clearmodifiers Down Return
sleep 0.5
xdotool type --delay 30 "tabbed "
sleep 0.5
shotfile="$out/e2e-linked-8-tabbed.png"; shot 8-tabbed
# The caret stands at the start of the third line (typing goes on before "the"), not in the
# gap between "the" and "old" where a stale placement of the editor would draw it.
stray=\$(dark 124.6 41 126 56)
echo "e2e: dark pixels between \"the\" and \"old\": \$stray"
[ "\$stray" -lt 20 ] || { echo "e2e: a caret is drawn away from where typing goes"; exit 1; }
read cx cy < <(px 94 -12); xdotool mousemove --sync \$cx \$cy click 1; sleep 0.5

# The back (the second thumbnail), Insert > Circular Text (its eleventh item): its sheet.
shot 9-front-done
read lx ly lw lh < <(python3 "$probe" list-box "$out/e2e-linked-9-front-done.png")
xdotool mousemove --sync \$((lx + 44)) \$((ly + 44 + 91)) click 1
sleep 1
insert 11
sheet=\$(timeout 30 xdotool search --sync --onlyvisible --name "^Circular Text\\\$" | head -1)
sleep 1
eval "\$(xdotool getwindowgeometry --shell \$sheet)"
sx=\$X; sy=\$Y
xdotool mousemove --sync \$((sx + 150)) \$((sy + 120)) click 1
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 "AROUND THE SUN"
sleep 0.5
shot 10-sheet

# The first save: the document window takes the focus (the sheet closes), Ctrl+S, a name.
xdotool mousemove --sync \$((lx - 100)) \$((ly + 300))
xdotool windowfocus --sync \$window || true
xdotool key --clearmodifiers ctrl+s
sleep 2
save_as_dialog "$doc"
shot 11-saved
python3 "$probe" record "$doc" "$work/first.thread"
cp "$doc" "$work/before-save"

# A double click on the circular text (in the middle of the label) opens its sheet again.
read cx cy < <(px 94.5 36); xdotool mousemove --sync \$cx \$cy click --repeat 2 --delay 80 1
sheet=\$(timeout 30 xdotool search --sync --onlyvisible --name "^Circular Text\\\$" | head -1)
sleep 1
eval "\$(xdotool getwindowgeometry --shell \$sheet)"
sx=\$X; sy=\$Y
# The Edit menu of the document window opens; the sheet stays.
read cx cy < <(px 94 80); xdotool mousemove --sync \$cx \$cy
xdotool key --clearmodifiers F10
sleep 0.4
xdotool key --clearmodifiers Right
sleep 0.8
shot 12-edit-menu
xdotool key --clearmodifiers Escape Escape
sleep 0.5
xdotool search --onlyvisible --name "^Circular Text\\\$" >/dev/null || { echo "e2e: the menu closed the sheet"; exit 1; }
# A+ twice (the fifth control of the sheet's top row).
for _ in 1 2; do xdotool mousemove --sync \$((sx + 230)) \$((sy + 22)) click 1; sleep 0.4; done
shot 13-larger
xdotool mousemove --sync \$((lx - 100)) \$((ly + 300))
xdotool windowfocus --sync \$window || true
xdotool key --clearmodifiers ctrl+s
for _ in \$(seq 1 100); do cmp -s "$doc" "$work/before-save" || break; sleep 0.2; done
cmp -s "$doc" "$work/before-save" && { echo "e2e: the second save did not happen"; exit 1; }
sleep 0.5
shot 14-saved
end_session
SESSION
} > "$work/session.sh"

e2e_run_session
[ -f "$doc" ] || { echo "e2e: the document was not saved"; exit 1; }
python3 "$probe" record "$doc" "$work/saved.thread"
cp "$work/saved.thread" "$out/e2e-linked-saved.thread"

python3 - "$probe" "$work/saved.thread" "$first" "$work/first.thread" <<'CHECK'
import os, plistlib, sys
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import screen_probe as probe
record, first = sys.argv[2], sys.argv[3]
pages = probe.load_record(record)["Document Contents"]

def runs(data):
    """The text of a "Text Storage 2" archive and its runs as (text, font name, size)."""
    objects = plistlib.loads(data)["$objects"]
    top = objects[1]
    text = objects[top["NSString"].data]
    attributes = objects[top["NSAttributes"].data]
    # One dictionary for the whole text, else a list of them indexed by the run table.
    dicts = [attributes] if "NS.keys" in attributes else [objects[u.data] for u in attributes["NS.objects"]]
    def font_of(d):
        for k, v in zip(d.get("NS.keys", []), d.get("NS.objects", [])):
            if objects[k.data] == "NSFont":
                f = objects[v.data]
                return objects[f["NSName"].data], f["NSSize"]
        return None, None
    info = top.get("NSAttributeInfo")
    if info is None:
        return text, [(text,) + font_of(dicts[0])]
    # Pairs of (length, attribute index), each a variable-length number of 7-bit groups.
    numbers, value, shift = [], 0, 0
    for byte in objects[info.data]:
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            numbers.append(value)
            value, shift = 0, 0
    out, at = [], 0
    for length, index in zip(numbers[::2], numbers[1::2]):
        out.append((text[at:at + length],) + font_of(dicts[index]))
        at += length
    return text, out

front = [c for c in pages[0].get("Components", []) if c.get("Class ID") == "Extended Text"]
assert len(front) == 2, "two frames on the front, found %d" % len(front)
head, tail = front
assert head.get("Next Extended Text ID") == tail.get("Extended Text ID") and \
    tail.get("Previous Extended Text ID") == head.get("Extended Text ID"), "the frames are not linked"
assert "Text Storage 2" not in tail, "the second frame carries a text of its own"
text, parts = runs(head["Text Storage 2"])
print("e2e: the chain's text %r" % text)
print("e2e: its runs", parts)
words = first.split()
assert all(w in text for w in words) and "Bold words" in text and "in italic tabbed" in text, \
    "typing lost (after the ruler's pop-up too): %r" % text
bold = [p for p in parts if "Bold words" in p[0]]
italic = [p for p in parts if "in italic" in p[0]]
assert bold and bold[0][1] and "Bold" in bold[0][1] and "Italic" not in bold[0][1], "no bold run: %s" % parts
assert italic and italic[0][1] and "Italic" in italic[0][1] and "Bold" not in italic[0][1], \
    "no italic run: %s" % parts
sizes = {p[2] for p in parts if p[2] is not None}
assert sizes == {12.0}, "the styled words changed size: %s" % parts

def circle(path):
    back = [c for c in probe.load_record(path)["Document Contents"][1].get("Components", [])
            if c.get("Class ID") == "Circle Text"]
    assert len(back) == 1, "one circular text on the back, found %d" % len(back)
    return runs(back[0]["Text Storage 2"])
text, typed = circle(sys.argv[4])
print("e2e: the circular text as typed %r, runs %s" % (text, typed))
assert text == "AROUND THE SUN", text
text, larger = circle(record)
print("e2e: after A+ twice %r, runs %s" % (text, larger))
assert text == "AROUND THE SUN", text
assert len(typed) == len(larger) and all(b[2] == a[2] + 2 and b[1] == a[1] for a, b in zip(typed, larger)), \
    "A+ twice did not make the text two points larger in its face: %s, then %s" % (typed, larger)
CHECK

# The front printed by the command line: the typed words in the PDF, in a bold and an italic face.
from_terminal "$app" print "$doc" --side front --copies 1 --pdf "$work/front.pdf" > "$work/print.log" 2>&1 || {
    echo "e2e: printing failed:"; cat "$work/print.log"; exit 1; }
pdftotext "$work/front.pdf" "$work/front.txt"
pdffonts "$work/front.pdf" > "$work/fonts.txt"
cat "$work/front.txt" "$work/fonts.txt"
python3 - "$work/front.txt" "$work/fonts.txt" "$first" <<'PDF'
import re, sys
text = " ".join(open(sys.argv[1]).read().split())
fonts = open(sys.argv[2]).read().splitlines()[2:]
# The first frame's part, then the second's: the styled words and what followed the first part,
# as far as the second frame holds it.
typed = sys.argv[3].split()
for words in (typed[:6], ["Bold", "words", "in", "italic", "tabbed"] + typed[6:8]):
    assert " ".join(words) in text, "the PDF lacks %r: %r" % (" ".join(words), text)
names = [line.split()[0] for line in fonts if line.strip()]
assert any(re.search("Bold", n) for n in names), "no bold face in the PDF: %s" % names
assert any(re.search("Italic|Oblique", n) for n in names), "no italic face in the PDF: %s" % names
print("e2e: the PDF has the chain's text in faces", names)
PDF
echo "e2e: passed; screenshots in $out"

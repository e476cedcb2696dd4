#!/usr/bin/env bash
# A size chosen while typing, as a user does it: open a copy of the #10 envelope, Insert > Text
# Box, type "Hello ", show the properties panel's Text sheet (Ctrl+5), type 30 into its size
# field and press Return with only the caret in the text: the sheet must show the new size (its
# size slider moves right: more of its groove is filled), then a click on the document
# window's edge gives it the keys back and "Go" is typed. A click beside the frame ends the
# editing, Ctrl+S saves; plistlib reads the text back: "Hello " in its size, "Go" in 30 pt.
# Usage: text-box-caret-size-save.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-caretsize-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example envelope-10

{ e2e_session_head; cat <<SESSION
shot() { import -window root "$out/e2e-caretsize-\$1.png"; }
xdotool windowfocus --sync \$window || true
xdotool key --clearmodifiers ctrl+0
sleep 1
shot 1-opened
# Insert > Text Box: the ninth item of the third menu; the new box is edited at once.
xdotool key --clearmodifiers F10
sleep 0.5
xdotool key --clearmodifiers Right Right
sleep 0.5
for _ in 2 3 4 5 6 7 8 9; do xdotool key --clearmodifiers Down; done
xdotool key --clearmodifiers Return
sleep 1
xdotool type --delay 40 "Hello "
sleep 0.5
# Window > Inspector > Text.
xdotool key --clearmodifiers ctrl+5
panel=\$(timeout 30 xdotool search --sync --onlyvisible --name "^Text\\\$" | head -1)
sleep 1.5
shot 2-text-sheet
eval "\$(xdotool getwindowgeometry --shell \$panel)"
echo "\$X \$Y \$WIDTH \$HEIGHT" > "$work/panel"
python3 "$probe" white-boxes "$out/e2e-caretsize-2-text-sheet.png" \$X \$Y \$WIDTH \$HEIGHT > "$work/boxes"
# The sheet's first field is the size.
read fx fy < <(head -1 "$work/boxes")
echo "\$fx \$fy" > "$work/size-field"
xdotool mousemove --sync \$fx \$fy click 1
sleep 0.3
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 80 "30"
xdotool key --clearmodifiers Return
sleep 1
shot 3-size-typed
# A click on the document window's status row at its bottom left (no window manager draws a
# title bar to click) gives the keys back to the text without moving its caret.
eval "\$(xdotool getwindowgeometry --shell \$window)"
xdotool mousemove --sync \$((X + 40)) \$((Y + HEIGHT - 4)) click 1
sleep 0.5
xdotool windowfocus --sync \$window || true
xdotool type --delay 80 "Go"
sleep 0.5
shot 4-typed-on
read left top width height < <(python3 "\$probe" page-rect "$out/e2e-caretsize-1-opened.png")
xdotool mousemove --sync \$((left + 20)) \$((top + height - 20)) click 1
sleep 1
save_record "$work/saved.thread"
shot 5-saved
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

python3 - "$probe" "$out" "$work" <<'CHECK'
import importlib.util, plistlib, sys
loader = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(loader)
loader.loader.exec_module(probe)
shots, work = sys.argv[2] + "/e2e-caretsize-", sys.argv[3]
px0, py0, pw, ph = map(int, open(work + "/panel").read().split())
fx, fy = map(int, open(work + "/size-field").read().split())

def filled_groove(png):
    """The pixels of the size slider's filled (blue) groove, on the rows below the field."""
    w, h, px = probe.read_ppm(png)
    count = 0
    for y in range(fy + 10, min(fy + 40, h)):
        for x in range(px0, min(px0 + pw, w)):
            i = (y * w + x) * 3
            if px[i + 2] > 150 and px[i + 2] - px[i] > 80:
                count += 1
    return count

before, after = filled_groove(shots + "2-text-sheet.png"), filled_groove(shots + "3-size-typed.png")
print("e2e: filled groove of the size slider at 12 pt: %d pixels, after 30 typed: %d" % (before, after))
assert before > 0, "no size slider found below the size field"
assert after > before * 2, "the sheet went back to the old size after Return"

def runs(data):
    """The text of a "Text Storage 2" archive and its runs as (text, size or None)."""
    objects = plistlib.loads(data)["$objects"]
    top = objects[1]
    text = objects[top["NSString"].data]
    attributes = objects[top["NSAttributes"].data]
    dicts = [attributes] if "NS.keys" in attributes else [objects[u.data] for u in attributes["NS.objects"]]
    def size_of(d):
        for k, v in zip(d.get("NS.keys", []), d.get("NS.objects", [])):
            if objects[k.data] == "NSFont":
                return objects[v.data]["NSSize"]
        return None
    info = top.get("NSAttributeInfo")
    if info is None:
        return text, [(text, size_of(dicts[0]))]
    numbers, value, shift = [], 0, 0
    for byte in objects[info.data]:
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            numbers.append(value)
            value, shift = 0, 0
    out, at = [], 0
    for length, index in zip(numbers[::2], numbers[1::2]):
        out.append((text[at:at + length], size_of(dicts[index])))
        at += length
    return text, out

boxes = [c for page in probe.load_record(work + "/saved.thread")["Document Contents"]
         for c in page.get("Components", []) if c.get("Class ID") == "Extended Text"]
assert len(boxes) == 1, "one text box expected, found %d" % len(boxes)
text, parts = runs(boxes[0]["Text Storage 2"])
print("e2e: the saved text %r, runs %s" % (text, parts))
assert text == "Hello Go", "the saved text is %r" % text
sizes = {}
for part, size in parts:
    for c in part:
        sizes.setdefault(size, "")
        sizes[size] += c
assert sizes.get(30.0) == "Go", "the letters typed after the size are not 30 pt: %s" % parts
assert all(s in (None, 12.0) for s, chars in sizes.items() if "H" in chars), \
    "the letters typed before changed size: %s" % parts
CHECK
echo "e2e: passed; screenshots in $out"

#!/usr/bin/env bash
# A text box made over a barcode must show what is typed into it: with a fresh home the
# assistant's first blank label (Avery 30 labels, 2 5/8 by 1 inch) is made by a double click;
# Insert > Barcode > QR Code puts a code in the middle of the view, Insert > Text Box a frame
# there too, being edited, and "Visible" is typed. A pixel probe compares the screen before and
# after the typing inside the code's place (read from the saved record): the typed letters are
# drawn over the code. Escape ends the editing and leaves the frame selected: the arrow keys then
# move the frame (not a caret), and Ctrl+S saves under a typed name. Python's plistlib reads the
# record: the frame in front of the code, its text "Visible", moved by the arrow keys while the
# code stayed where it was made.
# Usage: qr-text-box-escape.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-qrtext-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
doc="$work/Over the Code.lwdoc"

cat > "$work/session.sh" <<SESSION
$(e2e_bare_session_head qrtext)
# The Insert menu (F10, the third menu of the bar) walked by its rows: Down N times, then the
# keys given (Right to open a submenu, Down to walk it), Return.
insert_row() {
    xdotool key --clearmodifiers F10
    sleep 0.5
    xdotool key --clearmodifiers Right Right
    sleep 0.5
    for _ in \$(seq 1 \$1); do xdotool key --clearmodifiers Down; done
    shift
    [ \$# -eq 0 ] || { sleep 0.4; xdotool key --clearmodifiers "\$@"; }
    sleep 0.3
    xdotool key --clearmodifiers Return
    sleep 1
}

assistant=\$(timeout 120 xdotool search --sync --onlyvisible --name "^Assistant\\\$" | head -1)
sleep 2
dismiss_welcome
eval "\$(xdotool getwindowgeometry --shell \$assistant)"
# The Labels page (the second button above the list), its first layout chosen by a double click.
xdotool mousemove --sync \$((X + 375)) \$((Y + 22)) click 1
sleep 1.5
xdotool mousemove --sync \$((X + 306)) \$((Y + 123)) click --repeat 2 --delay 80 1
window=\$(timeout 60 xdotool search --sync --onlyvisible --name "Untitled" | head -1)
sleep 2
hide_panel
xdotool windowsize --sync \$window 1200 900 || true
sleep 1.5
shot 1-document

# Insert > Barcode (the fourth row) > QR Code (the last of its eleven types).
insert_row 3 Right \$(printf 'Down %.0s' \$(seq 1 10))
shot 2-code
# Insert > Text Box (the ninth row): a frame in the middle of the view, edited at once.
insert_row 8
xdotool type --delay 40 "Visible"
sleep 0.8
shot 3-typed
# Escape ends the editing; the frame stays selected, so the arrow keys move it.
xdotool key --clearmodifiers Escape
sleep 0.5
shot 4-escaped
for _ in 1 2 3 4 5 6; do xdotool key --clearmodifiers Right; sleep 0.15; done
sleep 0.5
shot 5-moved
xdotool key --clearmodifiers ctrl+s
sleep 2
save_as_dialog "$doc"
shot 6-saved
end_session
SESSION

e2e_run_session
[ -f "$doc" ] || { echo "e2e: the document was not saved"; cat "$work/app.log"; exit 1; }
python3 "$probe" record "$doc" "$out/e2e-qrtext-saved.thread"

python3 - "$probe" "$out/e2e-qrtext-saved.thread" "$out" <<'CHECK'
import os, sys
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import screen_probe as probe
record, out = sys.argv[2], sys.argv[3]
shot = lambda name: os.path.join(out, "e2e-qrtext-%s.png" % name)
page = probe.load_record(record)["Document Contents"][0]
objects = page.get("Components", [])
kinds = [c.get("Class ID") for c in objects]
print("e2e: objects in z order, back first:", kinds)
assert len(objects) == 2, "a code and a frame, found %s" % kinds
code, frame = objects
assert frame.get("Class ID") == "Extended Text", "the frame is not in front of the code: %s" % kinds
strings = [s for c, s in probe.archived_strings(record) if c == "Extended Text"]
assert "Visible" in strings, "the frame does not hold the typed text: %s" % strings
cx, cy, _, _ = probe.parse_bounds(code["Bounds"])
# A QR code is a square as high as the barcode.
cw = ch = float(code["BarcodeHeight"])
fx, fy, fw, fh = probe.parse_bounds(frame["Bounds"])
print("e2e: code at", (cx, cy, cw, ch), "frame at", (fx, fy, fw, fh))

# Where the label lies on the screen: 189 points wide.
left, top, width, height = probe.page_rect(shot("1-document"))
scale = width / 189.0
# The rounded label: its middle row is where the page's vertical centre is.
top = top + height / 2.0 - 36 * scale
moved = 6 / scale  # six presses of one screen pixel each
# The code did not move; the frame was made in the middle of the view and moved right.
assert abs(cx + cw / 2.0 - (fx - moved + fw / 2.0)) < 1.5, "the frame did not move by the arrows"

def pixel(px, x, y, w):
    i = (y * w + x) * 3
    return px[i], px[i + 1], px[i + 2]
w0, h0, before = probe.read_ppm(shot("2-code"))
w1, h1, after = probe.read_ppm(shot("3-typed"))
x0, x1 = int(left + cx * scale) + 1, int(left + (cx + cw) * scale) - 1
y0, y1 = int(top + cy * scale) + 1, int(top + (cy + ch) * scale) - 1
# Frame's first line: the typed letters stand at its top left.
fy0, fy1 = int(top + fy * scale), int(top + (fy + 16) * scale)
fx0 = int(left + (fx - moved) * scale)
covered = 0
for y in range(max(y0, fy0), min(y1, fy1)):
    for x in range(max(x0, fx0), x1):
        if max(pixel(before, x, y, w0)) > 200 and max(pixel(after, x, y, w1)) < 110:
            covered += 1
print("e2e: pixels of the code's light parts the typed text darkened:", covered)
assert covered > 25, "the typed text is not drawn over the code"
CHECK
echo "e2e: passed; the typed text shows over the code and the frame stays selected; screenshots in $out"

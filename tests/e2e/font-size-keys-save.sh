#!/usr/bin/env bash
# Format > Font > Bigger and Smaller by their keys, pressed as a user on a US keyboard presses
# them under X11: open a copy of the #10 envelope, Insert > Text Box, type "Big", select it
# (Ctrl+A) and press Ctrl+Shift+> twice (xdotool's "greater" and "period" with Shift: the same
# key); Escape ends the editing with the frame selected, Ctrl+Shift+> once more, Ctrl+S. Then
# Ctrl+Shift+< and Ctrl+Shift+, (comma), Ctrl+S. plistlib reads the text's font size from both
# records: 12 + 3 = 15 points, then 13; the letters on the screen grow and shrink with them.
# Usage: font-size-keys-save.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-sizekeys-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example envelope-10

{ e2e_session_head; cat <<SESSION
shot() { import -window root "$out/e2e-sizekeys-\$1.png"; }
xdotool windowfocus --sync \$window || true
# The whole envelope in the view, so that its place on the screen can be measured.
xdotool windowsize --sync \$window 1200 900 || true
sleep 1.5
shot 1-opened
# Insert > Text Box: the ninth item of the third menu; the new box is edited at once.
xdotool key --clearmodifiers F10
sleep 0.5
xdotool key --clearmodifiers Right Right
sleep 0.5
for _ in 2 3 4 5 6 7 8 9; do xdotool key --clearmodifiers Down; done
xdotool key --clearmodifiers Return
sleep 1
xdotool type --delay 40 "Big"
sleep 0.3
shot 2-typed
xdotool key --clearmodifiers ctrl+a
sleep 0.3
xdotool key ctrl+shift+greater
sleep 0.4
xdotool key ctrl+shift+period
sleep 0.4
xdotool key --clearmodifiers Escape
sleep 0.4
xdotool key ctrl+shift+greater
sleep 0.8
shot 3-bigger
save_record "$work/bigger.thread"
xdotool key ctrl+shift+less
sleep 0.4
xdotool key ctrl+shift+comma
sleep 0.8
shot 4-smaller
save_record "$work/smaller.thread"
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

python3 - "$probe" "$out" "$work" <<'CHECK'
import importlib.util, plistlib, sys
loader = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(loader)
loader.loader.exec_module(probe)
shots, work = sys.argv[2] + "/e2e-sizekeys-", sys.argv[3]

def sizes(record):
    """The font sizes in the one text box's archived text."""
    boxes = [c for page in probe.load_record(record)["Document Contents"]
             for c in page.get("Components", []) if c.get("Class ID") == "Extended Text"]
    assert len(boxes) == 1, "one text box expected, found %d" % len(boxes)
    objects = plistlib.loads(boxes[0]["Text Storage 2"])["$objects"]
    return sorted({o["NSSize"] for o in objects if isinstance(o, dict) and "NSSize" in o})

bigger, smaller = sizes(work + "/bigger.thread"), sizes(work + "/smaller.thread")
print("e2e: font sizes after three Bigger:", bigger, "after two Smaller:", smaller)
assert bigger == [15.0], "Ctrl+Shift+> did not make the text 3 points bigger: %s" % bigger
assert smaller == [13.0], "Ctrl+Shift+< did not make the text 2 points smaller: %s" % smaller

# The letters' ink inside the frame's first line (the recipient block starts lower).
frame = [c for c in probe.load_record(work + "/bigger.thread")["Document Contents"][0]["Components"]
         if c.get("Class ID") == "Extended Text"][0]
fx, fy, _, _ = probe.parse_bounds(frame["Bounds"])
left, top, width, height = probe.page_rect(shots + "1-opened.png")
scale = width / 684.0

def dark(png):
    w, h, px = probe.read_ppm(png)
    x0, x1 = int(left + (fx + 2) * scale), int(left + (fx + 60) * scale)
    y0, y1 = int(top + (fy + 1) * scale), int(top + (fy + 17) * scale)
    return sum(1 for y in range(y0, y1) for x in range(x0, x1)
               if max(px[(y * w + x) * 3:(y * w + x) * 3 + 3]) < 90)

typed, big, small = (dark(shots + n) for n in ("2-typed.png", "3-bigger.png", "4-smaller.png"))
print("e2e: dark pixels of the first line typed %d, bigger %d, smaller %d" % (typed, big, small))
assert big > typed * 1.1 and small < big, "the letters on the screen did not follow the size"
CHECK
echo "e2e: passed; screenshots in $out"

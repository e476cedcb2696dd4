#!/usr/bin/env bash
# Undo and redo of a linked frame, from the window alone: with a fresh home the assistant's
# first blank label makes the document; Insert > Text Box makes a frame and typing runs past its
# end; the frame is dragged to the left, a click on its out port and a drag on the paper make a
# second frame of the chain, and more is typed there. Ctrl+Z until the second frame is gone (the
# typing first, then the frame), Ctrl+Shift+Z until it is back with its typing: after each step
# the second frame's part of the label looks as it did at the same point on the way there
# (dark pixels counted in screenshots). Ctrl+S saves under a typed name; Python's plistlib reads
# the record: two linked frames and one text holding both typings.
# Usage: linked-frame-undo-redo.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-linkundo-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
# A fresh home starts on the assistant, with the welcome window beside it.
doc="$work/Linked Undo.lwdoc"
first="Winter hills roll under snow and the old road winds past farms toward the town. "

cat > "$work/session.sh" <<SESSION
set -euo pipefail
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/home/runtime"
mkdir -p "\$XDG_RUNTIME_DIR" && chmod 700 "\$XDG_RUNTIME_DIR"
export LABELWRIGHT_RESOURCES="$source_dir/resources" QT_QPA_PLATFORM=xcb
"$app" > "$work/app.log" 2>&1 &
pid=\$!
trap 'kill \$pid 2>/dev/null || true' EXIT
shot() { import -window root "$out/e2e-linkundo-\$1.png"; }
$(e2e_session_tools)
# px X Y: the screen pixel of a label point.
px() { python3 -c "print(round(\$left + \$1 * \$scale), round(\$top + \$2 * \$scale))"; }
mdrag() {
    xdotool mousemove --sync \$1 \$2
    sleep 0.2
    xdotool mousedown 1
    for step in 1 2 3 4 5 6; do
        xdotool mousemove --sync \$((\$1 + (\$3 - \$1) * step / 6)) \$((\$2 + (\$4 - \$2) * step / 6))
        sleep 0.05
    done
    xdotool mouseup 1
    sleep 0.6
}
# insert N: the Nth enabled item of the Insert menu (F10, the third menu of the bar).
insert() {
    xdotool key --clearmodifiers F10
    sleep 0.5
    xdotool key --clearmodifiers Right Right
    sleep 0.5
    for _ in \$(seq 2 \$1); do xdotool key --clearmodifiers Down; done
    xdotool key --clearmodifiers Return
    sleep 1
}
# dark X0 Y0 X1 Y1: how many dark pixels of the last screenshot lie in that label rectangle.
dark() {
    read a b < <(px \$1 \$2)
    read c d < <(px \$3 \$4)
    python3 - "\$shotfile" \$a \$b \$c \$d <<'COUNT'
import subprocess, sys
png, x0, y0, x1, y1 = sys.argv[1], *map(int, sys.argv[2:6])
data = subprocess.run(["convert", png, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
parts = data.split(maxsplit=4)
w, px = int(parts[1]), parts[4]
print(sum(1 for y in range(y0, y1) for x in range(x0, x1) if max(px[(y * w + x) * 3:(y * w + x) * 3 + 3]) < 90))
COUNT
}

assistant=\$(timeout 120 xdotool search --sync --onlyvisible --name "^Assistant\\\$" | head -1)
sleep 2
dismiss_welcome
eval "\$(xdotool getwindowgeometry --shell \$assistant)"
# The Labels page (the second button above the list), its first layout chosen by a double click.
xdotool mousemove --sync \$((X + 375)) \$((Y + 22)) click 1
sleep 1.5
shot 1-labels
xdotool mousemove --sync \$((X + 306)) \$((Y + 123)) click --repeat 2 --delay 80 1
window=\$(timeout 60 xdotool search --sync --onlyvisible --name "Untitled" | head -1)
sleep 2
hide_panel
# Without a window manager the window keeps its first size; a user would make it larger.
xdotool windowsize --sync \$window 1200 900 || true
sleep 1.5
shot 2-document
read left top width height < <(python3 "$probe" page-rect "$out/e2e-linkundo-2-document.png")
scale=\$(python3 -c "print(\$width / 189)")
# The rounded corners: fewer rows are all white than the label is high.
top=\$(python3 -c "print(round(\$top + \$height / 2 - 36 * \$scale))")

# Insert > Text Box (its ninth item): a 100 by 50 frame in the middle, edited at once.
insert 9
xdotool type --delay 30 "$first"
sleep 0.5
shot 3-typed
# A click on the paper beside the label ends the editing; the frame is dragged to the left.
read cx cy < <(px 94 -12); xdotool mousemove --sync \$cx \$cy click 1; sleep 0.5
read x0 y0 < <(px 94 20); read x1 y1 < <(px 52 20)
mdrag \$x0 \$y0 \$x1 \$y1
shot 4-moved
# Its out port (the right edge, five sixths down), then a frame drawn on the free right half.
read cx cy < <(px 102.5 52.7); xdotool mousemove --sync \$cx \$cy click 1; sleep 0.5
read x0 y0 < <(px 107 6); read x1 y1 < <(px 185 66)
mdrag \$x0 \$y0 \$x1 \$y1
shotfile="$out/e2e-linkundo-5-second-frame.png"; shot 5-second-frame
shown=\$(dark 108 8 184 64)
echo "e2e: dark pixels in the new frame while edited: \$shown"
[ "\$shown" -gt 400 ] || { echo "e2e: the new frame shows no text while edited"; exit 1; }
shown1=\$shown
xdotool type --delay 30 "Second frame words "
sleep 0.5
# A click on the paper beside the label ends the editing: the chain as made.
read cx cy < <(px 94 -12); xdotool mousemove --sync \$cx \$cy click 1; sleep 0.6
shotfile="$out/e2e-linkundo-6-typed.png"; shot 6-typed
typed=\$(dark 108 8 184 64)
echo "e2e: dark pixels in the second frame after typing: \$typed"
# The way back: the typing in the second frame, then the frame itself.
xdotool key --clearmodifiers ctrl+z; sleep 0.8
shotfile="$out/e2e-linkundo-7-undo-typing.png"; shot 7-undo-typing
back1=\$(dark 108 8 184 64)
xdotool key --clearmodifiers ctrl+z; sleep 0.8
shotfile="$out/e2e-linkundo-8-undo-frame.png"; shot 8-undo-frame
back0=\$(dark 108 8 184 64)
# Forward again: the frame, then its typing.
xdotool key --clearmodifiers ctrl+shift+z; sleep 0.8
shotfile="$out/e2e-linkundo-9-redo-frame.png"; shot 9-redo-frame
again1=\$(dark 108 8 184 64)
xdotool key --clearmodifiers ctrl+shift+z; sleep 0.8
shotfile="$out/e2e-linkundo-10-redo-typing.png"; shot 10-redo-typing
again2=\$(dark 108 8 184 64)
echo "e2e: second frame's dark pixels: made \$shown1, typed \$typed, undone \$back1 then \$back0, redone \$again1 then \$again2"
echo "\$shown1 \$typed \$back1 \$back0 \$again1 \$again2" > "$work/counts"
xdotool key --clearmodifiers ctrl+s
sleep 2
save_as_dialog "$doc"
shot 11-saved
end_session
SESSION

e2e_run_session
[ -f "$doc" ] || { echo "e2e: the document was not saved"; exit 1; }
read made typed back1 back0 again1 again2 < "$work/counts"
# Near: the same drawing give or take the caret and the selection marks.
near() { python3 -c "import sys; a, b = int(sys.argv[1]), int(sys.argv[2]); sys.exit(0 if abs(a - b) <= max(60, 0.1 * max(a, b)) else 1)" "$1" "$2"; }
[ "$typed" -gt "$made" ] || { echo "e2e: the typing does not show in the second frame"; exit 1; }
near "$back1" "$made" || { echo "e2e: the first Ctrl+Z did not take back only the second frame's typing"; exit 1; }
[ "$back0" -lt 40 ] || { echo "e2e: the second Ctrl+Z left the second frame's text on the label"; exit 1; }
near "$again1" "$made" || { echo "e2e: Ctrl+Shift+Z did not give the frame back linked, showing the rest of the text"; exit 1; }
near "$again2" "$typed" || { echo "e2e: the second Ctrl+Shift+Z did not give the typing back"; exit 1; }
python3 "$probe" record "$doc" "$work/saved.thread"
cp "$work/saved.thread" "$out/e2e-linkundo-saved.thread"
python3 - "$probe" "$work/saved.thread" "$first" <<'CHECK'
import os, plistlib, sys
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import screen_probe as probe
record, first = sys.argv[2], sys.argv[3]
pages = probe.load_record(record)["Document Contents"]
front = [c for c in pages[0].get("Components", []) if c.get("Class ID") == "Extended Text"]
assert len(front) == 2, "two frames on the front, found %d" % len(front)
head, tail = front
assert head.get("Next Extended Text ID") == tail.get("Extended Text ID") and \
    tail.get("Previous Extended Text ID") == head.get("Extended Text ID"), "the frames are not linked"
assert "Text Storage 2" not in tail, "the second frame carries a text of its own"
objects = plistlib.loads(head["Text Storage 2"])["$objects"]
text = objects[objects[1]["NSString"].data]
print("e2e: the chain's text %r" % text)
assert all(w in text for w in first.split()), "the first frame's typing is lost: %r" % text
assert "Second frame words" in text, "the second frame's typing is lost: %r" % text
CHECK
echo "e2e: passed; screenshots in $out"

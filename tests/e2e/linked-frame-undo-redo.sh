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

{ e2e_linked_frames_start linkundo; cat <<SESSION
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
} > "$work/session.sh"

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

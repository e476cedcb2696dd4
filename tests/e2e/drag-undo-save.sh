#!/usr/bin/env bash
# The window as a user drives it: open a copy of the #10 envelope, drag the recipient block,
# undo, save, redo, save. Python's plistlib reads each saved record: the undone save holds
# the example's position, the redone one the new, and between the two saves nothing but the
# block's place changed (the block and its lines moved by one offset).
# Usage: drag-undo-save.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example envelope-10
original="$work/original.thread"
python3 "$probe" record "$source_dir/examples/envelope-10.lwdoc" "$original"

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-\$1.png"; }
save() {
    cp "$saved" "$work/before-save"
    xdotool key --clearmodifiers ctrl+s
    saved_after
    sleep 0.5
}

shot 1-opened
read left top width height < <(python3 "$probe" page-rect "$out/e2e-1-opened.png")
read px py < <(python3 "$probe" recipient-origin "$original")
# Press inside the block's first line, a little right of and below its origin.
scale=\$(python3 -c "print(\$width / 684)")
x=\$(python3 -c "print(round(\$left + (\$px + 20) * \$scale))")
y=\$(python3 -c "print(round(\$top + (\$py + 6) * \$scale))")
xdotool mousemove --sync \$x \$y
sleep 0.5
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --sync \$((x + step * 8)) \$((y + step * 5))
    sleep 0.1
done
sleep 0.3
xdotool mouseup 1
sleep 1
shot 2-dragged

xdotool key --clearmodifiers ctrl+z
sleep 1
shot 3-undone
save
python3 "$probe" record "$saved" "$work/undone.thread"

xdotool key --clearmodifiers ctrl+shift+z
sleep 1
save
shot 4-redone-saved
python3 "$probe" record "$saved" "$work/redone.thread"
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

read ox oy < <(python3 "$probe" recipient-origin "$original")
read ux uy < <(python3 "$probe" recipient-origin "$work/undone.thread")
read rx ry < <(python3 "$probe" recipient-origin "$work/redone.thread")
echo "e2e: recipient block at $ox,$oy; after undo $ux,$uy; after redo $rx,$ry"
python3 - "$ox" "$oy" "$ux" "$uy" "$rx" "$ry" <<'CHECK'
import sys
ox, oy, ux, uy, rx, ry = map(float, sys.argv[1:])
assert (ux, uy) == (ox, oy), "the undone save moved the block"
# The drag went 80 x 50 screen pixels to the right and down; snapping may adjust a little.
assert rx > ox + 30 and ry > oy + 15, "the redone save did not keep the move"
CHECK
python3 "$probe" moved-only "$work/undone.thread" "$work/redone.thread"
echo "e2e: passed; screenshots in $out"

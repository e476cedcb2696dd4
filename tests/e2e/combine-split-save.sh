#!/usr/bin/env bash
# Combining and splitting address fields as a user does: open a copy of the #10 envelope, insert
# First Name, Last Name and City from Insert > Personal Data Field (moved apart with the arrow
# keys), select the three, choose Format > Combine Address Panel, save; choose Format > Split
# Address Panel, save. Python's plistlib reads each saved record: one address block more than
# the example's two and no single field, then the example's blocks and three single fields.
# Usage: combine-split-save.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-combine-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example envelope-10

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-combine-\$1.png"; }
save() {
    cp "$saved" "$work/before-save"
    xdotool key --clearmodifiers ctrl+s
    saved_after
    sleep 0.5
}
eval "\$(xdotool getwindowgeometry --shell \$window)"
# Opens the top menu that is \$1 titles right of File (keyboard: the first item is active).
open_menu() {
    xdotool mousemove --sync \$((X + 20)) \$((Y + 11)) click 1
    sleep 0.6
    for _ in \$(seq 1 \$1); do xdotool key Right; sleep 0.3; done
    sleep 0.5
}
# Insert > Personal Data Field > the item \$1 rows below Prefix; the new field (in the middle of
# the canvas) is nudged \$2 times down (Shift+Down, five pixels) so the three stand on separate
# lines, and to the left.
insert_field() {
    open_menu 2
    # Vertical Guide is active: Horizontal Guide, Address Panel, Barcode, Personal Data Field.
    xdotool key Down Down Down Down
    sleep 0.3
    xdotool key Right
    sleep 0.6
    for _ in \$(seq 1 \$1); do xdotool key Down; sleep 0.1; done
    shot "menu-\$1"
    xdotool key Return
    sleep 1
    for _ in \$(seq 1 \$2); do xdotool key --clearmodifiers shift+Down; sleep 0.2; done
    # Out of the recipient block in the middle, to the empty left of the paper.
    for _ in \$(seq 1 18); do xdotool key --clearmodifiers shift+Left; sleep 0.1; done
    sleep 0.5
}
# Format > the item at menu row \$1.
format_item() {
    shot "before-format-\$1"
    open_menu 4
    shot "format-\$1"
    read fx fy < <(python3 "$probe" menu-rows "$out/e2e-combine-before-format-\$1.png" \
                                             "$out/e2e-combine-format-\$1.png" 40 | sed -n "\$1p")
    xdotool mousemove --sync \$fx \$fy
    sleep 0.5
    xdotool click 1
    sleep 1
}

shot 1-opened
# A click on the empty lower left of the paper gives the canvas the keyboard (for the nudges).
read left top width height < <(python3 "$probe" page-rect "$out/e2e-combine-1-opened.png")
xdotool mousemove --sync \$((left + 20)) \$((top + height - 10)) click 1
sleep 0.5
insert_field 1 0
insert_field 2 3
insert_field 11 6
shot 2-inserted
# Shift-clicks would need the fields' places: select everything, combining skips the blocks.
xdotool key --clearmodifiers ctrl+a
sleep 0.5
# Font, Text, Image, Add Shadow, four z-order items, Move to Background, Align, Distribute,
# Center Horizontally, Center Vertically, Address Template, Country, Preferred Address, Refers
# To, Customize Address Panel…, Combine Address Panel, Split Address Panel.
format_item 19
shot 3-combined
save
python3 "$probe" record "$saved" "$work/combined.thread"

# The new block is the selection now.
format_item 20
shot 4-split
save
python3 "$probe" record "$saved" "$work/split.thread"
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

echo "e2e: objects after combining:"; python3 "$probe" objects "$work/combined.thread"
echo "e2e: objects after splitting:"; python3 "$probe" objects "$work/split.thread"
python3 - "$probe" "$work/combined.thread" "$work/split.thread" <<'CHECK'
import os, sys
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import screen_probe as probe
combined, split = probe.objects(sys.argv[2]), probe.objects(sys.argv[3])
blocks = [c for c, _ in combined if c == "Address Panel"]
others = [c for c, _ in combined if c != "Address Panel"]
assert len(blocks) == 3, "combining should add one block to the two: %d blocks" % len(blocks)
assert not others, "single fields left after combining: %s" % others
fields = [c for c, _ in split if c != "Address Panel"]
assert [c for c, _ in split].count("Address Panel") == 2, "splitting should leave the two blocks"
assert len(fields) == 3 and len(set(fields)) == 1, "three single fields expected: %s" % fields
CHECK
echo "e2e: passed; screenshots in $out"

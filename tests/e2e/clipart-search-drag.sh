#!/usr/bin/env bash
# Clip art as a user finds it: open a copy of the #10 envelope, open the side catalog on its
# clip-art pane (Window > Clipart > Clipart Collection, by the menu's letters), type "bird" into the pane's search field, drag the first picture found onto
# the paper, save; drag the picture a little, save again. Python's plistlib finds the new
# picture beside the example's two address blocks, inside the envelope, of the same size
# after the move. Usage: clipart-search-drag.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-clipart-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example envelope-10

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-clipart-\$1.png"; }
open_clipart_search "$out/e2e-clipart-1-opened.png"
xdotool type --delay 80 bird
xdotool key Return
sleep 3
shot 2-searched
drop_first_picture \$gl \$gt "$out/e2e-clipart-2-searched.png"
sleep 2
shot 3-dropped
save_record "$work/dropped.thread"
read left top width height < <(python3 "$probe" page-rect "$out/e2e-clipart-2-searched.png")
# Drag the picture (it is selected) by its middle up and to the right, save again.
read px py < <(python3 - "$probe" "$work/dropped.thread" \$left \$top \$width <<'WHERE'
import importlib.util, sys
found = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(found)
found.loader.exec_module(probe)
x, y, w, h = probe.parse_bounds(probe.objects(sys.argv[2])[-1][1])
left, top, width = map(float, sys.argv[3:6])
scale = width / 684
print(round(left + (x + w / 2) * scale), round(top + (y + h / 2) * scale))
WHERE
)
xdotool mousemove --sync \$px \$py
sleep 0.3
xdotool mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove --sync \$((px + 6 * step)) \$((py - 3 * step))
    sleep 0.15
done
xdotool mouseup 1
sleep 1
shot 4-moved
save_record "$work/moved.thread"
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

echo "e2e: objects after the drop:"; python3 "$probe" objects "$work/dropped.thread"
python3 "$probe" one-dropped-picture "$work/dropped.thread"
python3 - "$probe" "$work/dropped.thread" "$work/moved.thread" <<'CHECK'
import importlib.util, sys
found = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(found)
found.loader.exec_module(probe)
objects = probe.objects(sys.argv[2])
# Inside the 684 x 297 point envelope, and as large after the move as when dropped.
x, y, w, h = probe.parse_bounds(objects[2][1])
print("e2e: dropped at %g, %g, %g x %g" % (x, y, w, h))
assert x >= -0.01 and y >= -0.01 and x + w <= 684.01 and y + h <= 297.01, "the picture reaches past the envelope"
mx, my, mw, mh = probe.parse_bounds(probe.objects(sys.argv[3])[2][1])
print("e2e: moved to %g, %g, %g x %g" % (mx, my, mw, mh))
assert (mx, my) != (x, y), "the picture did not move"
assert abs(mw - w) < 0.01 and abs(mh - h) < 0.01, "the picture changed its size when moved"
CHECK
echo "e2e: passed; screenshots in $out"

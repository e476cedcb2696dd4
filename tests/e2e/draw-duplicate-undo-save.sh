#!/usr/bin/env bash
# Making objects as a user does: open a copy of the #10 envelope, choose the box tool in the
# toolbar, draw a rectangle on the paper, duplicate it (Ctrl+D), save; undo the duplicate
# (Ctrl+Z), save. Python's plistlib counts the objects of each saved record: the example's two
# address blocks, plus the rectangle and its copy, then the rectangle alone, where it was drawn.
# Usage: draw-duplicate-undo-save.sh LABELWRIGHT SOURCE_DIR OUTPUT_DIR
# Screenshots are kept in OUTPUT_DIR (e2e-draw-*.png).
set -euo pipefail

app=$1
source_dir=$2
out=$3
. "$source_dir/tests/e2e/e2e-common.sh"
e2e_example envelope-10

{ e2e_session_head; cat <<SESSION

shot() { import -window root "$out/e2e-draw-\$1.png"; }
shot 1-opened
choose_box_tool "$out/e2e-draw-1-opened.png"
# A rectangle from (40, 150) to (200, 230) in page points: the empty lower left of the paper.
draw_box "$out/e2e-draw-1-opened.png" 40 150 200 230
echo "\$scale" > "$work/scale"
shot 2-drawn

xdotool key --clearmodifiers ctrl+d
sleep 1
shot 3-duplicated
save_record "$work/duplicated.thread"

xdotool key --clearmodifiers ctrl+z
sleep 1
save_record "$work/undone.thread"
shot 4-undone-saved
end_session
SESSION
} > "$work/session.sh"

e2e_run_session

echo "e2e: objects after drawing and duplicating:"; python3 "$probe" objects "$work/duplicated.thread"
echo "e2e: objects after undoing the duplicate:"; python3 "$probe" objects "$work/undone.thread"
python3 - "$probe" "$work/duplicated.thread" "$work/undone.thread" "$(cat "$work/scale" 2>/dev/null || echo 1)" <<'CHECK'
import importlib.util, sys
spec = importlib.util.spec_from_file_location("probe", sys.argv[1])
probe = importlib.util.module_from_spec(spec)
spec.loader.exec_module(probe)
duplicated, undone = probe.objects(sys.argv[2]), probe.objects(sys.argv[3])
scale = float(sys.argv[4])
assert len(duplicated) == 4, "drawing and duplicating should give 4 objects, not %d" % len(duplicated)
assert len(undone) == 3, "undoing the duplicate should leave 3 objects, not %d" % len(undone)
assert [c for c, _ in undone[:2]] == ["Address Panel", "Address Panel"], "the address blocks changed"
drawn = [b for c, b in undone if c != "Address Panel"]
assert len(drawn) == 1, "one drawn object expected"
x, y, w, h = probe.parse_bounds(drawn[0])
# Screen pixels round the drag to about one pixel's worth of points; snapping may add a little.
tol = 3 / scale + 2
for got, want, name in ((x, 40, "x"), (y, 150, "y"), (w, 160, "width"), (h, 80, "height")):
    assert abs(got - want) <= tol, "the rectangle's %s is %g, drawn as %g" % (name, got, want)
copies = [b for c, b in duplicated if c != "Address Panel"]
assert len(copies) == 2 and probe.parse_bounds(copies[1])[2:] == [w, h], "the copy differs in size"
CHECK
echo "e2e: passed; screenshots in $out"

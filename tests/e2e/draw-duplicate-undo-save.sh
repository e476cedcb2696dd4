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
save() {
    cp "$saved" "$work/before-save"
    xdotool key --clearmodifiers ctrl+s
    saved_after
    sleep 0.5
}

shot 1-opened
read left top width height < <(python3 "$probe" page-rect "$out/e2e-draw-1-opened.png")
# The box tool's icon is the only light-blue fill of the toolbar.
read tx ty < <(python3 "$probe" color-center "$out/e2e-draw-1-opened.png" 170 190 220 80)
xdotool mousemove --sync \$tx \$ty click 1
sleep 0.5
# A rectangle from (40, 150) to (200, 230) in page points: the empty lower left of the paper.
scale=\$(python3 -c "print(\$width / 684)")
x0=\$(python3 -c "print(round(\$left + 40 * \$scale))"); y0=\$(python3 -c "print(round(\$top + 150 * \$scale))")
x1=\$(python3 -c "print(round(\$left + 200 * \$scale))"); y1=\$(python3 -c "print(round(\$top + 230 * \$scale))")
echo "\$scale" > "$work/scale"
xdotool mousemove --sync \$x0 \$y0
sleep 0.3
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --sync \$((x0 + (x1 - x0) * step / 10)) \$((y0 + (y1 - y0) * step / 10))
    sleep 0.1
done
xdotool mouseup 1
sleep 1
shot 2-drawn

xdotool key --clearmodifiers ctrl+d
sleep 1
shot 3-duplicated
save
python3 "$probe" record "$saved" "$work/duplicated.thread"

xdotool key --clearmodifiers ctrl+z
sleep 1
save
shot 4-undone-saved
python3 "$probe" record "$saved" "$work/undone.thread"
kill \$pid
wait \$pid 2>/dev/null || true
SESSION
} > "$work/session.sh"

xvfb-run -a -s "-screen 0 1280x960x24" bash "$work/session.sh" || {
    echo "e2e: the session failed; application log:"; cat "$work/app.log" 2>/dev/null; exit 1; }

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
